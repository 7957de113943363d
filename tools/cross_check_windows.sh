#!/usr/bin/env bash
# The Windows build against the Linux build: one sample board run by
# build/kelno and by kelno.exe under Wine must give the same bulletins, the
# same kelno.dat and the same exit code, for a first run, a second run after
# new calls, a board with an input missing and a run with --web (whose
# kelno.json and kelno.html must be the same but for the time they were made).
#
#   tools/cross_check_windows.sh LINUX_BUILD_DIR WINDOWS_KELNO_EXE
set -euo pipefail
linux=$(cd "${1:?the Linux build directory}" && pwd)
windows=$(cd "$(dirname "${2:?kelno.exe}")" && pwd)/$(basename "$2")
work=$(mktemp -d "${TMPDIR:-/tmp}/kelno-cross-XXXXXX")
trap 'rm -rf "$work"' EXIT
export WINEDEBUG=-all

# A Linux path as Wine's Windows programs name it (Z: is the Linux root).
windows_path() { printf 'Z:%s' "$1" | tr / '\\'; }

# With $web set, the runs write the web files into the board's www/.
web=''
run_linux() {
  (cd "$1/RA" && KELNO_DRIVE_C=$1 RA='C:\RA' TZ=EST5EDT "$linux/kelno" -q ${web:+--web "$1/www"}) >"$1.out" 2>&1
}
run_windows() {
  (cd "$1/RA" && KELNO_DRIVE_C=$(windows_path "$1") RA='C:\RA' TZ=EST5EDT \
    wine "$windows" -q ${web:+--web "$(windows_path "$1/www")"}) >"$1.out" 2>&1
}
# A web file less the time it was made.
timeless() { sed -e 's/"made":"[^"]*"//' -e 's/Updated [^<]*//' "$1"; }

failed=0
# Runs both boards and compares what they wrote and how they ended.
compare() {
  local label=$1 linux_code=0 windows_code=0
  run_linux "$work/linux" || linux_code=$?
  run_windows "$work/windows" || windows_code=$?
  if [ "$linux_code" != "$windows_code" ]; then
    echo "cross-check: $label: exit code $linux_code on Linux, $windows_code on Windows" >&2
    sed 's/^/  linux:   /' "$work/linux.out" >&2
    sed 's/^/  windows: /' "$work/windows.out" >&2
    failed=1
  fi
  if ! diff -r "$work/linux/RA/TXT" "$work/windows/RA/TXT" >&2; then
    echo "cross-check: $label: the bulletins differ" >&2
    failed=1
  fi
  if [ -e "$work/linux/RA/kelno.dat" ] || [ -e "$work/windows/RA/kelno.dat" ]; then
    if ! cmp "$work/linux/RA/kelno.dat" "$work/windows/RA/kelno.dat" >&2; then
      echo "cross-check: $label: kelno.dat differs" >&2
      failed=1
    fi
  fi
  if [ -n "$web" ]; then
    for file in kelno.json kelno.html; do
      if [ ! -s "$work/linux/www/$file" ] ||
         ! cmp <(timeless "$work/linux/www/$file") <(timeless "$work/windows/www/$file") >&2; then
        echo "cross-check: $label: $file differs or is missing" >&2
        failed=1
      fi
    done
  fi
  local count
  count=$(find "$work/linux/RA/TXT" -type f | wc -l)
  echo "cross-check: $label: exit code $linux_code (Linux) and $windows_code (Windows), $count bulletins${web:+ and the web files} compared"
}

"$linux/kelno-samplebbs" --seed 7 --now 2026-03-14T15:09 "$work/linux" >/dev/null
cp -a "$work/linux" "$work/windows"
compare "first run"

# The tools beside kelno.exe write their output as the Linux ones do: the
# same bytes, LF line ends and all, for the same bulletin and the same help.
tools=$(dirname "$windows")
if [ -f "$tools/kelno-view.exe" ] && [ -f "$tools/kelno-samplebbs.exe" ]; then
  cd "$work/linux/RA/TXT"
  if ! cmp -s <("$linux/kelno-view" TOPCALL.ans) <(wine "$tools/kelno-view.exe" TOPCALL.ans) ||
     ! cmp -s <("$linux/kelno-samplebbs" --help) <(wine "$tools/kelno-samplebbs.exe" --help); then
    echo "cross-check: the tools' output differs between the builds" >&2
    failed=1
  else
    echo "cross-check: kelno-view and kelno-samplebbs write the same bytes"
  fi
  cd - >/dev/null
fi

for minute in 21 34; do
  "$linux/kelno-samplebbs" --append-call --seed 7 --now "2026-03-14T15:$minute" "$work/linux" >/dev/null
done
cp -p "$work/linux/RA/LASTCALL.BBS" "$work/windows/RA/LASTCALL.BBS"
compare "second run, two new calls"

rm -rf "$work/linux" "$work/windows"
"$linux/kelno-samplebbs" --seed 8 --now 2026-03-14T15:09 "$work/linux" >/dev/null
rm "$work/linux/RA/FILES.RA"
cp -a "$work/linux" "$work/windows"
compare "FILES.RA missing"

rm -rf "$work/linux" "$work/windows"
"$linux/kelno-samplebbs" --seed 9 --now 2026-03-14T15:09 "$work/linux" >/dev/null
mkdir "$work/linux/www"
cp -a "$work/linux" "$work/windows"
web=1
compare "with --web"

exit $failed
