# The win32 flavour: the shipped MinGW toolchain, the -posix compilers
# required (the win32 thread model of the default i686-w64-mingw32-g++ has no
# std::mutex, which GoogleTest needs), and the programs run under Wine.
#
#   cmake -S . -B build/win32 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-i686-mingw.cmake

include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-i686.cmake)
set(CMAKE_C_COMPILER   ${ZEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_DLLTOOL      ${ZEL_MINGW_TRIPLE}-dlltool CACHE FILEPATH "MinGW dlltool")
set(CMAKE_OBJDUMP      ${ZEL_MINGW_TRIPLE}-objdump CACHE FILEPATH "MinGW objdump")

# CTest runs every program of the build through Wine, with a prefix of its own
# in the build folder, found from the program's path (made on first use, see
# scripts/wine-run). One word, so tests may pass it on as a single argument.
get_filename_component(ZEL_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZEL_WINE_RUN}")
