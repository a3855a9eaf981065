# Decodes one file with c-host and with zelhost (through EMULATOR when cross
# compiling) and requires the two WAV files to be the same, byte for byte.
#   -DC_HOST=... -DZELHOST=... -DIN=input as the programs see it
#   -DOUT=native path prefix of the outputs -DRUN_OUT=the same as the programs see it
#   [-DEMULATOR=...]
#   [-DCUT=N -DSOURCE=native path]  IN is written first: SOURCE's first N bytes, a
#                                   file cut short; both must say so and exit 3
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")
set(mine "${OUT}.c-host.wav")
set(theirs "${OUT}.zelhost.wav")
set(c_host_expected 0)

function(finish)
  file(REMOVE "${mine}" "${theirs}" "${mine}.part" "${OUT}.in.zel")
endfunction()

if(DEFINED CUT)
  execute_process(COMMAND head -c ${CUT} "${SOURCE}" OUTPUT_FILE "${OUT}.in.zel"
                  RESULT_VARIABLE cut_exit)
  if(NOT cut_exit EQUAL 0)
    message(FATAL_ERROR "cannot cut ${SOURCE}")
  endif()
  set(c_host_expected 3)
endif()

execute_process(COMMAND ${emulator} "${C_HOST}" "${IN}" "${RUN_OUT}.c-host.wav"
                RESULT_VARIABLE c_host_exit ERROR_VARIABLE c_host_error)
execute_process(COMMAND ${emulator} "${ZELHOST}" decode "${IN}" -o "${RUN_OUT}.zelhost.wav"
                RESULT_VARIABLE zelhost_exit ERROR_VARIABLE zelhost_error)
if(NOT c_host_exit EQUAL c_host_expected OR NOT zelhost_exit EQUAL c_host_expected)
  finish()
  message(FATAL_ERROR "c-host exit ${c_host_exit}: ${c_host_error}\n"
                      "zelhost exit ${zelhost_exit}: ${zelhost_error}")
endif()
file(SIZE "${mine}" size)
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${mine}" "${theirs}"
                RESULT_VARIABLE differ)
finish()
if(NOT differ EQUAL 0)
  message(FATAL_ERROR "c-host's WAV of ${IN} (${size} bytes) differs from zelhost's")
endif()
if(size LESS_EQUAL 44)
  message(FATAL_ERROR "c-host's WAV of ${IN} holds no sound")
endif()
if(DEFINED CUT AND NOT c_host_error MATCHES "warning: the file is cut short")
  message(FATAL_ERROR "c-host did not say the file is cut short: ${c_host_error}")
endif()
