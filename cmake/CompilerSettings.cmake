# Interface targets that every target links: warnings for our own code, the
# sanitizers when RENDALIX_SANITIZE is on, and the hardening flags otherwise.
add_library(rendalix_warnings INTERFACE)
target_compile_options(rendalix_warnings INTERFACE -Wall -Wextra -Wpedantic)

add_library(rendalix_sanitizers INTERFACE)
if(RENDALIX_SANITIZE OR RENDALIX_FUZZ)
  target_compile_options(rendalix_sanitizers INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  target_link_options(rendalix_sanitizers INTERFACE -fsanitize=address,undefined)
endif()

# The distribution's hardening flags (those of dpkg-buildflags with
# hardening=+all): the programs read templates that come from other people.
# Left out of sanitized and fuzz builds, whose run-time checks go further and
# which clash with some of these flags.
add_library(rendalix_hardening INTERFACE)
option(RENDALIX_HARDEN "Build with the distribution's hardening flags (not with sanitizers or fuzzing)" ON)
if(RENDALIX_HARDEN AND NOT (RENDALIX_SANITIZE OR RENDALIX_FUZZ))
  target_compile_options(rendalix_hardening INTERFACE -fstack-protector-strong)
  if(WIN32)
    # DYNAMIC_BASE, NX_COMPAT and HIGH_ENTROPY_VA are binutils' defaults for
    # MinGW-w64; they are named here so that no change of default drops them.
    target_link_options(rendalix_hardening INTERFACE
      -fstack-protector-strong -Wl,--dynamicbase -Wl,--nxcompat -Wl,--high-entropy-va)
  else()
    # _FORTIFY_SOURCE needs optimisation; an unoptimised build would only warn.
    target_compile_definitions(rendalix_hardening INTERFACE
      $<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
    target_compile_options(rendalix_hardening INTERFACE -fstack-clash-protection -fcf-protection)
    target_link_options(rendalix_hardening INTERFACE -Wl,-z,relro -Wl,-z,now)
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
  endif()
endif()

add_library(rendalix_options INTERFACE)
target_link_libraries(rendalix_options INTERFACE rendalix_warnings rendalix_sanitizers rendalix_hardening)

# rendalix_add_library(name SOURCES ... DEPENDS ...): one static core library.
function(rendalix_add_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPENDS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC rendalix_options ${ARG_DEPENDS})
endfunction()
