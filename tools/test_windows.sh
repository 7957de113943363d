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
# One Wine server for the whole run: a program started while the last one's
# server is shutting down can fail to start.
wineserver -k 2>/dev/null || true
wineserver -p >/dev/null 2>&1
wineboot -i >/dev/null 2>&1 || true
trap 'wineserver -k 2>/dev/null || true' EXIT

# Runs a test binary under Wine and names it on failure.
run_tests() {
  echo "-- wine $1"
  wine "$1" --gtest_brief=1 || { echo "test_windows: $1 failed" >&2; return 1; }
}

# The zip holds the three programs and the four texts at its top, without a
# folder, so that every C:\KELNO\ path of the README and of the task script
# names a file of the zip (or the log the script writes), and the task script
# keeps its CR LF line ends; the programs need no DLL that Windows itself
# does not have.
check_package() {
  local build=$1 arch=$2 zip
  zip=$(ls "$build"/kelno-*-win*.zip)
  python3 - "$zip" README.md <<'PY'
import re, sys, zipfile
archive = zipfile.ZipFile(sys.argv[1])
names = sorted(archive.namelist())
want = sorted(["kelno.exe", "kelno-view.exe", "kelno-samplebbs.exe", "README.md", "LICENSE",
               "KELNO.CFG.example", "kelno-task.cmd"])
if names != want:
    sys.exit(f"test_windows: {sys.argv[1]} holds {names}, not {want} at its top")
script = archive.read("kelno-task.cmd").decode("ascii")
if script.replace("\r\n", "").count("\n") or not script.endswith("\r\n"):
    sys.exit("test_windows: kelno-task.cmd in the zip has line ends other than CR LF")
unpacked = {n.lower() for n in names} | {"kelno.log"}
for source, text in (("README.md", open(sys.argv[2], encoding="utf-8").read()), ("kelno-task.cmd", script)):
    paths = re.findall(r"C:\\KELNO\\([^\s\"`\\]+)", text)
    if not paths:
        sys.exit(f"test_windows: {source} names no C:\\KELNO\\ path")
    for path in paths:
        if path.lower() not in unpacked:
            sys.exit(f"test_windows: {source} names C:\\KELNO\\{path}, which the zip unpacked there does not hold")
print(f"{sys.argv[1]}: {', '.join(names)}")
PY
  for program in kelno kelno-view kelno-samplebbs; do
    if "$arch-w64-mingw32-objdump" -p "$build/$program.exe" | grep "DLL Name" |
       grep -viE "(KERNEL32|ADVAPI32|USER32|msvcrt)\.dll"; then
      echo "test_windows: $build/$program.exe needs a DLL Windows does not have" >&2
      return 1
    fi
  done
}

for arch in x86_64 i686; do
  case $arch in x86_64) build=build-win64 ;; i686) build=build-win32 ;; esac
  gtest=$(bash tools/build_gtest_windows.sh "$arch")
  echo "== Windows $arch: $build"
  cmake -S . -B "$build" -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-$arch.cmake" \
    -DKELNO_GTEST_ROOT="$gtest" -DCMAKE_BUILD_TYPE=Release -DKELNO_WERROR=ON -DKELNO_TESTS=ON >/dev/null
  cmake --build "$build" -j "$jobs"
  (cd "$build" && cpack -G ZIP >/dev/null)
  check_package "$build" "$arch"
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
# The first program of a Wine session waits for Wine's own services to
# start, longer than the table's hang limit: start them first.
wine build-win64/kelno.exe --version >/dev/null
KELNO_TEST_WINDOWS_PROGRAM=$PWD/build-win64/kelno.exe build/kelno_tests --gtest_brief=1 \
  --gtest_filter='BadInput.*:WindowsDevices.*'

echo "== cross-check: kelno.exe under Wine against build/kelno"
bash tools/cross_check_windows.sh build build-win64/kelno.exe
if wine build-win32/kelno.exe --version >/dev/null 2>&1; then
  bash tools/cross_check_windows.sh build build-win32/kelno.exe
fi
