# Runs a program (through EMULATOR when cross compiling) and checks its exit
# code and that its output holds each expected line, in order.
#   -DPROGRAM=... -DARGS=a;b -DEXIT=0 -DEXPECT=line;line [-DEMULATOR=...]
#   [-DSTREAM=stdout|stderr] [-DLINES=n]
#   [-DMAKE=program;arg;...] [-DSEED=source;copy] [-DABSENT=path;...] [-DREMOVE=path;...]
#   [-DFOLDER=path] [-DEXISTS=path;...] [-DSTDIN=file]
# Without STREAM the two streams are searched together. With it, the lines
# must be in that stream and the other stream must be empty, and LINES, when
# given, is how many lines that stream has. MAKE runs first (through the
# emulator too) to write an input of the test's own; SEED copies a file to a
# place the program may write to, which must hold the same bytes afterwards.
# No path of ABSENT may exist afterwards, nor a temporary beside it
# (.NAME.zelhost-*, NAME cut to 40 bytes). The files of REMOVE, the copy of
# SEED and anything ABSENT
# found are removed at the end, whether the test passes or not. FOLDER is
# made empty before the run and removed, with what is in it, at the end;
# each path of EXISTS must be there after the run. STDIN is standard input.
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")

# The temporary files zelhost leaves beside an output path, if any.
function(temporaries_of path out)
  get_filename_component(folder "${path}" DIRECTORY)
  get_filename_component(name "${path}" NAME)
  string(SUBSTRING "${name}" 0 40 name)
  file(GLOB found "${folder}/.${name}.zelhost-*")
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(finish)
  if(DEFINED FOLDER AND NOT FOLDER STREQUAL "")
    file(REMOVE_RECURSE "${FOLDER}")
  endif()
  foreach(path IN LISTS REMOVE ABSENT seed_copy)
    if(NOT path STREQUAL "")
      temporaries_of("${path}" leftovers)
      file(REMOVE "${path}" ${leftovers})
    endif()
  endforeach()
endfunction()

function(fail text)
  finish()
  message(FATAL_ERROR "${text}")
endfunction()
include("${CMAKE_CURRENT_LIST_DIR}/zelhost_run_checks.cmake")

make_input()
if(DEFINED SEED AND NOT SEED STREQUAL "")
  list(GET SEED 0 seed_source)
  list(GET SEED 1 seed_copy)
  configure_file("${seed_source}" "${seed_copy}" COPYONLY)
endif()

if(DEFINED FOLDER AND NOT FOLDER STREQUAL "")
  file(REMOVE_RECURSE "${FOLDER}")
  file(MAKE_DIRECTORY "${FOLDER}")
endif()
set(input "")
if(DEFINED STDIN AND NOT STDIN STREQUAL "")
  set(input INPUT_FILE "${STDIN}")
endif()
execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err ${input})
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
set(all "--- standard output:\n${out}--- standard error:\n${err}")
if(NOT code EQUAL EXIT)
  fail("exit code ${code}, expected ${EXIT}\n${all}")
endif()
if(NOT DEFINED STREAM OR STREAM STREQUAL "")
  set(rest "${out}${err}")
  set(STREAM "the output")
elseif(STREAM STREQUAL "stdout")
  set(rest "${out}")
  set(silent "${err}")
elseif(STREAM STREQUAL "stderr")
  set(rest "${err}")
  set(silent "${out}")
else()
  fail("STREAM is stdout or stderr, not ${STREAM}")
endif()
if(NOT "${silent}" STREQUAL "")
  fail("only ${STREAM} was to have output\n${all}")
endif()
if(DEFINED LINES AND NOT LINES STREQUAL "")
  string(REGEX MATCHALL "\n" newlines "${rest}")
  list(LENGTH newlines count)
  if(NOT count EQUAL LINES)
    fail("${STREAM} has ${count} lines, expected ${LINES}\n${all}")
  endif()
endif()
foreach(line IN LISTS EXPECT)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    fail("missing from ${STREAM}, or out of order: ${line}\n${all}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
foreach(path IN LISTS EXISTS)
  if(NOT EXISTS "${path}")
    fail("${path} should be there after the run\n${all}")
  endif()
endforeach()
foreach(path IN LISTS ABSENT)
  temporaries_of("${path}" leftovers)
  if(EXISTS "${path}" OR leftovers)
    fail("${path} ${leftovers} should not be there after the run\n${all}")
  endif()
endforeach()
if(DEFINED seed_copy)
  temporaries_of("${seed_copy}" leftovers)
  if(leftovers)
    fail("${leftovers} should not be there after the run\n${all}")
  endif()
  file(SHA256 "${seed_source}" before)
  file(SHA256 "${seed_copy}" after)
  if(NOT before STREQUAL after)
    fail("${seed_copy} was changed by a run that failed\n${all}")
  endif()
endif()
finish()
