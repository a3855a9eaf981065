# One run of a host through zelprobe, and what its report must say.
#   -DMODE=same      PROGRAM ARGS and PROBED ARGS PROBE_ARGS write the same
#                    bytes, and the probe reports no breach
#   -DMODE=broken    PROBED ARGS is caught by RULE of SIDE (host, the default,
#                    or module) and by nothing else
#   -DMODE=no-module PROBED ARGS with MODULE missing fails and says why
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
  file(REMOVE "${report}" "${json}" "${without}" "${with}" "${without}.part" "${with}.part")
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

set(env ZEL_PROBE_REPORT=${RUN_OUT}.report.txt ZEL_PROBE_JSON=1 ZEL_PROBE_MODULE=${MODULE})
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
execute_process(COMMAND ${CMAKE_COMMAND} -E env ${env} ${runner} ${PROBED} ${with_args} ${probe_args}
                INPUT_FILE /dev/null
                RESULT_VARIABLE with_exit OUTPUT_VARIABLE with_output ERROR_VARIABLE with_error)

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
file(READ "${report}" text)
file(STRINGS "${report}" lines)
list(GET lines -1 last)

if(MODE STREQUAL "same")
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
  if(DEBUGGER AND NOT with_error MATCHES "OutputDebugStringA \"zelprobe: breach of ${RULE} by the ${SIDE}: ")
    fail("the breach did not reach the debugger's output:\n${with_error}")
  endif()
  file(READ "${json}" json_text)
  string(JSON rule ERROR_VARIABLE json_error GET "${json_text}" breaches 0 rule)
  if(json_error OR NOT rule STREQUAL RULE)
    fail("the JSON report does not name ${RULE}: ${json_error}\n${json_text}")
  endif()
endif()
finish()
