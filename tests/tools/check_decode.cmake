# Runs a zelhost decode (through EMULATOR when cross compiling) and checks
# the file it wrote.
#   -DPROGRAM=... -DARGS=a;b -DOUT=native path of the output [-DEMULATOR=...]
#   [-DTO=stdout-file|stdout-pipe]   the ARGS say -o -: standard output goes
#                                    to OUT as a file, or through a pipe
#   [-DSTDIN=file]                   standard input comes from this file
#   [-DEXIT=code]                    the exit code of every decode (0)
#   [-DWARNING=line;...]             standard error holds these; else it is empty
#   -DFORM=wav -DBITS=16 -DCHANNELS=1 -DRATE=8000 -DDATA=bytes [-DTAG=1]
#                                    a WAV of that format tag (PCM: a 16-byte
#                                    fmt chunk; others 18 bytes and a fact
#                                    chunk) whose sizes agree with the file and
#                                    whose data chunk has DATA bytes
#   -DFORM=copy -DSAME_FILE_AS=file  the output is that file, byte for byte
#   [-DSAME_DATA_AS=file]            its data chunk is that file's data chunk
#   [-DAGAIN=a;b -DAGAIN_OUT=path]   another decode, whose output must be the same
#   [-DAGAIN_WARNING=line;...]       ... and its standard error
#   [-DAGAIN_SKIP=bytes]             ... or, with this, whose data from this
#                                    byte on starts with OUT's data
#   [-DMAKE=program;arg;...] [-DREMOVE=path;...]
# MAKE runs first to write an input of the test's own; OUT, AGAIN_OUT and
# REMOVE are removed at the end, whether the test passes or not.
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")

function(finish)
  foreach(path IN LISTS OUT AGAIN_OUT REMOVE)
    if(NOT path STREQUAL "")
      file(REMOVE "${path}")
    endif()
  endforeach()
endfunction()

function(fail text)
  finish()
  message(FATAL_ERROR "${text}")
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/zelhost_run_checks.cmake")

function(expect_number file offset size expected what)
  read_le("${file}" ${offset} ${size} value)
  if(NOT value EQUAL expected)
    fail("${file}: ${what} is ${value}, expected ${expected}")
  endif()
endfunction()

function(expect_tag file offset tag)
  file(READ "${file}" hex OFFSET ${offset} LIMIT 4 HEX)
  string(HEX "${tag}" wanted)
  if(NOT hex STREQUAL wanted)
    fail("${file}: no \"${tag}\" at byte ${offset}")
  endif()
endfunction()

function(run args output to warning expected_exit stdin)
  set(input "")
  if(NOT stdin STREQUAL "")
    set(input INPUT_FILE "${stdin}")
  endif()
  if(to STREQUAL "stdout-pipe")
    execute_process(COMMAND ${emulator} ${PROGRAM} ${args} COMMAND cat OUTPUT_FILE "${output}"
                    RESULTS_VARIABLE codes ERROR_VARIABLE err ${input})
    list(GET codes 0 code)
    set(out "")
  elseif(to STREQUAL "stdout-file")
    execute_process(COMMAND ${emulator} ${PROGRAM} ${args} OUTPUT_FILE "${output}"
                    RESULT_VARIABLE code ERROR_VARIABLE err ${input})
    set(out "")
  else()
    execute_process(COMMAND ${emulator} ${PROGRAM} ${args}
                    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err ${input})
  endif()
  expect_run("${args}" "${code}" "${expected_exit}" "${out}" "${err}" "${warning}" "${output}")
endfunction()

make_input()

if(NOT DEFINED EXIT OR EXIT STREQUAL "")
  set(EXIT 0)
endif()
if(NOT DEFINED TAG OR TAG STREQUAL "")
  set(TAG 1)
endif()
run("${ARGS}" "${OUT}" "${TO}" "${WARNING}" ${EXIT} "${STDIN}")
file(SIZE "${OUT}" size)
if(FORM STREQUAL "copy")
  file(SHA256 "${OUT}" got)
  file(SHA256 "${SAME_FILE_AS}" wanted)
  if(NOT got STREQUAL wanted)
    fail("${OUT} is not a copy of ${SAME_FILE_AS}")
  endif()
elseif(FORM STREQUAL "wav")
  math(EXPR frame_bits "${CHANNELS} * ${BITS}")
  math(EXPR align "${frame_bits} / 8")
  if(align EQUAL 0)
    set(align 1)
  endif()
  math(EXPR byte_rate "${RATE} * ${frame_bits} / 8")
  math(EXPR riff "${size} - 8")
  set(fmt_size 16)
  if(NOT TAG EQUAL 1)
    set(fmt_size 18)
  endif()
  expect_tag("${OUT}" 0 "RIFF")
  expect_number("${OUT}" 4 4 ${riff} "the RIFF size")
  expect_tag("${OUT}" 8 "WAVE")
  expect_tag("${OUT}" 12 "fmt ")
  expect_number("${OUT}" 16 4 ${fmt_size} "the fmt size")
  expect_number("${OUT}" 20 2 ${TAG} "the format tag")
  expect_number("${OUT}" 22 2 ${CHANNELS} "the channel count")
  expect_number("${OUT}" 24 4 ${RATE} "the sample rate")
  expect_number("${OUT}" 28 4 ${byte_rate} "the byte rate")
  expect_number("${OUT}" 32 2 ${align} "the block align")
  expect_number("${OUT}" 34 2 ${BITS} "the sample size")
  if(NOT TAG EQUAL 1)
    expect_number("${OUT}" 36 2 0 "the extra format size")
    expect_tag("${OUT}" 38 "fact")
    math(EXPR frames "${DATA} * 8 / ${frame_bits}")
    expect_number("${OUT}" 46 4 ${frames} "the fact chunk's frame count")
  endif()
  data_chunk("${OUT}" data_at data_size)
  if(NOT data_size EQUAL DATA)
    fail("${OUT}: the data size is ${data_size}, expected ${DATA}")
  endif()
  math(EXPR padded "${data_at} + ${DATA} + ${DATA} % 2")
  if(NOT size EQUAL padded)
    fail("${OUT} has ${size} bytes, expected ${padded}")
  endif()
else()
  fail("FORM is wav or copy, not ${FORM}")
endif()

if(DEFINED SAME_DATA_AS AND NOT SAME_DATA_AS STREQUAL "")
  data_chunk("${OUT}" out_at out_size)
  data_chunk("${SAME_DATA_AS}" in_at in_size)
  if(NOT out_size EQUAL in_size)
    fail("${OUT}'s data chunk has ${out_size} bytes, ${SAME_DATA_AS}'s ${in_size}")
  endif()
  file(READ "${OUT}" got OFFSET ${out_at} LIMIT ${out_size} HEX)
  file(READ "${SAME_DATA_AS}" wanted OFFSET ${in_at} LIMIT ${in_size} HEX)
  if(NOT got STREQUAL wanted)
    fail("${OUT}'s data chunk differs from ${SAME_DATA_AS}'s")
  endif()
endif()

if(DEFINED AGAIN AND NOT AGAIN STREQUAL "" AND DEFINED AGAIN_SKIP AND NOT AGAIN_SKIP STREQUAL "")
  run("${AGAIN}" "${AGAIN_OUT}" "" "${AGAIN_WARNING}" ${EXIT} "")
  data_chunk("${OUT}" out_at out_size)
  data_chunk("${AGAIN_OUT}" again_at again_size)
  math(EXPR from "${again_at} + ${AGAIN_SKIP}")
  math(EXPR room "${again_size} - ${AGAIN_SKIP}")
  if(room LESS out_size)
    fail("${AGAIN_OUT}'s data from byte ${AGAIN_SKIP} on has ${room} bytes, fewer than ${out_size}")
  endif()
  file(READ "${OUT}" got OFFSET ${out_at} LIMIT ${out_size} HEX)
  file(READ "${AGAIN_OUT}" wanted OFFSET ${from} LIMIT ${out_size} HEX)
  if(NOT got STREQUAL wanted)
    fail("${OUT}'s data differs from ${AGAIN_OUT}'s from byte ${AGAIN_SKIP} on")
  endif()
elseif(DEFINED AGAIN AND NOT AGAIN STREQUAL "")
  run("${AGAIN}" "${AGAIN_OUT}" "" "${AGAIN_WARNING}" ${EXIT} "")
  file(SHA256 "${OUT}" first)
  file(SHA256 "${AGAIN_OUT}" second)
  if(NOT first STREQUAL second)
    fail("zelhost ${AGAIN} wrote other bytes than zelhost ${ARGS}")
  endif()
endif()
finish()
