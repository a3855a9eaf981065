# zel_edited_module(TARGET EDIT): the module built as TARGET from its own
# sources with one small edit, applied into a copy of plugin/ and include/zel/
# in the calling folder's build folder. EDIT is a CMake file that sets
# edit_file (relative to the source root), edit_replace (text found there
# exactly once) and edit_with, and may set expect, expect_lines, expect_rules,
# options and seed for the caller's test of it. Where one fault takes two places, it sets
# edit_file_2, edit_replace_2 and edit_with_2 as well. The product's
# code has no switch for any of these edits.
# zel_replace_once(VAR REPLACE WITH EDIT FILE): REPLACE, found in VAR exactly
# once, becomes WITH; otherwise the configuration stops, naming the edit file
# EDIT whose text no longer matches FILE.
function(zel_replace_once var replace with edit file)
  string(FIND "${${var}}" "${replace}" first)
  string(FIND "${${var}}" "${replace}" last REVERSE)
  if(first EQUAL -1 OR NOT first EQUAL last)
    message(FATAL_ERROR "${edit}: the text to replace is not in ${file} exactly once; "
                        "the edit needs updating to its sources")
  endif()
  string(REPLACE "${replace}" "${with}" replaced "${${var}}")
  set(${var} "${replaced}" PARENT_SCOPE)
endfunction()

function(zel_edited_module target edit)
  include(${edit})
  set(parts "")
  set(edited_files ${edit_file})
  if(DEFINED edit_file_2)
    set(parts "_2")
    list(APPEND edited_files ${edit_file_2})
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${edit})

  # The module's sources as its object libraries list them, relative to plugin/.
  set(plugin_sources)
  foreach(part zel_module_frame zel_registration zel_import zel_stream zel_export)
    get_target_property(part_sources ${part} SOURCES)
    get_target_property(part_dir ${part} SOURCE_DIR)
    foreach(source ${part_sources})
      file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR}/plugin ${part_dir}/${source})
      list(APPEND plugin_sources ${relative})
      # A source's own definitions go with its copies.
      get_source_file_property(definitions ${part_dir}/${source} DIRECTORY ${part_dir} COMPILE_DEFINITIONS)
      if(definitions)
        set(plugin_definitions_${relative} "${definitions}")
      endif()
    endforeach()
  endforeach()
  # What is copied: the module's folder and the contract's headers.
  file(GLOB_RECURSE copied_files RELATIVE ${CMAKE_SOURCE_DIR}
       ${CMAKE_SOURCE_DIR}/plugin/*.h ${CMAKE_SOURCE_DIR}/plugin/*.cpp
       ${CMAKE_SOURCE_DIR}/plugin/*.def ${CMAKE_SOURCE_DIR}/plugin/*.map
       ${CMAKE_SOURCE_DIR}/include/zel/*.h)

  set(copy ${CMAKE_CURRENT_BINARY_DIR}/${target})
  foreach(f ${copied_files})
    if(NOT f IN_LIST edited_files)
      configure_file(${CMAKE_SOURCE_DIR}/${f} ${copy}/${f} COPYONLY)
    endif()
  endforeach()
  foreach(part "" ${parts})
    set(part_file ${edit_file${part}})
    set(part_replace "${edit_replace${part}}")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${part_file})
    file(READ ${CMAKE_SOURCE_DIR}/${part_file} text)
    zel_replace_once(text "${part_replace}" "${edit_with${part}}" ${edit} ${part_file})
    file(WRITE ${copy}/edited.tmp "${text}")
    configure_file(${copy}/edited.tmp ${copy}/${part_file} COPYONLY)
  endforeach()

  set(sources)
  foreach(s ${plugin_sources})
    list(APPEND sources ${copy}/plugin/${s})
    if(DEFINED plugin_definitions_${s})
      set_source_files_properties(${copy}/plugin/${s} PROPERTIES COMPILE_DEFINITIONS "${plugin_definitions_${s}}")
    endif()
  endforeach()
  add_library(${target} MODULE ${sources})
  # The copy's headers come before the originals.
  target_include_directories(${target} BEFORE PRIVATE ${copy}/include ${copy})
  target_link_libraries(${target} PRIVATE zel_contract zel_win zelcodec_import)
  zel_plugin_target(${target})
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${target})
  if(WIN32)
    zel_def_file(edited_def ${copy}/plugin/module/zelimport.def)
    target_sources(${target} PRIVATE ${edited_def})
  else()
    target_link_options(${target} PRIVATE -Wl,--version-script=${copy}/plugin/module/zelimport.map ${ZEL_NO_UNDEFINED})
  endif()
  add_dependencies(zelhost ${target})
  # What the edit file sets besides the edit, for the caller: what a test
  # of it expects, and the options it is run with.
  set(expect "${expect}" PARENT_SCOPE)
  set(expect_lines "${expect_lines}" PARENT_SCOPE)
  set(expect_rules "${expect_rules}" PARENT_SCOPE)
  set(options "${options}" PARENT_SCOPE)
  set(seed "${seed}" PARENT_SCOPE)
endfunction()
