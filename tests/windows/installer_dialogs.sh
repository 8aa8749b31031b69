#!/usr/bin/env bash
# The Windows installer and uninstaller as a user clicks through them under wine, on an X
# server of the test's own (Xvfb): the licence page shows the MIT licence; with fociplot
# running, the installer, and then the uninstaller, ask for it to be closed and wait, changing
# nothing, and once it has ended and Retry is chosen they go on to the end.
#   installer_dialogs.sh BUILD_DIR SOURCE_DIR VERSION DIALOG_EXE KEEP_RUNNING_EXE
set -euo pipefail
build=$1
source=$2
version=$3
dialog=$4
keep_running=$5
end_test() { end_fociplot || true; }
# shellcheck source=own_wine_desktop.sh
. "$(dirname "$0")/own_wine_desktop.sh" wine-installer "$@"
# shellcheck source=running_fociplot.sh
. "$(dirname "$0")/running_fociplot.sh"
folder=$WINEPREFIX/drive_c/Program\ Files/curveplots
open_display 1280x1024
make_prefix
rm -rf "$folder"  # left by a test that was killed

(cd "$work" && cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
installer=$work/package/curveplots-$version-windows-x86_64.exe
[ -f "$installer" ] || fail "cpack made no $(basename "$installer")"

# What the window titled $1... with the button $2 says, once it shows (in at most a minute).
shows() {
  local _
  for _ in $(seq 300); do
    wine "$dialog" "$1" "$2" </dev/null 2>/dev/null | tr -d '\r' && return 0
    sleep 0.2
  done
  fail "no window titled $1... with a button $2"
}

# Presses the button $2 of the window titled $1..., and waits for the button $3 to show:
# pressed again where the press came before its page was ready (the page it leaves has no $3).
press() {
  local _ __
  for _ in $(seq 10); do
    wine "$dialog" --click "$1" "$2" </dev/null >/dev/null 2>&1 || true
    for __ in $(seq 25); do
      wine "$dialog" "$1" "$3" </dev/null >/dev/null 2>&1 && return 0
      sleep 0.2
    done
  done
  fail "$1... $2 leads to no button $3"
}

# The $1 (titled $2...) asks for the running fociplot to be closed, having changed nothing;
# fociplot ends, Retry is chosen, and the $1 goes on to the button $3.
asks_to_close_fociplot() {
  said=$(shows "$2" Retry)
  grep -q "^fociplot is running. Close it, then choose Retry.$" <<<"$said" || fail "the $1 says: $said"
  [ -f "$folder/bin/fociplot.exe" ] && readme_untouched || fail "the $1 changed files while fociplot ran"
  end_fociplot || fail "fociplot was not ended"
  press "$2" Retry "$3"
}

# Installed, then again over a running fociplot.
wine "$installer" /S </dev/null >/dev/null 2>&1 || fail "the silent installation failed"
keep_fociplot_running
wine "$installer" </dev/null >/dev/null 2>&1 7>&- &
setup=$!
page=$(shows "curveplots Setup" "Next >")
grep -q "Welcome to curveplots Setup" <<<"$page" || fail "the first page is not the welcome: $page"
press "curveplots Setup" "Next >" "I Agree"
page=$(shows "curveplots Setup" "I Agree")
licence=$(sed -n '/^MIT License$/,/^SOFTWARE\.$/p' <<<"$page")
[ "$licence" = "$(cat "$source/LICENSE")" ] || fail "the licence page does not show LICENSE: $page"
press "curveplots Setup" "I Agree" "Next >"
press "curveplots Setup" "Next >" Install
press "curveplots Setup" Install Retry
asks_to_close_fociplot installer "curveplots Setup" Finish
wine "$dialog" --click "curveplots Setup" Finish </dev/null >/dev/null
wait "$setup" || fail "the installer, told to retry, failed"
! readme_untouched || fail "the installer, told to retry, replaced nothing"

# The uninstaller runs a copy of itself from the temporary folder: it has ended when the
# folder has gone.
keep_fociplot_running
wine "$folder/Uninstall.exe" </dev/null >/dev/null 2>&1 7>&-
press "curveplots Uninstall" Uninstall Retry
asks_to_close_fociplot uninstaller "curveplots Uninstall" Close
wine "$dialog" --click "curveplots Uninstall" Close </dev/null >/dev/null
for _ in $(seq 300); do [ -e "$folder" ] || break; sleep 0.1; done
[ ! -e "$folder" ] || fail "the uninstaller, told to retry, left $(ls "$folder")"
echo "the installer shows the licence; it and the uninstaller wait for a running fociplot to be closed"
