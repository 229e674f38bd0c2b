#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: first a plain build,
# a short fuzz run of every fuzz target, then the same tests built with the
# address and undefined-behaviour sanitizers, then the Windows build under
# Wine, and last the packages (Debian package, Windows installer and zip),
# made and checked (RENDALIX_SKIP_WINDOWS=1 leaves the Windows parts out).
set -euo pipefail
cd "$(dirname "$0")"

scripts/setup

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== Plain build =="
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo

echo "== Fuzz smoke (libFuzzer, fixed number of runs per target) =="
scripts/fuzz --smoke

echo "== Sanitized build (address, undefined) =="
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  run_suite build-sanitize -DCMAKE_BUILD_TYPE=Debug -DRENDALIX_SANITIZE=ON -DRENDALIX_BUILD_BENCH=OFF

# Windows: the cross-built tests under Wine, and the same results as the
# Linux build above.
if [ "${RENDALIX_SKIP_WINDOWS:-0}" != 1 ]; then
  echo "== Windows build (MinGW-w64, tests under Wine) =="
  scripts/test-windows
fi

# The packages from the builds above: the .deb checked with lintian and
# hardening-check, unpacked and run; the installer run under Wine.
echo "== Packages =="
if [ "${RENDALIX_SKIP_WINDOWS:-0}" != 1 ]; then
  scripts/package
  scripts/check-packages
else
  scripts/package --no-windows
  scripts/check-packages --no-windows
fi
