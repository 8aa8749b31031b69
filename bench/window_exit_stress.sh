#!/usr/bin/env bash
# A finished window closed at once, RUNS times (200 unless given), while two busy loops hold
# the two cores the test runs on: each run must end with exit code 0 and nothing on stderr but
# the announce line. For a native build, the window test
# AFinishedWindowClosedAtOnceEndsWellSayingNothing; for a Windows build (ci-windows), scanplot.exe
# under wine on an X server of its own, closed as its close button does. Long, hence not one of
# the tests CI runs; prints how many runs failed.
#   bench/window_exit_stress.sh BUILD_FOLDER [RUNS] [CORES]
set -euo pipefail
build=$1
runs=${2:-200}
cores=${3:-0,1}
busy=()
work=$(mktemp -d)
server=""
cleanup() {
  kill "${busy[@]}" 2>/dev/null || true
  if [ -n "$server" ]; then
    wineserver -k 2>/dev/null || true
    kill "$server" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT
for core in ${cores//,/ }; do
  taskset -c "$core" sh -c 'while :; do :; done' &
  busy+=($!)
done

if [ -f "$build/bin/scanplot.exe" ]; then
  export WINEDEBUG=-all WINEPREFIX=${WINEPREFIX:-/tmp/wine-exit-stress}
  Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$work/display" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  export DISPLAY=":$(head -1 "$work/display")"
  wineboot --init >/dev/null 2>&1
  failed=0
  for run in $(seq "$runs"); do
    (BGI_ANNOUNCE=1 BGI_SNAPSHOT= exec taskset -c "$cores" wine "$build/bin/scanplot.exe" </dev/null >/dev/null 2>"$work/said") &
    program=$!
    for _ in $(seq 600); do xdotool search --name '^scanplot - .* - finished' >/dev/null 2>&1 && break; sleep 0.05; done
    wine "$build/tests/close_window.exe" scanplot >/dev/null 2>&1 || true
    code=0
    wait "$program" || code=$?
    said=$(tr -d '\r' <"$work/said")
    if [ "$code" != 0 ] || [ "$said" != "bgi: window shown" ]; then
      failed=$((failed + 1))
      echo "run $run: exit code $code, stderr: $said"
    fi
  done
  echo "$runs runs under wine on cores $cores beside two busy loops: $failed failed"
  [ "$failed" = 0 ]
  exit
fi

log=$(mktemp)
status=0
taskset -c "$cores" "$build/tests/window_test" --gtest_filter=InAWindow.AFinishedWindowClosedAtOnceEndsWellSayingNothing \
  --gtest_repeat="$runs" --gtest_brief=1 >"$log" 2>&1 || status=$?
failed=$(grep -c '^\[  FAILED  \] InAWindow' "$log" || true)
grep -A8 '^\[ RUN\|Failure' "$log" | head -40 || true
rm -f "$log"
echo "$runs runs on cores $cores beside two busy loops: $failed failed"
[ "$status" = 0 ]
