#!/bin/sh
# The pictures in the README, drawn by headless Chromium from the demo's
# sample BBS: doc/bulletins.png, three of its bulletins (Busiest Hours the
# third) as kelno-view's HTML page, and doc/kelno-web.png, the top of the kelno.html a run with --web
# writes for it (its first lists, 1000 pixels wide).
#
#   tools/make_screenshot.sh [--no-build] [OUT.png [WEB.png]]
#
# KELNO_BUILD_DIR names the build directory (default: build), as for
# tools/demo.sh; CHROMIUM names the browser (default: chromium).
set -eu

repo=$(cd "$(dirname "$0")/.." && pwd)
build=${KELNO_BUILD_DIR:-$repo/build}
case $build in /*) ;; *) build=$(pwd)/$build ;; esac
export KELNO_BUILD_DIR="$build"

demo_args=""
if [ "${1:-}" = "--no-build" ]; then
  demo_args="--no-build"
  shift
fi
out=${1:-$repo/doc/bulletins.png}
case $out in /*) ;; *) out=$(pwd)/$out ;; esac
web_out=${2:-$repo/doc/kelno-web.png}
case $web_out in /*) ;; *) web_out=$(pwd)/$web_out ;; esac

browser=${CHROMIUM:-chromium}
if ! command -v "$browser" >/dev/null; then
  echo "make_screenshot: $browser not found (Debian: apt-get install -y chromium)" >&2
  exit 1
fi

# A fixed seed, so the picture shows the same made-up board every time.
# shellcheck disable=SC2086
sh "$repo/tools/demo.sh" $demo_args --seed 1 >/dev/null

txt=$build/demo/RA/TXT
page=$build/demo/screenshot.html
"$build/kelno-view" --html "$page" "$txt/TOPCALL.ans" "$txt/LASTTEN.ans" "$txt/HOURS.ans" >/dev/null
# The board's own page: one more run over the demo board, with --web.
www=$build/demo/www
mkdir -p "$www"
(cd "$build/demo/RA" && KELNO_DRIVE_C=$build/demo RA='C:\RA' "$build/kelno" -q --web "$www")

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=""
[ "$(id -u)" = 0 ] && sandbox="--no-sandbox"
# shot SIZE OUT URL: one picture of a page, in a window of SIZE.
shot() {
  rm -f "$2"
  # shellcheck disable=SC2086
  "$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
    --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox \
    --hide-scrollbars --force-device-scale-factor=1 --window-size="$1" \
    --screenshot="$2" "$3" >/dev/null 2>&1
  [ -s "$2" ] || { echo "make_screenshot: no picture was written to $2" >&2; exit 1; }
  echo "make_screenshot: wrote $2"
}
# The window holds the three bulletins, 80 columns wide, and nothing else.
shot "${KELNO_SHOT_SIZE:-808,936}" "$out" "file://$page"
# The heading and the first lists of the board's page.
shot "${KELNO_WEB_SHOT_SIZE:-1000,1400}" "$web_out" "file://$www/kelno.html"
