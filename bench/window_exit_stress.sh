#!/usr/bin/env bash
# A finished window closed at once, RUNS times (200 unless given), while two busy loops hold
# the two cores the test runs on: each run must end with exit code 0 and nothing on stderr but
# the announce line (the window test AFinishedWindowClosedAtOnceEndsWellSayingNothing). Long,
# hence not one of the tests CI runs; prints how many runs failed.
#   bench/window_exit_stress.sh BUILD_FOLDER [RUNS] [CORES]
set -euo pipefail
build=$1
runs=${2:-200}
cores=${3:-0,1}
busy=()
trap 'kill "${busy[@]}" 2>/dev/null || true' EXIT
for core in ${cores//,/ }; do
  taskset -c "$core" sh -c 'while :; do :; done' &
  busy+=($!)
done
log=$(mktemp)
status=0
taskset -c "$cores" "$build/tests/window_test" --gtest_filter=InAWindow.AFinishedWindowClosedAtOnceEndsWellSayingNothing \
  --gtest_repeat="$runs" --gtest_brief=1 >"$log" 2>&1 || status=$?
failed=$(grep -c '^\[  FAILED  \] InAWindow' "$log" || true)
grep -A8 '^\[ RUN\|Failure' "$log" | head -40 || true
rm -f "$log"
echo "$runs runs on cores $cores beside two busy loops: $failed failed"
[ "$status" = 0 ]
