# Cross-compiling for 64-bit Windows with the MinGW-w64 compilers of the
# distribution (the "posix" thread model, which std::thread and std::mutex need).
#   cmake -S . -B build-windows -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RENDALIX_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${RENDALIX_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${RENDALIX_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${RENDALIX_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RENDALIX_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained .exe: the C++ run-time and winpthreads linked in, so that
# nothing beyond Windows' own DLLs is needed.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# Test programs run through Wine.
find_program(RENDALIX_WINE NAMES wine wine64)
if(RENDALIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${RENDALIX_WINE})
endif()
