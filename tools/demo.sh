#!/bin/sh
# The demo: a sample BBS under the build tree, KELNO run on it twice as the
# sysop of an emulated BBS runs it (drive C: mapped to the BBS's directory,
# RA=C:\RA, KELNO.CFG and kelno.dat in the current directory), with two new
# calls between the runs, as an hourly run finds them, then the bulletins on
# the terminal and in one page.
#
#   tools/demo.sh [--no-build] [kelno-samplebbs options]
#
# KELNO_BUILD_DIR names the build directory (default: build). Without
# --no-build it is configured and built first when needed.
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${KELNO_BUILD_DIR:-$repo/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac

if [ "${1:-}" = "--no-build" ]; then
  shift
else
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELNO_TESTS=OFF
  fi
  cmake --build "$build" --target kelno kelno-samplebbs kelno-view -j "$(nproc 2>/dev/null || echo 2)"
fi

kelno=$build/kelno
sample=$build/kelno-samplebbs
view=$build/kelno-view
demo=$build/demo
bbs=$demo/RA
txt=$bbs/TXT

rm -rf "$demo"
mkdir -p "$demo"

echo "== Writing a sample BBS to $demo"
"$sample" "$@" "$demo"

# The new calls come at the board's moment: its --now and --seed, if given.
append_options=""
while [ $# -gt 0 ]; do
  case $1 in
    --now | --seed) [ $# -gt 1 ] && append_options="$append_options $1 $2" && shift ;;
  esac
  shift
done

run_kelno() {
  echo
  echo "== $1: cd $bbs && KELNO_DRIVE_C=$demo RA='C:\\RA' kelno"
  status=0
  (cd "$bbs" && KELNO_DRIVE_C=$demo RA='C:\RA' "$kelno") || status=$?
  echo
  if [ "$status" -ne 0 ]; then
    echo "demo: kelno ended with exit code $status" >&2
    exit "$status"
  fi
}

run_kelno "First run (no kelno.dat yet: every caller in LASTCALL.BBS is taken)"
mkdir -p "$demo/first-run"
cp "$txt/LASTTEN.ans" "$txt/LASTTEN.asc" "$demo/first-run/"
echo "== The last ten callers after the first run"
"$view" "$demo/first-run/LASTTEN.ans"

echo
echo "== Two new calls come in before the next run"
new_callers=""
for _ in 1 2; do
  # shellcheck disable=SC2086
  appended=$("$sample" --append-call $append_options "$demo")
  echo "$appended"
  new_callers="$new_callers${appended#Call of }
"
done

run_kelno "Second run (both new calls join the history)"

# Both calls since the first run are in the list, however close together.
echo "$new_callers" | while IFS= read -r caller; do
  [ -n "$caller" ] || continue
  name=${caller% at *}
  if ! grep -aqF "$name" "$txt/LASTTEN.asc"; then
    echo "demo: the new call of $name is missing from the last ten callers" >&2
    exit 1
  fi
done

echo "== The busiest hours, from TIMELOG.BBS"
"$view" "$txt/HOURS.ans"

bulletins=""
for name in TOPDLK TOPDLF TOPULK TOPULF TOPCALL TOPPOST LASTTEN TOPFILES TOTALS NEWUSERS TOPMONTH; do
  bulletins="$bulletins $txt/$name.ans"
done
echo "== The bulletins after the second run"
# shellcheck disable=SC2086
"$view" $bulletins

all=""
for name in TOPDLK TOPDLF TOPULK TOPULF TOPCALL TOPPOST LASTTEN TOPFILES TOTALS HOURS NEWUSERS TOPMONTH; do
  all="$all $txt/$name.ans $txt/$name.asc"
done
# shellcheck disable=SC2086
"$view" --html "$demo/bulletins.html" $all "$demo/first-run/LASTTEN.ans"

echo
echo "== Files"
echo "  sample BBS (drive C:):  $demo"
echo "  BBS system directory:   $bbs (KELNO.CFG, kelno.dat, CONFIG.RA, users.bbs, ...)"
echo "  bulletins:              $txt"
echo "  first run's last ten:   $demo/first-run"
echo "  all bulletins as HTML:  $demo/bulletins.html"
