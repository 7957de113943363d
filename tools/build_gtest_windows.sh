#!/usr/bin/env bash
# GoogleTest for the Windows builds: Debian's googletest sources built by the
# MinGW-w64 cross compiler and installed under build-gtest/<arch>, which the
# toolchain files find through KELNO_GTEST_ROOT. Usage:
#   tools/build_gtest_windows.sh x86_64|i686     (prints the install prefix)
set -euo pipefail
cd "$(dirname "$0")/.."
arch=${1:?x86_64 or i686}
source=/usr/src/googletest
prefix=$PWD/build-gtest/$arch
if [ -f "$prefix/lib/libgtest.a" ] && [ -f "$prefix/lib/libgtest_main.a" ]; then
  echo "$prefix"
  exit 0
fi
[ -f "$source/CMakeLists.txt" ] || { echo "build_gtest_windows: $source is missing (Debian package googletest)" >&2; exit 1; }
work=build-gtest/$arch-build
rm -rf "$work"
cmake -S "$source" -B "$work" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_GMOCK=OFF >/dev/null
cmake --build "$work" -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
cmake --install "$work" >/dev/null
echo "$prefix"
