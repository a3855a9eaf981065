# Runs a program (through EMULATOR when cross compiling) and checks its exit
# code and that its output holds each expected line, in order.
#   -DPROGRAM=... -DARGS=a;b -DEXIT=0 -DEXPECT=line;line [-DEMULATOR=...]
#   [-DSTREAM=stdout|stderr]
# Without STREAM the two streams are searched together. With it, the lines
# must be in that stream and the other stream must be empty.
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
set(all "--- standard output:\n${out}--- standard error:\n${err}")
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}\n${all}")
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
  message(FATAL_ERROR "STREAM is stdout or stderr, not ${STREAM}")
endif()
if(NOT "${silent}" STREQUAL "")
  message(FATAL_ERROR "only ${STREAM} was to have output\n${all}")
endif()
foreach(line IN LISTS EXPECT)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing from ${STREAM}, or out of order: ${line}\n${all}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
