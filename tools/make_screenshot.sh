#!/bin/sh
# The picture of the bulletins in the README, doc/bulletins.png: the demo's
# sample BBS, three of its bulletins as kelno-view's HTML page, drawn by
# headless Chromium.
#
#   tools/make_screenshot.sh [--no-build] [OUT.png]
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

profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
sandbox=""
[ "$(id -u)" = 0 ] && sandbox="--no-sandbox"
# The window holds the three bulletins, 80 columns wide, and nothing else.
# shellcheck disable=SC2086
"$browser" --headless --disable-gpu --no-first-run --disable-background-networking \
  --disable-component-update --disable-sync --user-data-dir="$profile" $sandbox \
  --hide-scrollbars --force-device-scale-factor=1 --window-size=${KELNO_SHOT_SIZE:-808,988} \
  --screenshot="$out" "file://$page" >/dev/null 2>&1
[ -s "$out" ] || { echo "make_screenshot: no picture was written" >&2; exit 1; }
echo "make_screenshot: wrote $out"
