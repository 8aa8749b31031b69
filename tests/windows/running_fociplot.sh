# An installed fociplot kept running, as a user's open program, for a test of the installer
# to source: keep_fociplot_running starts it (through KEEP_RUNNING_EXE, $keep_running) from
# $folder, the installation, and marks $folder/README.txt with an old time, for the test to
# see whether files were replaced; end_fociplot ends it (and fails where it does not end), as
# the test's end is to do too.
held=""
keep_fociplot_running() {
  rm -f "$work/hold" "$work/held"
  mkfifo "$work/hold"
  wine "$keep_running" 'C:\Program Files\curveplots\bin\fociplot.exe' <"$work/hold" >"$work/held" 2>&1 &
  held=$!
  # It runs until descriptor 7 is closed, in every process that holds it: a program the test
  # starts meanwhile in the background is to be started without it (7>&-).
  exec 7>"$work/hold"
  for _ in $(seq 300); do grep -q running "$work/held" && break; kill -0 "$held" 2>/dev/null || break; sleep 0.1; done
  grep -q running "$work/held" || fail "fociplot could not be kept running: $(cat "$work/held")"
  touch -d 2001-01-01 "$folder/README.txt"
}
end_fociplot() {
  [ -n "$held" ] || return 0
  exec 7>&-
  local ended=0
  wait "$held" || ended=$?
  held=""
  return "$ended"
}
# Whether $folder/README.txt is as keep_fociplot_running left it.
readme_untouched() { [ "$(stat -c %Y "$folder/README.txt")" = "$(date -d 2001-01-01 +%s)" ]; }
