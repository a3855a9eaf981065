# Runs zelhost (through EMULATOR when cross compiling) and checks its exit
# code and its output.
#   -DPROGRAM=... -DARGS=a;b -DEXIT=n [-DEXPECT=re;re] [-DREJECT=re;re]
#   [-DINPUT=path -DINPUT_TEXT=text] [-DREPORT=path -DREPORT_EXPECT=re;re]
#   [-DEMULATOR=...]
# INPUT is written with INPUT_TEXT first (a skip file); REPORT is a file
# the run writes, whose text must match each REPORT_EXPECT. Both are
# removed at the end. Each EXPECT must match the output (standard output
# and error together), no REJECT may.
cmake_minimum_required(VERSION 3.20)
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")
if(DEFINED INPUT AND NOT INPUT STREQUAL "")
  string(REPLACE "|" ";" input_text "${INPUT_TEXT}")
  string(REPLACE ";" "\n" input_text "${input_text}")
  file(WRITE "${INPUT}" "${input_text}\n")
endif()
execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGS}
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
string(REPLACE "\r" "" all "${out}${err}")
set(report "")
if(DEFINED REPORT AND NOT REPORT STREQUAL "" AND EXISTS "${REPORT}")
  file(READ "${REPORT}" report)
endif()
foreach(path "${INPUT}" "${REPORT}")
  if(NOT path STREQUAL "")
    file(REMOVE "${path}")
  endif()
endforeach()
set(text "--- output:\n${all}--- report:\n${report}")
if(NOT code EQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}\n${text}")
endif()
foreach(re ${EXPECT})
  if(NOT all MATCHES "${re}")
    message(FATAL_ERROR "the output does not match ${re}\n${text}")
  endif()
endforeach()
foreach(re ${REJECT})
  if(all MATCHES "${re}")
    message(FATAL_ERROR "the output matches ${re}\n${text}")
  endif()
endforeach()
foreach(re ${REPORT_EXPECT})
  if(NOT report MATCHES "${re}")
    message(FATAL_ERROR "the report does not match ${re}\n${text}")
  endif()
endforeach()
