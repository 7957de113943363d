# The Windows zip: everything at the top of one folder, kelno-<version>-win64
# (or -win32), as a sysop unpacks it beside the BBS.
install(FILES
  ${CMAKE_CURRENT_SOURCE_DIR}/README.md
  ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
  ${CMAKE_CURRENT_SOURCE_DIR}/doc/KELNO.CFG.example
  ${CMAKE_CURRENT_SOURCE_DIR}/windows/kelno-task.cmd
  DESTINATION .)

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(kelno_windows_bits win64)
else()
  set(kelno_windows_bits win32)
endif()
set(CPACK_PACKAGE_NAME kelno)
set(CPACK_PACKAGE_VERSION ${KELNO_VERSION})
set(CPACK_PACKAGE_VENDOR "the KELNO authors")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Top Ten bulletins for a DOS bulletin board system")
set(CPACK_PACKAGE_FILE_NAME kelno-${KELNO_VERSION}-${kelno_windows_bits})
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR ZIP)
include(CPack)
