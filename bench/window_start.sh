#!/usr/bin/env bash
# How long fociplot's window takes to show against a bare SDL2 window (bench/bare_window.cpp),
# from exec to "bgi: window shown": 9 runs of each, interleaved, on an X server of its own
# (Xvfb, 1920x1080, where fociplot's window is 1280x960 as the bare one) with a window manager
# (openbox). Prints each median and their ratio.
#   bench/window_start.sh BUILD_DIR [RUNS]
set -euo pipefail
build=$1
runs=${2:-9}
program=$build/bin/fociplot
bare=$build/bench/bare_window
for needed in "$program" "$bare"; do
  [ -x "$needed" ] || { echo "window_start: $needed is missing (build the benchmarks of a window build)" >&2; exit 1; }
done
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "window_start: $tool is needed (tools/install-deps)" >&2; exit 1; }
done
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The server on a free display number, which it writes to descriptor 3 once it listens.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=:$(head -1 "$work/display")
unset WAYLAND_DISPLAY
# openbox runs its start command once it takes windows in, well after it names itself the
# manager: a window mapped before then may never be mapped at all.
openbox --sm-disable --startup "xprop -root -f _CURVEPLOTS_MANAGER_READY 32c -set _CURVEPLOTS_MANAGER_READY 1" >/dev/null 2>&1 &
pids+=($!)
until xprop -root _CURVEPLOTS_MANAGER_READY 2>/dev/null | grep -q '= 1'; do sleep 0.05; done

# Milliseconds from exec to the line, the program ended after it.
mkfifo "$work/said"
start_time() {
  local start end line pid
  start=$EPOCHREALTIME
  env BGI_ANNOUNCE=1 BGI_SNAPSHOT= BGI_ADAPTER=vga "$@" </dev/null >/dev/null 2>"$work/said" &
  pid=$!
  while IFS= read -r line; do [ "$line" = "bgi: window shown" ] && break; done <"$work/said"
  end=$EPOCHREALTIME
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$line" = "bgi: window shown" ] || { echo "window_start: $1 never showed its window" >&2; exit 1; }
  echo $(( (${end/./} - ${start/./}) / 1000 ))
}

median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }

start_time "$bare" >/dev/null  # the libraries into the page cache for both
for _ in $(seq "$runs"); do
  start_time "$bare" >>"$work/bare"
  start_time "$program" >>"$work/program"
done
bare_ms=$(median <"$work/bare")
program_ms=$(median <"$work/program")
echo "bare SDL2 window: median $bare_ms ms ($(tr '\n' ' ' <"$work/bare"| sed 's/ $//'))"
echo "fociplot window:  median $program_ms ms ($(tr '\n' ' ' <"$work/program" | sed 's/ $//'))"
awk -v p="$program_ms" -v b="$bare_ms" 'BEGIN { printf "ratio: %.2fx a bare window (median of %d, interleaved)\n", p / b, '"$runs"' }'
