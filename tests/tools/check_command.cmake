# Runs a program (through EMULATOR when cross compiling) and checks its exit
# code and that its output holds each expected line, in order.
#   -DPROGRAM=... -DARGS=a;b -DEXIT=0 -DEXPECT=line;line [-DEMULATOR=...]
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")
execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" out "${out}")
string(REPLACE "\r" "" err "${err}")
set(all "${out}${err}")
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}\n${all}")
endif()
set(rest "${all}")
foreach(line IN LISTS EXPECT)
  string(FIND "${rest}" "${line}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "missing, or out of order: ${line}\n--- output:\n${all}")
  endif()
  string(LENGTH "${line}" length)
  math(EXPR at "${at} + ${length}")
  string(SUBSTRING "${rest}" ${at} -1 rest)
endforeach()
