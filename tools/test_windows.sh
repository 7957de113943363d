#!/usr/bin/env bash
# The Windows builds and their tests, on Linux: the 64-bit and the 32-bit
# programs cross-built with MinGW-w64 (warnings as errors) with their zips,
# their unit tests run under Wine, then the bad-input table run against
# kelno.exe and the cross-check of kelno.exe against the Linux build (which
# tools/test.sh built in build/). A 32-bit build whose programs this Wine
# cannot start is built and packaged only, and said so.
#
# Needs g++-mingw-w64-x86-64-posix, g++-mingw-w64-i686-posix, googletest
# (the sources) and wine (wine64); .ci/run installs them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
export WINEDEBUG=-all
# Wine's own settings and drive C: stay inside the build tree.
export WINEPREFIX=${WINEPREFIX:-$PWD/build-wine}
mkdir -p "$WINEPREFIX"

# Runs a test binary under Wine and names it on failure.
run_tests() {
  echo "-- wine $1"
  wine "$1" --gtest_brief=1 || { echo "test_windows: $1 failed" >&2; return 1; }
}

for arch in x86_64 i686; do
  case $arch in x86_64) build=build-win64 ;; i686) build=build-win32 ;; esac
  gtest=$(bash tools/build_gtest_windows.sh "$arch")
  echo "== Windows $arch: $build"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake" \
    -DKELNO_GTEST_ROOT="$gtest" -DCMAKE_BUILD_TYPE=Release -DKELNO_WERROR=ON -DKELNO_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs"
  (cd "$build" && cpack -G ZIP >/dev/null)
  ls "$build"/kelno-*-win*.zip
  if wine "$build/kelno.exe" --version >/dev/null 2>&1; then
    run_tests "$build/kelno_tests.exe"
    run_tests "$build/tools/kelno_samplebbs_tests.exe"
    run_tests "$build/tools/kelno_view_tests.exe"
  else
    echo "!!! this Wine cannot run $arch programs: the $build tests were built, NOT run !!!"
  fi
done

echo "== the bad-input table against kelno.exe under Wine"
[ -x build/kelno_tests ] || { echo "test_windows: build/kelno_tests is missing: run tools/test.sh first" >&2; exit 1; }
KELNO_TEST_WINDOWS_PROGRAM=$PWD/build-win64/kelno.exe build/kelno_tests --gtest_brief=1 \
  --gtest_filter='BadInput.*:WindowsDevices.*'

echo "== cross-check: kelno.exe under Wine against build/kelno"
bash tools/cross_check_windows.sh build build-win64/kelno.exe
