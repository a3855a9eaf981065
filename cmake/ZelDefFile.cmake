# zel_def_file(OUT DEF): in OUT, the .def file to link for this build. The
# .def files are written for 32-bit Windows, where a __stdcall function's
# symbol carries the size of its arguments (DllGetClassInfo@8). 64-bit Windows
# has one calling convention and no such suffix, so there the same file is
# used with every suffix taken off; exported names and ordinals stay as
# written, so both DLLs export the same table.
function(zel_def_file out def)
  if(NOT WIN32 OR CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(${out} ${def} PARENT_SCOPE)
    return()
  endif()
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${def})
  if(relative MATCHES "^\\.\\.")
    get_filename_component(relative ${def} NAME)
  endif()
  set(plain ${CMAKE_BINARY_DIR}/def64/${relative})
  file(READ ${def} text)
  # A suffix follows the name at once; an ordinal stands after a space.
  string(REGEX REPLACE "([A-Za-z0-9_])@[0-9]+" "\\1" text "${text}")
  # Written through a copy, so an unchanged file keeps its time and relinks nothing.
  file(WRITE ${plain}.tmp "${text}")
  configure_file(${plain}.tmp ${plain} COPYONLY)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${def})
  set(${out} ${plain} PARENT_SCOPE)
endfunction()
