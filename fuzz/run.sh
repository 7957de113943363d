#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, ASan + UBSan) in build-fuzz and
# runs each for SECONDS (default 20) from a copy of its seed corpus; the seeds
# in fuzz/corpus are never changed. Fails on any crash, leak, timeout (5 s per
# input) or sanitizer report; the input that caused it is kept under
# build-fuzz/fuzz-artifacts/<target>/. Prints one summary line per target.
#   fuzz/run.sh [SECONDS]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs=$(nproc 2>/dev/null || echo 2)

if ! CXX="${CXX:-clang++}" cmake -S . -B build-fuzz -DKELNO_FUZZ=ON -DKELNO_TESTS=OFF -DKELNO_WERROR=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null || ! cmake --build build-fuzz -j "$jobs" >/dev/null; then
  echo "fuzz: build failed" >&2
  exit 1
fi

# The targets and the longest input each takes, as fuzz/CMakeLists.txt
# lists them.
declare -A max_len=()
targets=()
while read -r name longest; do
  targets+=("$name")
  max_len[$name]=$longest
done <build-fuzz/fuzz/targets.txt
if [ "${#targets[@]}" -eq 0 ]; then
  echo "fuzz: build-fuzz/fuzz/targets.txt names no target" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"

failed=0
for t in "${targets[@]}"; do
  corpus="$work/$t"
  artifacts="build-fuzz/fuzz-artifacts/$t"
  mkdir -p "$corpus" "$artifacts"
  cp fuzz/corpus/"$t"/* "$corpus"/
  log="$work/$t.log"
  start=$(date +%s)
  build-fuzz/fuzz/fuzz_"$t" "$corpus" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
    -max_len="${max_len[$t]}" -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1
  rc=$?
  took=$(( $(date +%s) - start ))
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  units=$(find "$corpus" -type f | wc -l)
  if [ "$rc" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:|FUZZ_CHECK failed' "$log"; then
    failed=1
    why=$(grep -m1 -oE 'ERROR: [A-Za-z]+: [^ ]+( [^ ]+)?|runtime error: .{0,60}|FUZZ_CHECK failed: .{0,80}' "$log")
    artifact=$(grep -m1 -oE "Test unit written to [^ ]+" "$log" | sed 's/Test unit written to //')
    echo "fuzz $t: FAILED after ${took}s (exit $rc) ${why:-} ${artifact:+input: $artifact}"
    tail -40 "$log" | sed "s/^/  $t| /"
  else
    echo "fuzz $t: ok, ${execs:-?} inputs in ${took}s, corpus ${units} units"
  fi
done
exit "$failed"
