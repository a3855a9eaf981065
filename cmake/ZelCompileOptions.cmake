# Compile and link options of our own code.
#
# GCC natively, clang and the MinGW-w64 GCC of the win32 flavour take the same
# flags. GoogleTest, when the win32 flavour builds it from source, is built
# without them (see ZelTesting.cmake).
#
# Warnings are errors where we control the compiler: every preset, and so the
# test command and CI, turns ZEL_WARNINGS_AS_ERRORS on. A plain build leaves it
# off, because a compiler we have not met may warn where ours do not, and
# some GCC releases warn falsely (GCC 12's -Wrestrict inside std::string at
# -O3); that must not stop someone building the module.
option(ZEL_WARNINGS_AS_ERRORS "Treat compiler warnings as errors" OFF)
add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-Wall;-Wextra>")
if(ZEL_WARNINGS_AS_ERRORS)
  add_compile_options("$<$<COMPILE_LANGUAGE:C,CXX>:-Werror>")
endif()

if(ZEL_SANITIZE)
  if(WIN32)
    message(FATAL_ERROR "ZEL_SANITIZE is for the native Linux flavour only")
  endif()
  # Objects cross module boundaries through tables of operations; the vptr check
  # cannot follow them and is left out.
  #
  # Every program and shared object links the sanitizers, so a program that
  # dlopens the module has the runtime first in its own dependencies, and the
  # module (linked with --no-undefined) resolves against it. GCC links the
  # runtime as a shared library by default; no -shared-libasan is needed.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize=vptr
                      -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The plug-in's own code: no exceptions, no RTTI, nothing visible but what is
# marked for export.
function(zel_plugin_target target)
  target_compile_options(${target} PRIVATE -fno-exceptions -fno-rtti)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# Shared libraries resolve every symbol at link time, except where clang's
# sanitizers leave their runtime to the program that loads the library.
set(ZEL_NO_UNDEFINED -Wl,--no-undefined)
if(ZEL_SANITIZE AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(ZEL_NO_UNDEFINED "")
endif()

# The native flavour links the C++ runtime into each program and shared object:
# a program starts without loading and relocating libstdc++ (a third of a
# one-file decode's time went there), and the module and the codec library
# need nothing but the C library, whatever C++ runtime a host has. Each of
# them exports only C entry points, so no C++ object passes between the
# copies. The sanitizers want the shared runtime, so their build keeps it.
#
# Such a copy allocates a pool on load that nothing frees on unload; every
# shared library and module built after this point links give_back_pool.cpp,
# which frees it as the object is unloaded.
if(NOT WIN32 AND NOT ZEL_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  add_link_options(-static-libstdc++ -static-libgcc)
  # Each function and object in a section of its own, and the linker drops
  # those nothing reaches: the runtime's copy then brings only what is used,
  # and a program maps and faults in fewer pages at start.
  add_compile_options(-ffunction-sections -fdata-sections)
  add_link_options(-Wl,--gc-sections)
  add_library(zel_give_back_pool OBJECT ${CMAKE_SOURCE_DIR}/platform/runtime/give_back_pool.cpp)
  set_target_properties(zel_give_back_pool PROPERTIES POSITION_INDEPENDENT_CODE ON)
  link_libraries("$<$<OR:$<STREQUAL:$<TARGET_PROPERTY:TYPE>,SHARED_LIBRARY>,$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>>:zel_give_back_pool>")
endif()
