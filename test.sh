#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first a plain build,
# a short fuzz run of every fuzz target, then the same tests built with the
# address and undefined-behaviour sanitizers, then the Windows build under
# Wine, and last the packages (Debian package, Windows installer and zip),
# made and checked (RENDALIX_SKIP_WINDOWS=1 leaves the Windows parts out).
# The plain build uses the default compiler (GCC), the sanitized one clang, so
# the whole tree, tests included, is built by both. At the end it prints how
# long each part took, also when a part fails.
set -euo pipefail
cd "$(dirname "$0")"

# Each part's name and its time in seconds, in the order they ran.
part_names=()
part_seconds=()
current_part=
current_start=0

# timed NAME COMMAND...: runs the command as the part NAME.
timed() {
  current_part=$1
  current_start=$SECONDS
  shift
  "$@"
  part_names+=("$current_part")
  part_seconds+=($((SECONDS - current_start)))
  current_part=
}

print_times() {
  local i
  echo "== Time of each part =="
  for i in "${!part_names[@]}"; do
    printf '  %-22s %3d:%02d\n' "${part_names[$i]}" $((part_seconds[i] / 60)) $((part_seconds[i] % 60))
  done
  if [ -n "$current_part" ]; then
    local failed=$((SECONDS - current_start))
    printf '  %-22s %3d:%02d (failed)\n' "$current_part" $((failed / 60)) $((failed % 60))
  fi
  printf '  %-22s %3d:%02d\n' "whole" $((SECONDS / 60)) $((SECONDS % 60))
}
trap print_times EXIT

timed "setup" scripts/setup

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

# run_suite NAME DIR CMAKE-OPTIONS...: builds DIR and runs its tests, timed as
# "NAME: build" and "NAME: tests".
run_suite() {
  local name=$1 dir=$2
  shift 2
  timed "$name: build" build_suite "$dir" "$@"
  timed "$name: tests" ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

build_suite() {
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
}

echo "== Plain build =="
run_suite plain build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Fuzz smoke (libFuzzer, fixed number of runs per target) =="
timed "fuzz smoke" scripts/fuzz --smoke

echo "== Sanitized build (clang; address, undefined) =="
# A build folder made with another compiler is made anew: CMake keeps the
# compiler it first found.
if [ -f build-sanitize/CMakeCache.txt ] &&
  ! grep -q '^CMAKE_CXX_COMPILER:FILEPATH=.*clang++' build-sanitize/CMakeCache.txt; then
  rm -rf build-sanitize
fi
# Optimised a little (-O1), as the sanitizers' makers advise: unoptimised, the
# random property tests take six times as long, close to their time limit.
CC=clang CXX=clang++ \
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite sanitized build-sanitize -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-g -O1" \
  -DRENDALIX_SANITIZE=ON -DRENDALIX_BUILD_BENCH=OFF

# Windows: the cross-built tests under Wine, and the same results as the
# Linux build above.
if [ "${RENDALIX_SKIP_WINDOWS:-0}" != 1 ]; then
  echo "== Windows build (MinGW-w64, tests under Wine) =="
  timed "windows" scripts/test-windows
fi

# The packages from the builds above: the .deb checked with lintian and
# hardening-check, unpacked and run; the installer run under Wine.
echo "== Packages =="
if [ "${RENDALIX_SKIP_WINDOWS:-0}" != 1 ]; then
  timed "packages" scripts/package
  timed "packages: check" scripts/check-packages
else
  timed "packages" scripts/package --no-windows
  timed "packages: check" scripts/check-packages --no-windows
fi
