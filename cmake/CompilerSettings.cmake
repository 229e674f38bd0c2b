# Interface targets that every target links: warnings for our own code, and
# the sanitizers when RENDALIX_SANITIZE is on.
add_library(rendalix_warnings INTERFACE)
target_compile_options(rendalix_warnings INTERFACE -Wall -Wextra -Wpedantic)

add_library(rendalix_sanitizers INTERFACE)
if(RENDALIX_SANITIZE OR RENDALIX_FUZZ)
  target_compile_options(rendalix_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(rendalix_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

add_library(rendalix_options INTERFACE)
target_link_libraries(rendalix_options INTERFACE rendalix_warnings rendalix_sanitizers)

# rendalix_add_library(name SOURCES ... DEPENDS ...): one static core library.
function(rendalix_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC rendalix_options ${ARG_DEPENDS})
endfunction()
