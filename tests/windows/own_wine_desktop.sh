# What a test of Windows programs in windows under wine needs first, sourced by it as
#   . "$(dirname "$0")/own_wine_desktop.sh" NAME "$@"
# A wine prefix of its own, NAME: wine's desktop lives on the X server of the first window, and
# this one goes when the test ends. One test at a time uses it; its wine server ends with the
# test. Then $work, a temporary folder; fail MESSAGE; open_display SIZE; make_prefix; and at
# the end the test's own end_test (where it has one), then the servers go and the folder.
name=$1
shift
export WINEDEBUG=-all
export LC_ALL=C.UTF-8  # wine finds a file name outside ASCII only through a UTF-8 locale
export WINEPREFIX=${XDG_CACHE_HOME:-$HOME/.cache}/curveplots/$name
mkdir -p "$(dirname "$WINEPREFIX")"
# The lock is held by flock itself, not by a descriptor that Xvfb and wine's servers would
# inherit: a server outliving a killed test must not keep every later test waiting.
if [ "${CURVEPLOTS_OWN_WINE_LOCKED:-}" != "$name" ]; then
  CURVEPLOTS_OWN_WINE_LOCKED=$name exec flock --close "$WINEPREFIX.lock" "$0" "$@"
fi
work=$(mktemp -d)
server=""
cleanup() {
  ! declare -F end_test >/dev/null || end_test
  wineserver -k 2>/dev/null || true
  [ -z "$server" ] || kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
# A step that fails outside a check of its own ends the test (set -e): it says which, also
# within a function (-E).
set -E
trap 'echo "FAILED: line $LINENO of ${0##*/}: $BASH_COMMAND (exit $?)" >&2' ERR
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# An X server of SIZE (WIDTHxHEIGHT) in place of the last one, with a wine server of its own:
# wine's desktop stays on the X server its first window opened on.
open_display() {
  wineserver -k 2>/dev/null || true  # also one left by a test that was killed
  [ -z "$server" ] || { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null || true; }
  rm -f "$work/display"
  Xvfb -displayfd 4 -screen 0 "$1x24" -nolisten tcp 4>"$work/display" >/dev/null 2>&1 &
  server=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || fail "Xvfb did not start"
  export DISPLAY=":$(head -1 "$work/display")"
  wineserver -p
}

# The prefix made the first time, and brought up to date (it needs a display).
make_prefix() {
  wineboot --init >"$work/wineboot" 2>&1 || fail "wineboot: $(cat "$work/wineboot")"
}
mkdir -p "$WINEPREFIX"
