# zelhost decode's trims against sox's, over a table of times at one rate:
# --duration T keeps as many frames as `sox trim 0 T` gives, --end T the
# same, and --start T drops them.
#   -DPROGRAM=zelhost -DFIXTURE=wav_fixture -DRATE=n -DTIMES=table
#   -DFOLDER=the test's own folder (made, then removed) [-DEMULATOR=...]
#   [-DSTRIDE=n]  every n-th time only (under an emulator, whose runs are slow)
# Each row of the table is "RATE TIME"; the rows of other rates are skipped.
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")
if(NOT DEFINED STRIDE OR STRIDE STREQUAL "")
  set(STRIDE 1)
endif()

function(fail text)
  file(REMOVE_RECURSE "${FOLDER}")
  message(FATAL_ERROR "${text}")
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/zelhost_run_checks.cmake")

find_program(sox sox)
if(NOT sox)
  message("SKIPPED: sox is not installed")
  return()
endif()

file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}")
set(input "${FOLDER}/in.wav")
set(output "${FOLDER}/out.wav")
set(counted "${FOLDER}/sox.raw")
# 61 seconds of 8-bit mono: longer than any time of the table.
math(EXPR total "61 * ${RATE}")
execute_process(COMMAND ${emulator} ${FIXTURE} u8 1 ${total} ${input} rate=${RATE} RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  fail("cannot make the input: ${FIXTURE} exited with ${made}")
endif()

# The frames zelhost decode keeps with these options.
function(kept options out)
  execute_process(COMMAND ${emulator} ${PROGRAM} decode ${input} -o ${output} --plain -q ${options}
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    fail("zelhost decode ${options} exited with ${code}: ${err}")
  endif()
  data_chunk("${output}" at size)
  set(${out} ${size} PARENT_SCOPE)
endfunction()

file(STRINGS "${TIMES}" rows REGEX "^${RATE} ")
set(index 0)
set(checked 0)
foreach(row IN LISTS rows)
  math(EXPR index "${index} + 1")
  math(EXPR turn "${index} % ${STRIDE}")
  if(NOT turn EQUAL 0)
    continue()
  endif()
  string(REPLACE " " ";" row "${row}")
  list(GET row 1 time)
  # The rate is the null input's (an output's rate would be resampled to).
  execute_process(COMMAND ${sox} -r ${RATE} -c 1 -n -b 8 -e unsigned -t raw ${counted} trim 0 ${time}
                  RESULT_VARIABLE code ERROR_VARIABLE err)
  if(NOT code EQUAL 0)
    fail("sox trim 0 ${time} at ${RATE} Hz exited with ${code}: ${err}")
  endif()
  file(SIZE "${counted}" frames)
  kept("--duration;${time}" got)
  if(NOT got EQUAL frames)
    fail("--duration ${time} at ${RATE} Hz keeps ${got} frames, sox ${frames}")
  endif()
  # --end and --start on every fourth time: a run each is what costs.
  math(EXPR turn "${index} % (4 * ${STRIDE})")
  if(turn EQUAL 0)
    kept("--end;${time}" got)
    if(NOT got EQUAL frames)
      fail("--end ${time} at ${RATE} Hz keeps ${got} frames, sox ${frames}")
    endif()
    kept("--start;${time}" got)
    math(EXPR left "${total} - ${frames}")
    if(NOT got EQUAL left)
      fail("--start ${time} at ${RATE} Hz keeps ${got} frames, not the ${left} after sox's ${frames}")
    endif()
  endif()
  math(EXPR checked "${checked} + 1")
endforeach()
if(checked LESS 20)
  fail("only ${checked} times of ${RATE} Hz in ${TIMES}")
endif()
file(REMOVE_RECURSE "${FOLDER}")
