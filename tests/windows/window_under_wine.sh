#!/usr/bin/env bash
# The Windows programs in their window under wine, on an X server of the test's own (Xvfb),
# driven by xdotool: the window shows the headless picture at a whole scale in the adapter's
# proportions, a modifier alone does not end the wait, a key does (also one pressed while
# drawing) and so does closing the window, and the program exits 0, also from a folder of any
# name and length.
#   window_under_wine.sh BIN_FOLDER CLOSE_WINDOW_EXE
set -euo pipefail
bin=$1
close_window=$2
export WINEDEBUG=-all
# A wine prefix of its own: wine's desktop lives on the X server of the first window, and this
# one goes when the test ends. One test at a time uses it; its wine server ends with the test.
export WINEPREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/curveplots/wine-window
mkdir -p "$(dirname "$WINEPREFIX")"
# The lock is held by flock itself, not by a descriptor that Xvfb and wine's servers would
# inherit: a server outliving a killed test must not keep every later test waiting.
if [ -z "${CURVEPLOTS_WINE_WINDOW_LOCKED:-}" ]; then
  CURVEPLOTS_WINE_WINDOW_LOCKED=1 exec flock --close "$WINEPREFIX.lock" "$0" "$@"
fi
work=$(mktemp -d)
server=""
program_pid=""
cleanup() {
  [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

Xvfb -displayfd 4 -screen 0 2560x1600x24 -nolisten tcp 4>"$work/display" >/dev/null 2>&1 &
server=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
[ -s "$work/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true  # one left by a test that was killed
wineserver -p
wineboot --init >/dev/null 2>&1  # makes the prefix the first time

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Starts PROGRAM on ADAPTER in its window (from the folder FOLDER, if given); returns once the
# window shows, its X id in $window.
start() {
  local program=$1 adapter=$2 folder=${3:-$bin}
  BGI_ANNOUNCE=1 BGI_SNAPSHOT= BGI_ADAPTER=$adapter wine "$folder/$program.exe" </dev/null >/dev/null 2>"$work/said" &
  program_pid=$!
  within 60 grep -q "bgi: window shown" "$work/said" || fail "$program: the window never showed: $(cat "$work/said")"
  window=$(xdotool search --name "^$program\$" | head -1) || true  # none: told below
  [ -n "$window" ] || fail "$program: no window named $program"
}

# Fails unless the program ends by itself within $1 seconds with exit code 0.
ends_well() {
  within "$1" sh -c "! kill -0 $program_pid 2>/dev/null" || fail "$2: the program did not end"
  local code=0
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" = 0 ] || fail "$2: exit code $code"
}

# The window's content, sampled at the middle of each screen pixel, equals the headless
# picture of the same program and adapter.
shows_headless_picture() {
  local program=$1 adapter=$2 width=$3 height=$4 size
  BGI_SNAPSHOT="$work/headless.png" BGI_ADAPTER=$adapter wine "$bin/$program.exe" </dev/null ||
    fail "$program: the headless run failed"
  size=$(identify -format '%wx%h' "$work/headless.png")
  start "$program" "$adapter"
  read -r shown < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
  [ "$shown" = "${width}x$height" ] || fail "$program on $adapter: the window is $shown, not ${width}x$height"
  # Drawing may still be going on when the window first shows.
  within 30 sh -c "import -window $window '$work/shot.png' && convert '$work/shot.png' -sample '$size!' '$work/sampled.png' &&
                   [ \"\$(compare -metric AE '$work/sampled.png' '$work/headless.png' null: 2>&1)\" = 0 ]" ||
    fail "$program on $adapter: the window does not show the headless picture"
}

# 90% of 2560 x 1600, less the window's frame, holds the VGA screen twice (three times would
# take 1440 rows) and the EGA's 350 rows, 10000 high to 7750 wide, three times (1355 rows).
shows_headless_picture bandplot vga 1280 960
xdotool windowfocus --sync "$window"
# wine passes keys on only a few seconds after its window has the focus: modifiers for four
# seconds, then a key.
for modifier in shift ctrl alt shift ctrl alt shift ctrl; do
  xdotool key "$modifier"
  sleep 0.5
done
kill -0 "$program_pid" 2>/dev/null || fail "a modifier alone ended the wait"
xdotool key a
ends_well 20 "bandplot, a key pressed"

shows_headless_picture scanplot ega 1920 1355
xdotool windowfocus --sync "$window"
xdotool key Return
ends_well 20 "scanplot, a key pressed"

# Closed as its close button closes it.
start scanplot vga
wine "$close_window" scanplot || fail "cannot close the window"
ends_well 20 "scanplot, its window closed"

# The key may come while the curve is still being drawn: it is kept for the wait.
start fociplot vga
xdotool windowfocus --sync "$window"
xdotool key space
ends_well 300 "fociplot, a key pressed while drawing"
# Unpacked into a folder with letters outside any code page and spaces, and into one whose
# path is past 260 characters, a program finds its window module and shows its window.
for place in "$work/Jürgen Ö/Łódź 東京" "$work/long$(printf '/%060d' 1 2 3 4 5)"; do
  mkdir -p "$place"
  cp -r "$bin" "$place/bin"
  start fociplot vga "$place/bin"
  xdotool windowfocus --sync "$window"
  xdotool key space
  ends_well 300 "fociplot from $place (${#place} characters)"
done
echo "the window showed the pictures and ended on a key"
