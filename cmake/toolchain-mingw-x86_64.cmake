# Cross builds for 64-bit Windows with MinGW-w64 (Debian: g++-mingw-w64-x86-64).
# The win64 release archive ships this file as share/zel/toolchain-mingw-x86_64.cmake:
#
#   cmake -S my-host -B build -DCMAKE_TOOLCHAIN_FILE=PREFIX/share/zel/toolchain-mingw-x86_64.cmake \
#         -DCMAKE_PREFIX_PATH=PREFIX
#
# finds the SDK in PREFIX, since the package it lies in is one of the roots
# the search is confined to. Programs are linked with their runtimes, so they
# run without libgcc_s_seh-1, libstdc++-6 or libwinpthread-1 beside them.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ZEL_MINGW_TRIPLE x86_64-w64-mingw32)
# The -posix compilers where installed (their thread model has std::mutex),
# else the default ones.
find_program(ZEL_MINGW_C_COMPILER NAMES ${ZEL_MINGW_TRIPLE}-gcc-posix ${ZEL_MINGW_TRIPLE}-gcc)
find_program(ZEL_MINGW_CXX_COMPILER NAMES ${ZEL_MINGW_TRIPLE}-g++-posix ${ZEL_MINGW_TRIPLE}-g++)
set(CMAKE_C_COMPILER ${ZEL_MINGW_C_COMPILER})
set(CMAKE_CXX_COMPILER ${ZEL_MINGW_CXX_COMPILER})
set(CMAKE_RC_COMPILER ${ZEL_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ZEL_MINGW_TRIPLE})
get_filename_component(ZEL_MINGW_PACKAGE "${CMAKE_CURRENT_LIST_DIR}/../.." ABSOLUTE)
if(EXISTS "${ZEL_MINGW_PACKAGE}/lib/cmake/ZelImport/ZelImportConfig.cmake")
  list(APPEND CMAKE_FIND_ROOT_PATH "${ZEL_MINGW_PACKAGE}")
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(ZEL_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "${ZEL_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${ZEL_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${ZEL_MINGW_STATIC_RUNTIME}")
