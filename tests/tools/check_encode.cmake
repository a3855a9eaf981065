# Runs a zelhost encode (through EMULATOR when cross compiling) and checks
# the ZEL file it wrote.
#   -DPROGRAM=... -DARGS=a;b -DOUT=native path of the output [-DEMULATOR=...]
#   [-DMAKE=program;arg;...]        run first, to write the test's input
#   [-DPIPE_IN=file]                the file reaches zelhost through a pipe
#   [-DSTDIN=file]                  the file is zelhost's standard input
#   [-DTO=stdout-file|stdout-pipe|stdout-closed]
#                                   the ARGS say -o -: standard output goes
#                                   to OUT as a file, or through a pipe, or
#                                   through a pipe whose reader leaves after
#                                   100 bytes (OUT is then not checked)
#   [-DEXIT=n]                      the exit code (default 0)
#   [-DWARNING=line;...]            standard error holds these; else it is empty
#   [-DTAG=n] [-DCHANNELS=n] [-DDATA=n]
#                                   the format tag, channel count and data
#                                   chunk size the output has
#   [-DSOX=native input;option;...] the data chunk is what sox -D makes of the
#                                   input as 16-bit samples with the options;
#                                   without sox the test is skipped
#   [-DSOX_AS=encoding;bits]        what sox makes instead (unsigned;8)
#   [-DSOX_TYPE=type]               the input's type for sox (w64)
#   [-DSAME_FILE_AS=file]           the output is that file, byte for byte
#   [-DAGAIN=a;b -DAGAIN_OUT=path]  another encode, whose output must be the same
#   [-DREAD_BACK=TRUE]              zelhost info reads the output: the module
#                                   takes what encode wrote
#   [-DREMOVE=path;...]             removed at the end with OUT and AGAIN_OUT
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")
if(NOT DEFINED EXIT OR EXIT STREQUAL "")
  set(EXIT 0)
endif()

function(finish)
  foreach(path IN LISTS OUT AGAIN_OUT REMOVE)
    if(NOT path STREQUAL "")
      file(REMOVE "${path}" "${path}.raw")
    endif()
  endforeach()
endfunction()

function(fail text)
  finish()
  message(FATAL_ERROR "${text}")
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/zelhost_run_checks.cmake")

function(run args output to pipe_in stdin expected_exit warning)
  set(feed "")
  if(NOT pipe_in STREQUAL "")
    set(feed COMMAND cat "${pipe_in}")
  elseif(NOT stdin STREQUAL "")
    set(feed INPUT_FILE "${stdin}")
  endif()
  if(to STREQUAL "stdout-closed")
    execute_process(${feed} COMMAND ${emulator} ${PROGRAM} ${args} COMMAND head -c 100
                    OUTPUT_FILE "${output}" RESULTS_VARIABLE codes ERROR_VARIABLE err)
    set(out "")
  elseif(to STREQUAL "stdout-pipe")
    execute_process(${feed} COMMAND ${emulator} ${PROGRAM} ${args} COMMAND cat
                    OUTPUT_FILE "${output}" RESULTS_VARIABLE codes ERROR_VARIABLE err)
    set(out "")
  elseif(to STREQUAL "stdout-file")
    execute_process(${feed} COMMAND ${emulator} ${PROGRAM} ${args} OUTPUT_FILE "${output}"
                    RESULTS_VARIABLE codes ERROR_VARIABLE err)
    set(out "")
  else()
    execute_process(${feed} COMMAND ${emulator} ${PROGRAM} ${args}
                    RESULTS_VARIABLE codes OUTPUT_VARIABLE out ERROR_VARIABLE err)
  endif()
  # The exit code of zelhost, not of the commands around it.
  if(NOT pipe_in STREQUAL "")
    list(GET codes 1 code)
  else()
    list(GET codes 0 code)
  endif()
  expect_run("${args}" "${code}" "${expected_exit}" "${out}" "${err}" "${warning}" "${output}")
endfunction()

if(DEFINED SOX AND NOT SOX STREQUAL "")
  find_program(sox sox)
  if(NOT sox)
    message("SKIPPED: sox is not installed")
    return()
  endif()
endif()
make_input()

run("${ARGS}" "${OUT}" "${TO}" "${PIPE_IN}" "${STDIN}" ${EXIT} "${WARNING}")
if(TO STREQUAL "stdout-closed")
  file(SIZE "${OUT}" taken)
  if(NOT taken EQUAL 100)
    fail("the reader took ${taken} bytes, not 100")
  endif()
  finish()
  return()
endif()
foreach(check TAG:20:2 CHANNELS:22:2)
  string(REPLACE ":" ";" check "${check}")
  list(GET check 0 name)
  list(GET check 1 offset)
  list(GET check 2 size)
  if(DEFINED ${name} AND NOT ${name} STREQUAL "")
    read_le("${OUT}" ${offset} ${size} value)
    if(NOT value EQUAL ${name})
      fail("${OUT}: the ${name} is ${value}, expected ${${name}}")
    endif()
  endif()
endforeach()
data_chunk("${OUT}" out_at out_size)
file(SIZE "${OUT}" total)
math(EXPR padded "${out_at} + ${out_size} + ${out_size} % 2")
if(NOT total EQUAL padded)
  fail("${OUT} has ${total} bytes, its header says ${padded}")
endif()
read_le("${OUT}" 4 4 riff)
math(EXPR riff_wanted "${total} - 8")
if(NOT riff EQUAL riff_wanted)
  fail("${OUT}: the RIFF size is ${riff}, expected ${riff_wanted}")
endif()
if(DEFINED DATA AND NOT DATA STREQUAL "" AND NOT out_size EQUAL DATA)
  fail("${OUT}'s data chunk has ${out_size} bytes, expected ${DATA}")
endif()

if(DEFINED SOX AND NOT SOX STREQUAL "")
  list(POP_FRONT SOX sox_input)
  set(raw "${OUT}.raw")
  set(as signed 16)
  if(DEFINED SOX_AS AND NOT SOX_AS STREQUAL "")
    set(as ${SOX_AS})
  endif()
  list(GET as 0 encoding)
  list(GET as 1 bits)
  set(type "")
  if(DEFINED SOX_TYPE AND NOT SOX_TYPE STREQUAL "")
    set(type -t ${SOX_TYPE})
  endif()
  execute_process(COMMAND ${sox} -D ${type} "${sox_input}" -t raw -e ${encoding} -b ${bits} -L ${SOX} "${raw}"
                  RESULT_VARIABLE converted ERROR_VARIABLE sox_err)
  if(NOT converted EQUAL 0)
    fail("sox could not convert ${sox_input}: ${sox_err}")
  endif()
  file(SIZE "${raw}" raw_size)
  if(NOT raw_size EQUAL out_size)
    fail("${OUT}'s data chunk has ${out_size} bytes, sox's conversion ${raw_size}")
  endif()
  file(READ "${OUT}" got OFFSET ${out_at} LIMIT ${out_size} HEX)
  file(READ "${raw}" wanted HEX)
  if(NOT got STREQUAL wanted)
    fail("${OUT}'s samples differ from sox's conversion of ${sox_input}")
  endif()
endif()

if(DEFINED SAME_FILE_AS AND NOT SAME_FILE_AS STREQUAL "")
  file(SHA256 "${OUT}" got)
  file(SHA256 "${SAME_FILE_AS}" wanted)
  if(NOT got STREQUAL wanted)
    fail("${OUT} is not the same as ${SAME_FILE_AS}")
  endif()
endif()

if(READ_BACK)
  execute_process(COMMAND ${emulator} ${PROGRAM} info "${OUT}" RESULT_VARIABLE read_back
                  OUTPUT_QUIET ERROR_VARIABLE read_err)
  if(NOT read_back EQUAL 0)
    fail("zelhost info refuses what encode wrote: ${read_err}")
  endif()
endif()

if(DEFINED AGAIN AND NOT AGAIN STREQUAL "")
  run("${AGAIN}" "${AGAIN_OUT}" "" "" "" 0 "")
  file(SHA256 "${OUT}" first)
  file(SHA256 "${AGAIN_OUT}" second)
  if(NOT first STREQUAL second)
    fail("zelhost ${AGAIN} wrote other bytes than zelhost ${ARGS}")
  endif()
endif()
finish()
