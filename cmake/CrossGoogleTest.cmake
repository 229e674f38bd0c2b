# GoogleTest for a cross build: compiled from the sources that the
# distribution's googletest package installs, since its prebuilt libraries
# are for the build machine only. Gives the same GTest:: targets as
# find_package(GTest).
set(RENDALIX_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources for cross builds")
if(NOT IS_DIRECTORY ${RENDALIX_GOOGLETEST_SOURCE})
  message(FATAL_ERROR "GoogleTest sources not found in ${RENDALIX_GOOGLETEST_SOURCE} "
                      "(the googletest package installs them)")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${RENDALIX_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

foreach(library gtest gtest_main gmock gmock_main)
  if(NOT TARGET GTest::${library})
    add_library(GTest::${library} ALIAS ${library})
  endif()
endforeach()
