#!/usr/bin/env bash
# The Windows programs in their window under wine, on an X server of the test's own (Xvfb),
# driven by xdotool: the window shows the headless picture at a whole scale in the adapter's
# proportions, with the program's icon, and says in its title what it shows and that it is
# finished; a modifier alone does not end the wait, nor do the window's own keys (F11 and
# Alt+Enter fill the display and give the window back, Ctrl+F5 writes the screen as the
# headless picture); a key does (also one pressed while drawing) and so does closing the
# window, and the program exits 0. Made smaller, and first shown on a display too small for
# the screen, the window keeps every line. Started with a console of its own, as Explorer
# starts it, a program lets the console go and shows an error in a message box. All of it
# from a folder of any name and length.
#   window_under_wine.sh BIN_FOLDER CLOSE_WINDOW_EXE
set -euo pipefail
bin=$1
close_window=$2
program_pid=""
end_test() { [ -z "$program_pid" ] || kill "$program_pid" 2>/dev/null || true; }
# shellcheck source=own_wine_desktop.sh
. "$(dirname "$0")/own_wine_desktop.sh" wine-window "$@"
open_display 2560x1600
make_prefix

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local seconds=$1
  shift
  for _ in $(seq $((seconds * 10))); do "$@" && return 0; sleep 0.1; done
  return 1
}

# Starts PROGRAM on ADAPTER in its window, in $work (from the folder FOLDER, if given);
# returns once the window shows, its X id in $window.
start() {
  local program=$1 adapter=$2 folder=${3:-$bin}
  (cd "$work" && BGI_ANNOUNCE=1 BGI_SNAPSHOT= BGI_PACE=${pace:-instant} BGI_ADAPTER=$adapter exec wine "$folder/$program.exe" </dev/null >/dev/null 2>"$work/said") &
  program_pid=$!
  within 60 grep -q "bgi: window shown" "$work/said" || fail "$program: the window never showed: $(cat "$work/said")"
  window=$(xdotool search --name "^$program - " | head -1)
  [ -n "$window" ] || fail "$program: no window titled $program - ..."
}

# The window's size as X has it.
geometry() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p'; }

# Fails unless the window's size becomes $1 within a few seconds.
becomes() {
  within 10 sh -c "[ \"\$(xdotool getwindowgeometry $window | sed -n 's/.*Geometry: //p')\" = $1 ]" ||
    fail "$2: the window is $(geometry), not $1"
}

# Whether the program has said "bgi: screen written to ..." (Ctrl+F5) $1 times, within $2 seconds.
screens_written() {
  within "$2" sh -c '[ "$(tr -d "\r" <"$1" | grep -c "^bgi: screen written to ")" -ge "$2" ]' sh "$work/said" "$1"
}

# Fails unless the program took every key typed so far and still waits: Ctrl+F5, taken after
# them, writes the screen (the ${written}th time) and says so. $1 says what came before.
still_waits() {
  written=$((written + 1))
  xdotool key ctrl+F5
  screens_written "$written" 20 || fail "$1 ended the wait: $(cat "$work/said")"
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
  [ "$(geometry)" = "${width}x$height" ] || fail "$program on $adapter: the window is $(geometry), not ${width}x$height"
  # Drawing may still be going on when the window first shows.
  within 30 sampled_shot_is "$size" "$work/headless.png" || fail "$program on $adapter: the window does not show the headless picture"
}

# Whether the window's content, sampled down to SIZE, is the picture PNG.
sampled_shot_is() {
  import -window "$window" "$work/shot.png" && convert "$work/shot.png" -sample "$1!" "$work/sampled.png" &&
    [ "$(compare -metric AE "$work/sampled.png" "$2" null: 2>&1)" = 0 ]
}

# How many columns and how many rows of the picture are over a third the frame's grey.
frame_lines() {
  local picture=$1 size
  for size in "$(identify -format %w "$picture")x1!" "1x$(identify -format %h "$picture")!"; do
    convert "$picture" -fill white +opaque '#AAAAAA' -fill black -opaque '#AAAAAA' -negate -colorspace gray -scale "$size" \
            -compress none pgm:- | tail -n +4 | tr ' ' '\n' | awk '$1 > 85' | wc -l
  done | paste -sd ' '
}

# Whether the window shows the same lines of the frame as the picture PNG.
shows_the_frame_of() {
  import -window "$window" "$work/small.png" && [ "$(frame_lines "$work/small.png")" = "$(frame_lines "$1")" ]
}

# 90% of 2560 x 1600 holds the VGA screen three times (1440 rows), and with the window's frame
# the whole display does, as in the SDL window; and the EGA's 350 rows, 10000 high to 7750
# wide, three times (1355 rows).
shows_headless_picture fociplot vga 1920 1440
title="fociplot - vga 640x480 - finished: press any key"
within 10 sh -c "[ \"\$(xdotool getwindowname $window)\" = '$title' ]" ||
  fail "fociplot: the title is '$(xdotool getwindowname "$window")', not '$title'"
# The program's icon (its picture: magenta ovals) on the window, as wine gives it to X.
xprop -notype -id "$window" 32c _NET_WM_ICON | tr -d ' ' | cut -d= -f2 | tr ',' '\n' | tail -n +3 |
  awk '{ r = int($1 / 65536) % 256; g = int($1 / 256) % 256; b = $1 % 256; if (r > g + 60 && b > g + 60) found = 1 }
       END { exit !found }' || fail "fociplot: the window does not show the program's icon"
xdotool windowfocus --sync "$window"
# wine passes keys on only a while after its window has the focus: Ctrl+F5 until one is taken.
written=1
for _ in $(seq 30); do
  xdotool key ctrl+F5
  screens_written 1 1 && break
done
screens_written 1 10 || fail "Ctrl+F5: $(cat "$work/said")"
# Into curveplots in the Pictures folder, said on stderr and in the title.
pattern='^bgi: screen written to (C:\\users\\[^\\]+\\Pictures\\curveplots\\fociplot-vga-[0-9]+\.png)$'
shots() { tr -d '\r' <"$work/said" | sed -En "s/$pattern/\1/p"; }
shot=$(shots | tail -1)
[ -n "$shot" ] || fail "Ctrl+F5: $(cat "$work/said")"
titled() { [ "$(xdotool getwindowname "$window")" = "$1" ]; }
within 10 titled "fociplot - vga 640x480 - screen written to $shot" ||
  fail "Ctrl+F5: the title is '$(xdotool getwindowname "$window")'"
cmp -s "$(winepath -u "$shot")" "$work/headless.png" || fail "Ctrl+F5 did not write the headless picture"
for modifier in shift ctrl alt; do xdotool key "$modifier"; done
still_waits "a modifier alone"
for toggle in F11 alt+Return; do
  xdotool key "$toggle"
  becomes 2560x1600 "fociplot, $toggle"
  xdotool key "$toggle"
  becomes 1920x1440 "fociplot, $toggle again"
  still_waits "$toggle"
done
shots | while read -r written_shot; do rm -f "$(winepath -u "$written_shot")"; done
# Below a whole scale no line drops out: the frame's three upright and three level lines (grey,
# each over a third of the picture) are all there at 400 x 300, as in the headless picture.
xdotool windowsize "$window" 400 300
becomes 400x300 "fociplot, made smaller"
within 10 shows_the_frame_of "$work/headless.png" ||
  fail "fociplot at 400 x 300: $(frame_lines "$work/small.png") of the frame's lines show, not $(frame_lines "$work/headless.png")"
xdotool key a
ends_well 20 "fociplot, a key pressed"

shows_headless_picture scanplot ega 1920 1355
xdotool windowfocus --sync "$window"
xdotool key Return
ends_well 20 "scanplot, a key pressed"

# At a pace, Pause stops the drawing and End finishes it; neither ends the wait.
pace=60s start scanplot vga
xdotool windowfocus --sync "$window"
for modifier in shift ctrl shift ctrl shift ctrl shift ctrl; do  # wine's few seconds before keys
  xdotool key "$modifier"
  sleep 0.5
done
xdotool key Pause
within 10 sh -c "xdotool getwindowname $window | grep -q '^scanplot - vga 640x480 - drawing rows [0-9]*% (paused)\$'" ||
  fail "Pause: the title is '$(xdotool getwindowname "$window")'"
xdotool key End
within 10 titled "scanplot - vga 640x480 - finished: press any key" || fail "End: the title is '$(xdotool getwindowname "$window")'"
xdotool key Pause
sleep 1
kill -0 "$program_pid" 2>/dev/null || fail "the pace's keys ended the wait"
xdotool key a
ends_well 20 "scanplot at a pace, a key pressed"

# Closed as its close button closes it.
start scanplot vga
wine "$close_window" scanplot >/dev/null || fail "cannot close the window"
ends_well 20 "scanplot, its window closed"

# The key may come while the curve is still being drawn: it is kept for the wait.
start bandplot vga
xdotool windowfocus --sync "$window"
xdotool key space
ends_well 300 "bandplot, a key pressed while drawing"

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

# Copied with the window's DLL alone into a folder of no other name, beside it.
mkdir -p "$work/copied"
cp "$bin/fociplot.exe" "$bin/curveplots-window.dll" "$work/copied/"
start fociplot vga "$work/copied"
xdotool windowfocus --sync "$window"
xdotool key space
ends_well 300 "fociplot copied beside its DLL"

# As Explorer starts it: in a console of its own (wine's, a window titled with the program's
# path), which goes; the error shows in a message box captioned with the program's name.
(cd "$work" && BGI_ADAPTER=bogus exec wine start /wait /unix "$bin/fociplot.exe" </dev/null >/dev/null 2>&1) &
program_pid=$!
within 30 sh -c "xdotool search --name '^fociplot\$' >/dev/null" || fail "double-clicked: no message box"
within 10 sh -c "! xdotool search --name 'fociplot\.exe\$' >/dev/null" || fail "double-clicked: the console stayed"
said=$(wine "$close_window" fociplot | tr -d '\r') || fail "double-clicked: cannot close the message box"
grep -q "^fociplot: BGI_ADAPTER: unknown adapter 'bogus'" <<<"$said" || fail "double-clicked: the message box says '$said'"
code=0
within 20 sh -c "! kill -0 $program_pid 2>/dev/null" || fail "double-clicked: the program did not end"
wait "$program_pid" || code=$?
program_pid=""
[ "$code" = 1 ] || fail "double-clicked: exit code $code after the error"

# The same desktop gives the same first window as the SDL one: no whole scale within 90% of
# 1100 x 820, and scale 1, frame and all, within the whole of it.
open_display 1100x820
start fociplot ibm8514
[ "$(geometry)" = 1024x768 ] || fail "fociplot on ibm8514 on 1100 x 820: the window is $(geometry), not 1024x768"
wine "$close_window" fociplot >/dev/null || fail "cannot close the window"
ends_well 20 "fociplot on 1100 x 820, its window closed"

# On a display too small for the screen at scale 1, the first window fits it, frame and all
# (its title bar above the inside, which X shows), in the adapter's proportions, every line
# of the frame there.
open_display 600x400
BGI_SNAPSHOT="$work/headless.png" BGI_ADAPTER=vga wine "$bin/fociplot.exe" </dev/null || fail "fociplot: the headless run failed"
start fociplot vga
read -r x y < <(xdotool getwindowgeometry "$window" | sed -n 's/.*Position: \([0-9]*\),\([0-9]*\).*/\1 \2/p')
IFS=x read -r width height < <(geometry)
[ "$x" -gt 0 ] && [ "$y" -ge 20 ] && [ $((x + width)) -lt 600 ] && [ $((y + height)) -lt 400 ] ||
  fail "fociplot on 600 x 400: the window's inside is ${width}x$height at $x,$y, not within the display with its frame"
[ $((width * 3 - height * 4)) -ge -4 ] && [ $((width * 3 - height * 4)) -le 4 ] ||
  fail "fociplot on 600 x 400: the window's inside ${width}x$height is not 4:3"
within 30 shows_the_frame_of "$work/headless.png" ||
  fail "fociplot on 600 x 400: $(frame_lines "$work/small.png") of the frame's lines show"
wine "$close_window" fociplot >/dev/null || fail "cannot close the window"
ends_well 20 "fociplot on 600 x 400, its window closed"
echo "the window showed the pictures and ended on a key, also from a folder of any name and length; double-clicked, an error showed in a box"
