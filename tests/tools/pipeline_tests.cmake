# Outputs named as folders, and outputs two inputs would share: the way out
# said, in every flavour.
decode_failure(output-names-a-folder ARGS decode ${samples}/speech-ima.zel -o ${out}/zelhost.no-folder/
  EXPECT "zelhost.no-folder/: names a folder, which is not there (-d FOLDER writes into a folder)\n")
decode_failure(output-is-a-folder-named-so ARGS decode ${samples}/speech-ima.zel -o ${out}/
  EXPECT ": is a folder (-d ${out}/ writes into it): ErrAccessDenied (0x80070005)\n")
foreach(command decode encode)
  set(extension zel)
  set(written wav)
  if(command STREQUAL "encode")
    set(extension wav)
    set(written zel)
  endif()
  zelhost_test(usage.${command}-same-names-both 2 STREAM stderr
    ARGS ${command} ${samples}/speech-ima.${extension} ${root}/speech-ima.${extension} -d ${out}
    EXPECT "two inputs would both be written to ${out}/speech-ima.${written}: "
           "${samples}/speech-ima.${extension} and ${root}/speech-ima.${extension}; give them folders "
           "of their own (a run with -d for each) or rename one")
endforeach()

# zelhost in pipelines, on descriptors, on full and read-only file systems,
# and its worker processes when things go wrong: Linux only, as Windows has
# no such paths and signals to test.
if(WIN32)
  return()
endif()

# A module of our own sources that delivers another size than it described.
include(${CMAKE_SOURCE_DIR}/cmake/ZelEditedModule.cmake)
zel_edited_module(zelimport-tools-delivers-more ${CMAKE_CURRENT_SOURCE_DIR}/edits/delivers-more.cmake)

zel_add_test(zelhost_pipeline_tests SOURCES pipeline_test.cpp LIBS zel_host)
target_compile_definitions(zelhost_pipeline_tests PRIVATE ZEL_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
add_dependencies(zelhost_pipeline_tests zelhost zel_fixture zelimport zelcodec
                 zelimport-tools-delivers-more)

zel_add_test(zelhost_file_systems_tests SOURCES file_systems_test.cpp LIBS zel_host)
target_compile_definitions(zelhost_file_systems_tests PRIVATE ZEL_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
add_dependencies(zelhost_file_systems_tests zelhost zel_fixture wav_fixture zelimport zelcodec)

# A module whose DllCanUnloadNow never answers 0.
zel_edited_module(zelimport-tools-cannot-unload ${CMAKE_CURRENT_SOURCE_DIR}/edits/cannot-unload.cmake)
zel_add_test(zelhost_workers_tests SOURCES workers_test.cpp LIBS zel_host)
target_compile_definitions(zelhost_workers_tests PRIVATE ZEL_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
add_dependencies(zelhost_workers_tests zelhost zel_fixture zelimport zelcodec zelimport-tools-cannot-unload)
