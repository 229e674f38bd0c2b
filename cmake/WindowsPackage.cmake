# The Windows zip: the programs, the README and the example templates.
#   cmake --build build-windows --target package
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION .)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION examples)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME Rendalix)
set(CPACK_PACKAGE_VENDOR "Rendalix")
set(CPACK_PACKAGE_FILE_NAME "rendalix-${PROJECT_VERSION}-windows-x64")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
