# The win64 flavour: the shipped 64-bit MinGW toolchain, the -posix compilers
# required (as for win32: GoogleTest needs std::mutex), and the programs run
# under 64-bit Wine.
#
#   cmake -S . -B build/win64 -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-x86_64-mingw.cmake

include(${CMAKE_CURRENT_LIST_DIR}/toolchain-mingw-x86_64.cmake)
set(CMAKE_C_COMPILER   ${ZEL_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ZEL_MINGW_TRIPLE}-g++-posix)
set(CMAKE_DLLTOOL      ${ZEL_MINGW_TRIPLE}-dlltool CACHE FILEPATH "MinGW dlltool")
set(CMAKE_OBJDUMP      ${ZEL_MINGW_TRIPLE}-objdump CACHE FILEPATH "MinGW objdump")

# CTest runs every program through scripts/wine-run, which gives a build of
# 64-bit programs a 64-bit prefix of its own in the build folder.
get_filename_component(ZEL_WINE_RUN "${CMAKE_CURRENT_LIST_DIR}/../scripts/wine-run" ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZEL_WINE_RUN}")
