# The Windows zip and the files of the installer: both programs at the top of
# the package's folder (src/cli and src/app_win32 install them into
# CMAKE_INSTALL_BINDIR, which is "." here), a short README.txt for Windows
# users and the licence, both with CRLF line ends, the JSON schemas of the
# reports (rendalix-convert.exe --report, and with --check) and the example
# templates.
#   cmake --build build-windows --target package   (the zip)
#   scripts/package                                 (the zip and the installer)

# Text files for Notepad: CRLF line ends, the version filled in.
function(rendalix_windows_text source output)
  file(READ ${source} text)
  string(CONFIGURE "${text}" text @ONLY)
  string(REPLACE "\r\n" "\n" text "${text}")
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${output} "${text}")
endfunction()
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in ${PROJECT_SOURCE_DIR}/LICENSE)
rendalix_windows_text(${PROJECT_SOURCE_DIR}/packaging/windows/README.txt.in
  ${CMAKE_BINARY_DIR}/package-text/README.txt)
rendalix_windows_text(${PROJECT_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/package-text/LICENSE.txt)

install(FILES ${CMAKE_BINARY_DIR}/package-text/README.txt ${CMAKE_BINARY_DIR}/package-text/LICENSE.txt
  DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/docs/report.schema.json ${PROJECT_SOURCE_DIR}/docs/check.schema.json
  DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples PATTERN README.md EXCLUDE)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Rendalix)
set(CPACK_PACKAGE_VENDOR "Rendalix developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME "rendalix-${PROJECT_VERSION}-windows-x64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
