# The Windows zip: everything at its top, without a folder of its own, so
# that unpacked into C:\KELNO (the README's folder, and the task line's in
# kelno-task.cmd) the files are C:\KELNO\kelno.exe and so on.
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
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
include(CPack)
