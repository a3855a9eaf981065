# zelhost with names outside ASCII, for input and output, on every command
# that takes a file (through EMULATOR when cross compiling). The run happens
# in FOLDER, the test's own, made and removed here.
#   -DPROGRAM=... -DSAMPLES=native folder -DFOLDER=native folder [-DEMULATOR=...]
separate_arguments(emulator NATIVE_COMMAND "${EMULATOR}")

function(fail text)
  file(REMOVE_RECURSE "${FOLDER}")
  message(FATAL_ERROR "${text}")
endfunction()

# Latin, Greek and Japanese: no one code page holds them all.
set(name "ñandú-Ωμέγα-日本語")
file(REMOVE_RECURSE "${FOLDER}")
file(MAKE_DIRECTORY "${FOLDER}/${name}")
file(COPY_FILE "${SAMPLES}/speech.wav" "${FOLDER}/${name}.wav")

# Runs zelhost in FOLDER; standard output must hold expected_out, standard
# error expected_err.
function(run expected_out expected_err)
  execute_process(COMMAND ${emulator} ${PROGRAM} ${ARGN} WORKING_DIRECTORY "${FOLDER}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REPLACE "\r" "" out "${out}")
  if(NOT code EQUAL 0)
    fail("zelhost ${ARGN}: exit ${code}\n${out}${err}")
  endif()
  string(FIND "${out}" "${expected_out}" at)
  if(at EQUAL -1)
    fail("zelhost ${ARGN}: standard output lacks ${expected_out}:\n${out}${err}")
  endif()
  string(FIND "${err}" "${expected_err}" at)
  if(at EQUAL -1)
    fail("zelhost ${ARGN}: standard error lacks ${expected_err}:\n${err}")
  endif()
endfunction()

run("" "" encode "${name}.wav" -o "${name}.zel" --codec ulaw)
run("" "" decode "${name}.zel" -o "${name}.out.wav")
run("file: ${name}.zel\n" "" info "${name}.zel")
run("${name}.zel: wrote ${name}" "" decode "${name}.zel" -d "${name}")
# The host opens the file under its own name, not a copy of it.
set(opened "FileService.OpenReadStream(\"${name}.zel\",")
run("" "${opened}" info --trace "${name}.zel")
run("" "${opened}" decode --trace "${name}.zel" -o "${name}.traced.wav")
foreach(made "${name}.zel" "${name}.out.wav" "${name}.traced.wav" "${name}/${name}.wav")
  if(NOT EXISTS "${FOLDER}/${made}")
    fail("${made} was not written under its name")
  endif()
endforeach()
file(SIZE "${FOLDER}/${name}.out.wav" size)
if(NOT size EQUAL 55180)
  fail("${name}.out.wav holds ${size} bytes, not the 55180 of the decoded speech")
endif()
file(REMOVE_RECURSE "${FOLDER}")
