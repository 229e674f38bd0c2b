# With RENDALIX_FUZZ on, every target of the build is instrumented for
# libFuzzer's coverage feedback; only the fuzz executables in fuzz/ link the
# fuzzer's own main (-fsanitize=fuzzer). Include this before the core
# libraries are added, so that they are instrumented too.
if(RENDALIX_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "RENDALIX_FUZZ needs clang: configure with CC=clang CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
