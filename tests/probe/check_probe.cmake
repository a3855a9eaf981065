# One run of a host through zelprobe, and what its report must say.
#   -DMODE=same      PROGRAM ARGS and PROBED ARGS PROBE_ARGS write the same
#                    bytes, and the probe reports no breach
#   -DMODE=broken    PROBED ARGS is caught by RULE of SIDE (host, the default,
#                    or module) and by nothing else
#   -DMODE=clean     PROBED ARGS (a host that does right in an unusual way,
#                    whatever it writes) gets no breach; [-DNOTE=regex] a note
#                    the report must hold
#   -DMODE=unwritable PROBED ARGS with the report's folder missing says so on
#                    standard error, once, with the reason
#   -DMODE=no-module PROBED ARGS with MODULE missing fails and says why
#   [-DCALL=regex]   broken: the breach's call line must match
#   [-DLOADS=n]      the report must say the probe was loaded n times
#   [-DREPEAT=n]     broken: the run is repeated, caught every time
#   [-DMAY_CRASH=1]  broken: the host may die of its mistake past the probe
#   [-DHOST_SAYS=regex] broken: the host's standard error must match
#   [-DREPLACED=1]   a report there before is replaced, never written over:
#                    a hard link to it keeps the old bytes, and no part file
#                    is left
#   ARGS, PROBE_ARGS, PREPARE: lists separated by |; @OUT@ in ARGS is the
#   output file, if any; what the host prints must be the same too. OUT/RUN_OUT: a path prefix of this test's own files, natively and
#   as the programs see it. MODULE: ZEL_PROBE_MODULE. [-DEMULATOR=...]
#   [-DTRACE=1] [-DINPUT=a native file PREPARE writes, removed at the end]
#   [-DDEBUGGER=1 -DWINEPREFIX=...: Windows under Wine; each breach must also
#   reach the debugger's output]
cmake_minimum_required(VERSION 3.20)
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")
string(REPLACE "|" ";" args "${ARGS}")
string(REPLACE "|" ";" probe_args "${PROBE_ARGS}")
set(report "${OUT}.report.txt")
set(json "${OUT}.report.json")
set(without "${OUT}.without.wav")
set(with "${OUT}.with.wav")

function(finish)
  file(REMOVE "${report}" "${json}" "${report}.link" "${without}" "${with}" "${without}.part" "${with}.part")
  if(DEFINED INPUT)
    file(REMOVE "${INPUT}")
  endif()
endfunction()

function(fail message)
  finish()
  message(FATAL_ERROR "${message}")
endfunction()

if(DEFINED PREPARE)
  string(REPLACE "|" ";" prepare "${PREPARE}")
  execute_process(COMMAND ${emulator} ${prepare} RESULT_VARIABLE prepared ERROR_VARIABLE error)
  if(NOT prepared EQUAL 0)
    fail("cannot make the input: ${error}")
  endif()
endif()

set(run_report ${RUN_OUT}.report.txt)
if(MODE STREQUAL "unwritable")
  set(run_report ${RUN_OUT}.no-such-folder/report.txt)
endif()
set(env ZEL_PROBE_REPORT=${run_report} ZEL_PROBE_JSON=1 ZEL_PROBE_MODULE=${MODULE})
if(TRACE)
  list(APPEND env ZEL_PROBE_TRACE=1)
endif()
string(REPLACE "@OUT@" "${RUN_OUT}.with.wav" with_args "${args}")
set(runner ${emulator})
if(DEBUGGER)
  # The emulator keeps Wine's debug channels shut; what a program sends to
  # the debugger is Wine's debugstr channel, on standard error. The prefix is
  # the emulator's, made ready by it, and Wine takes its architecture from it.
  execute_process(COMMAND ${emulator} --prefix ${WINEPREFIX} --setup RESULT_VARIABLE ready)
  find_program(wine NAMES wine)
  if(NOT ready EQUAL 0 OR NOT wine)
    fail("no Wine prefix to run in (${ready}) or no wine")
  endif()
  set(runner ${CMAKE_COMMAND} -E env WINEPREFIX=${WINEPREFIX}
             WINEDEBUG=-all,+debugstr "WINEDLLOVERRIDES=mscoree,mshtml=" ${wine})
endif()
if(NOT DEFINED REPEAT)
  set(REPEAT 1)
endif()
if(REPLACED)
  file(WRITE "${report}" "an earlier report\n")
  file(REMOVE "${report}.link")
  file(CREATE_LINK "${report}" "${report}.link")
endif()
foreach(run RANGE 1 ${REPEAT})
  if(NOT REPLACED)
    file(REMOVE "${report}" "${json}")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${runner} ${PROBED} ${with_args} ${probe_args}
                  INPUT_FILE /dev/null
                  RESULT_VARIABLE with_exit OUTPUT_VARIABLE with_output ERROR_VARIABLE with_error)
  if(run LESS REPEAT)
    file(STRINGS "${report}" lines)
    list(GET lines -1 last)
    if(NOT last STREQUAL "zelprobe: 1 breach (1 by the host, 0 by the module)")
      fail("run ${run} of ${REPEAT} was not caught: ${last}")
    endif()
  endif()
endforeach()

if(MODE STREQUAL "unwritable")
  string(REGEX MATCHALL "zelprobe: cannot write the report to [^\n]*: [^\n]+" said "${with_error}")
  list(LENGTH said times)
  if(NOT times EQUAL 1)
    fail("an unwritable report path was said ${times} times, not once:\n${with_error}")
  endif()
  finish()
  return()
endif()

if(MODE STREQUAL "no-module")
  if(with_exit EQUAL 0 OR NOT with_error MATCHES "zelprobe: cannot load")
    fail("a probe with no module behind it: exit ${with_exit}: ${with_error}")
  endif()
  finish()
  return()
endif()

if(NOT EXISTS "${report}")
  fail("the probe wrote no report (exit ${with_exit}): ${with_error}")
endif()
if(REPLACED)
  file(READ "${report}.link" before)
  file(REMOVE "${report}.link")
  file(GLOB parts "${report}.part*")
  if(NOT before STREQUAL "an earlier report\n" OR parts)
    fail("the report was written over in place, not replaced (${parts}):\n${before}")
  endif()
endif()
file(READ "${report}" text)
file(STRINGS "${report}" lines)
list(GET lines -1 last)
if(DEFINED LOADS AND NOT text MATCHES "\nprocess: [0-9]+, the probe loaded ${LOADS} times?\n")
  fail("the report does not say the probe was loaded ${LOADS} times:\n${text}")
endif()

if(MODE STREQUAL "clean")
  if(NOT last STREQUAL "zelprobe: 0 breaches (0 by the host, 0 by the module)")
    fail("the probe reported breaches of a host that does right:\n${text}\n${with_error}")
  endif()
  if(DEFINED NOTE AND NOT text MATCHES "\nnote 1: [^\n]*${NOTE}")
    fail("the report lacks the note ${NOTE}:\n${text}")
  endif()
elseif(MODE STREQUAL "same")
  string(REPLACE "@OUT@" "${RUN_OUT}.without.wav" without_args "${args}")
  execute_process(COMMAND ${emulator} ${PROGRAM} ${without_args}
                  RESULT_VARIABLE without_exit OUTPUT_VARIABLE without_output
                  ERROR_VARIABLE without_error)
  if(NOT with_exit EQUAL without_exit)
    fail("exit ${with_exit} through the probe, ${without_exit} without it:\n${with_error}\n${without_error}")
  endif()
  if(NOT last STREQUAL "zelprobe: 0 breaches (0 by the host, 0 by the module)")
    fail("the probe reported breaches:\n${text}")
  endif()
  if(NOT with_output STREQUAL without_output)
    fail("what the host printed through the probe differs:\n${with_output}\nwithout it:\n${without_output}")
  endif()
  if(ARGS MATCHES "@OUT@")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${without}" "${with}"
                    RESULT_VARIABLE differ)
    if(NOT EXISTS "${with}" OR NOT differ EQUAL 0)
      fail("the output through the probe differs from the output without it")
    endif()
  endif()
  file(READ "${json}" json_text)
  string(JSON count ERROR_VARIABLE json_error GET "${json_text}" breachCount)
  if(json_error OR NOT count EQUAL 0)
    fail("the JSON report does not say 0 breaches: ${json_error}\n${json_text}")
  endif()
  if(TRACE AND (NOT text MATCHES "\n> SoundReader\\.Push\\(" OR NOT text MATCHES "\nHostStream\\.Read\\(8\\)\n"
                OR NOT text MATCHES "\nHostStream#1\\.AddRef\\(\\)\n"))
    fail("the trace lacks the calls of the import:\n${text}")
  endif()
elseif(MODE STREQUAL "broken")
  # The host's mistake is caught, never a crash: a host that dies of a
  # signal (one the probe let through to freed memory; cmake -E env then
  # answers 1 and names the signal) or a sanitizer's report fails the test.
  # (A broken host's own leaks are its mistake, not a crash.) MAY_CRASH: the
  # mistake crashes the module's side, past the probe.
  if(NOT MAY_CRASH AND (NOT with_exit MATCHES "^[0-9]+$" OR
     with_error MATCHES "(Segmentation fault|Bus error|Illegal instruction|Aborted|ERROR: AddressSanitizer|runtime error:)"))
    fail("the host did not end by itself (${with_exit}):\n${text}\n${with_error}")
  endif()
  if(NOT DEFINED SIDE)
    set(SIDE host)
  endif()
  set(counts "1 by the host, 0 by the module")
  if(SIDE STREQUAL "module")
    set(counts "0 by the host, 1 by the module")
  endif()
  if(NOT last STREQUAL "zelprobe: 1 breach (${counts})" OR
     NOT text MATCHES "\nbreach 1: ${RULE} \\(by the ${SIDE}\\)\n")
    fail("expected one breach, of ${RULE} by the ${SIDE}; the report says:\n${text}\n"
         "the host (exit ${with_exit}): ${with_error}")
  endif()
  if(DEFINED CALL AND NOT text MATCHES "\n  call: [^\n]*${CALL}")
    fail("the breach's call line does not match ${CALL}:\n${text}")
  endif()
  if(DEFINED HOST_SAYS AND NOT with_error MATCHES "${HOST_SAYS}")
    fail("the host did not say ${HOST_SAYS}:\n${with_error}")
  endif()
  if(DEBUGGER AND NOT with_error MATCHES "OutputDebugStringA \"zelprobe: breach of ${RULE} by the ${SIDE}: ")
    fail("the breach did not reach the debugger's output:\n${with_error}")
  endif()
  file(READ "${json}" json_text)
  string(JSON rule ERROR_VARIABLE json_error GET "${json_text}" breaches 0 rule)
  if(json_error OR NOT rule STREQUAL RULE)
    fail("the JSON report does not name ${RULE}: ${json_error}\n${json_text}")
  endif()
  set(by_host 1)
  set(by_module 0)
  if(SIDE STREQUAL "module")
    set(by_host 0)
    set(by_module 1)
  endif()
  string(JSON host_count ERROR_VARIABLE json_error GET "${json_text}" byHost)
  string(JSON module_count ERROR_VARIABLE json_error GET "${json_text}" byModule)
  if(json_error OR NOT host_count EQUAL by_host OR NOT module_count EQUAL by_module)
    fail("the JSON report counts ${host_count} by the host and ${module_count} by the module: ${json_text}")
  endif()
endif()
finish()
