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
add_dependencies(zelhost_file_systems_tests zelhost zel_fixture zelimport zelcodec)

# A module whose DllCanUnloadNow never answers 0.
zel_edited_module(zelimport-tools-cannot-unload ${CMAKE_CURRENT_SOURCE_DIR}/edits/cannot-unload.cmake)
zel_add_test(zelhost_workers_tests SOURCES workers_test.cpp LIBS zel_host)
target_compile_definitions(zelhost_workers_tests PRIVATE ZEL_SAMPLES_DIR="${CMAKE_SOURCE_DIR}/samples")
add_dependencies(zelhost_workers_tests zelhost zel_fixture zelimport zelcodec zelimport-tools-cannot-unload)
