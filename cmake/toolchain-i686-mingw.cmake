# Cross build for 32-bit Windows with MinGW-w64; programs run under Wine.
#
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake
#
# The -posix compilers are required: the win32 thread model of the default
# i686-w64-mingw32-g++ has no std::mutex, which GoogleTest needs.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(ZEL_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${ZEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER  ${ZEL_MINGW_TRIPLE}-windres)
set(CMAKE_DLLTOOL      ${ZEL_MINGW_TRIPLE}-dlltool CACHE FILEPATH "MinGW dlltool")
set(CMAKE_OBJDUMP      ${ZEL_MINGW_TRIPLE}-objdump CACHE FILEPATH "MinGW objdump")

set(CMAKE_FIND_ROOT_PATH /usr/${ZEL_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Runtimes linked in, so no program or DLL of the build needs libgcc_s_dw2-1,
# libstdc++-6 or libwinpthread-1 next to it.
set(ZEL_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "${ZEL_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${ZEL_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${ZEL_MINGW_STATIC_RUNTIME}")

# CTest runs every program of the build through Wine, with a prefix of its own
# in the build folder, found from the program's path (made on first use, see
# scripts/wine-run). One word, so tests may pass it on as a single argument.
get_filename_component(ZEL_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZEL_WINE_RUN}")
