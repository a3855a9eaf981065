# cmake --install: zelhost with the module and the codec library where it
# finds them (Linux: bin/ and lib/zel/; Windows: all in bin/), the headers,
# the docs, the example's sources, the CMake package ZelImport, the
# pkg-config file zel-import.pc and the MinGW toolchain file of the package's
# platform (32-bit Windows: i686, 64-bit: x86_64).
include(CMakePackageConfigHelpers)

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(ZEL_PACKAGE_FLAVOUR win64)
  set(ZEL_PACKAGE_PLATFORM "64-bit Windows")
  set(ZEL_MINGW_TOOLCHAIN_FILE toolchain-mingw-x86_64.cmake)
elseif(WIN32)
  set(ZEL_PACKAGE_FLAVOUR win32)
  set(ZEL_PACKAGE_PLATFORM "32-bit Windows")
  set(ZEL_MINGW_TOOLCHAIN_FILE toolchain-mingw-i686.cmake)
else()
  set(ZEL_MINGW_TOOLCHAIN_FILE toolchain-mingw-i686.cmake)
endif()
if(WIN32)
  set(ZEL_INSTALL_MODULE_DIR bin)
  set(ZEL_MODULE_FILE zelimport.dll)
  set(ZEL_CODEC_FILE zelcodec.dll)
  set(ZEL_ZELHOST_FILE zelhost.exe)
else()
  set(ZEL_PACKAGE_FLAVOUR linux)
  math(EXPR zel_bits "${CMAKE_SIZEOF_VOID_P} * 8")
  set(ZEL_PACKAGE_PLATFORM "${zel_bits}-bit ${CMAKE_SYSTEM_NAME}")
  set(ZEL_INSTALL_MODULE_DIR lib/zel)
  set(ZEL_MODULE_FILE zelimport.so)
  set(ZEL_CODEC_FILE libzelcodec.so)
  set(ZEL_ZELHOST_FILE zelhost)
endif()
set(ZEL_INSTALL_CMAKE_DIR lib/cmake/ZelImport)
set(ZEL_INSTALL_DOC_DIR share/doc/zel)

# What is installed and packaged is stripped; the build tree keeps the debug
# information, in NAME.debug beside each program and library.
install(CODE "set(CMAKE_INSTALL_DO_STRIP TRUE)")
if(CMAKE_OBJCOPY)
  set(debug_files "")
  set(stripped_targets zelhost zelimport zelcodec)
  set(stripped_files ${ZEL_ZELHOST_FILE} ${ZEL_MODULE_FILE} ${ZEL_CODEC_FILE})
  foreach(target file IN ZIP_LISTS stripped_targets stripped_files)
    if(TARGET ${target})
      set(built ${CMAKE_BINARY_DIR}/bin/${file})
      add_custom_command(OUTPUT ${built}.debug
        COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${built} ${built}.debug
        DEPENDS ${target} VERBATIM)
      list(APPEND debug_files ${built}.debug)
    endif()
  endforeach()
  add_custom_target(zel_debug_files ALL DEPENDS ${debug_files})
endif()

if(TARGET zelhost)
  install(TARGETS zelhost RUNTIME DESTINATION bin)
endif()
install(TARGETS zelimport LIBRARY DESTINATION ${ZEL_INSTALL_MODULE_DIR}
                          RUNTIME DESTINATION ${ZEL_INSTALL_MODULE_DIR})
install(TARGETS zelcodec LIBRARY DESTINATION ${ZEL_INSTALL_MODULE_DIR}
                         RUNTIME DESTINATION ${ZEL_INSTALL_MODULE_DIR}
                         ARCHIVE EXCLUDE_FROM_ALL)

# The probe sits beside the module, which it loads from its own folder.
if(TARGET zelprobe)
  install(TARGETS zelprobe LIBRARY DESTINATION ${ZEL_INSTALL_MODULE_DIR}
                           RUNTIME DESTINATION ${ZEL_INSTALL_MODULE_DIR})
endif()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/include/zel DESTINATION include FILES_MATCHING PATTERN "*.h")
install(FILES ${CMAKE_BINARY_DIR}/include/zel/version.h DESTINATION include/zel)

# The package's docs stand on their own: its README says what it holds and
# where, and every path they name is in the package (scripts/check-package).
install(FILES ${CMAKE_SOURCE_DIR}/docs/package-readme.md DESTINATION ${ZEL_INSTALL_DOC_DIR}
        RENAME README.md)
install(FILES ${CMAKE_SOURCE_DIR}/docs/host-developers.md
              ${CMAKE_SOURCE_DIR}/docs/validating-a-module.md
              ${CMAKE_SOURCE_DIR}/docs/checking-a-host.md
        DESTINATION ${ZEL_INSTALL_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/examples/c-host/c_host.c
              ${CMAKE_SOURCE_DIR}/examples/c-host/CMakeLists.txt
        DESTINATION ${ZEL_INSTALL_DOC_DIR}/examples/c-host)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/samples/ DESTINATION ${ZEL_INSTALL_DOC_DIR}/samples
        FILES_MATCHING PATTERN "*.zel" PATTERN "*.wav")

configure_file(${CMAKE_SOURCE_DIR}/cmake/zel-import.pc.in ${CMAKE_BINARY_DIR}/zel-import.pc @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/zel-import.pc DESTINATION lib/pkgconfig)
install(FILES ${CMAKE_SOURCE_DIR}/cmake/${ZEL_MINGW_TOOLCHAIN_FILE} DESTINATION share/zel)

configure_file(${CMAKE_SOURCE_DIR}/cmake/ZelImportConfig.cmake.in
               ${CMAKE_BINARY_DIR}/ZelImportConfig.cmake @ONLY)
# The headers are the same for any build of one major version.
write_basic_package_version_file(${CMAKE_BINARY_DIR}/ZelImportConfigVersion.cmake
                                 VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion
                                 ARCH_INDEPENDENT)
install(FILES ${CMAKE_BINARY_DIR}/ZelImportConfig.cmake
              ${CMAKE_BINARY_DIR}/ZelImportConfigVersion.cmake
        DESTINATION ${ZEL_INSTALL_CMAKE_DIR})
