# CPack: what cmake --install puts in place, as one archive per flavour named
# with the version and the flavour: zel-import-1.0.0-linux.tar.gz,
# zel-import-1.0.0-win32.zip, zel-import-1.0.0-win64.zip.
# ZEL_PACKAGE_FLAVOUR comes from ZelInstall.cmake.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR TGZ)
endif()
set(CPACK_PACKAGE_NAME zel-import)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "ZEL import module")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "ZEL sound import module, codec library, zelhost and SDK")
set(CPACK_PACKAGE_FILE_NAME zel-import-${PROJECT_VERSION}-${ZEL_PACKAGE_FLAVOUR})
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
# Debugging symbols stay in the build; the archives carry stripped files.
set(CPACK_STRIP_FILES ON)
include(CPack)
