# GoogleTest for the tests, and zel_add_test; included only when BUILD_TESTING
# is on.
#
# Native builds use the installed GoogleTest (find_package). Cross builds
# compile it from the sources Debian's googletest package installs, with the
# same toolchain, and expose the same GTest:: targets.

if(CMAKE_CROSSCOMPILING)
  set(ZEL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
      "GoogleTest sources (with googlemock) built for cross builds")
  if(NOT EXISTS ${ZEL_GOOGLETEST_SOURCE_DIR}/googlemock/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${ZEL_GOOGLETEST_SOURCE_DIR} "
                        "(apt-get install googletest, or set ZEL_GOOGLETEST_SOURCE_DIR); "
                        "configure with -DBUILD_TESTING=OFF to build without the tests")
  endif()
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  # Our warnings-as-errors are for our code; GoogleTest builds with its own flags.
  get_directory_property(zel_saved_compile_options COMPILE_OPTIONS)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "")
  add_subdirectory(${ZEL_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${zel_saved_compile_options}")
  foreach(lib gtest gtest_main gmock gmock_main)
    if(NOT TARGET GTest::${lib})
      add_library(GTest::${lib} ALIAS ${lib})
    endif()
  endforeach()
else()
  find_package(GTest)
  if(NOT GTest_FOUND)
    message(FATAL_ERROR "GoogleTest is needed for the tests (apt-get install libgtest-dev "
                        "libgmock-dev); configure with -DBUILD_TESTING=OFF to build without them")
  endif()
endif()
include(GoogleTest)

# zel_add_test(NAME SOURCES src... LIBS lib...)
# One GoogleTest program; each of its tests becomes a CTest test, run in the
# build's bin folder (under Wine in the win32 flavour).
function(zel_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
endfunction()
