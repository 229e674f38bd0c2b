# The Debian package: both programs, the desktop entry and icons (installed
# by src/cli and src/app), the man pages, the examples, the licence as
# copyright and a changelog.
#   cpack --config build/CPackConfig.cmake -G DEB   (scripts/package does it)
include(GNUInstallDirs)
set(rendalix_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/rendalix)

# Man pages, written in scdoc's plain source in docs/man.
find_program(RENDALIX_SCDOC scdoc)
if(RENDALIX_SCDOC)
  set(man_pages)
  foreach(page rendalix-convert rendalix-small)
    set(source ${PROJECT_SOURCE_DIR}/docs/man/${page}.1.scd)
    set(output ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${CMAKE_COMMAND} -DSCDOC=${RENDALIX_SCDOC} -DSOURCE=${source} -DOUTPUT=${output}
              -P ${PROJECT_SOURCE_DIR}/cmake/BuildManPage.cmake
      DEPENDS ${source} ${PROJECT_SOURCE_DIR}/cmake/BuildManPage.cmake
      COMMENT "Man page ${page}.1")
    list(APPEND man_pages ${output})
  endforeach()
  add_custom_target(rendalix_man_pages ALL DEPENDS ${man_pages})
  install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
else()
  message(STATUS "scdoc not found: no man pages (scripts/setup installs it)")
endif()

# The changelog names the project's version.
configure_file(${PROJECT_SOURCE_DIR}/packaging/debian/changelog.in ${CMAKE_BINARY_DIR}/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/changelog > ${CMAKE_BINARY_DIR}/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/changelog)
add_custom_target(rendalix_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.gz)

# What the package holds; scripts/package builds only this.
add_custom_target(rendalix_package_contents)
add_dependencies(rendalix_package_contents rendalix-convert rendalix_changelog)
if(TARGET rendalix-small)
  add_dependencies(rendalix_package_contents rendalix-small)
endif()
if(TARGET rendalix_man_pages)
  add_dependencies(rendalix_package_contents rendalix_man_pages)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${rendalix_doc_dir} RENAME copyright)
install(FILES ${CMAKE_BINARY_DIR}/changelog.gz DESTINATION ${rendalix_doc_dir})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/ DESTINATION ${rendalix_doc_dir}/examples)
# The schemas of rendalix-convert --report and of --check --report, which its
# man page names.
install(FILES ${PROJECT_SOURCE_DIR}/docs/report.schema.json ${PROJECT_SOURCE_DIR}/docs/check.schema.json
  DESTINATION ${rendalix_doc_dir})

set(RENDALIX_MAINTAINER "Rendalix developers <rendalix@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME rendalix)
set(CPACK_PACKAGE_VENDOR "Rendalix developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${RENDALIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter of old-form report templates")
set(CPACK_PACKAGE_DESCRIPTION "Rendalix converts old-form report templates (an INI description file beside
an RTF or HTML document with named bookmarks) into the new form, in which
every described bookmark carries its section's lines and a new
GENERAL_PROPERTIES bookmark summarises the description.

rendalix-convert is the command line for batch use and scripts;
rendalix-small is a small dialog.")
include(CPack)
