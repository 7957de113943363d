#!/usr/bin/env bash
# Builds everything and runs all tests: the release build with warnings as
# errors, then the same tests under AddressSanitizer and UBSan. The tests are
# switched on even in a build directory that was configured without them.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DKELNO_WERROR=ON -DKELNO_TESTS=ON >/dev/null
cmake --build build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKELNO_WERROR=ON -DKELNO_SANITIZE=ON -DKELNO_TESTS=ON >/dev/null
cmake --build build-asan -j "$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")
