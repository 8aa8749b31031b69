#!/usr/bin/env bash
# Makes the Windows installer (cpack -G NSIS) and runs it silently under wine, as a user
# would from a script: it installs the programs into the 64-bit Program Files, puts a shortcut
# to each in the Start menu and lists its uninstaller in Apps; the installed fociplot draws
# the committed picture; the uninstaller, silent too, takes it all away again.
#   installer.sh BUILD_DIR SOURCE_DIR VERSION
set -euo pipefail
build=$1
source=$2
version=$3
export WINEDEBUG=-all
export LC_ALL=C.UTF-8  # wine finds a file name outside ASCII only through a UTF-8 locale
prefix=${WINEPREFIX:-$HOME/.wine}
# One installation at a time in a prefix: both Windows builds' tests may share it.
if [ -z "${CURVEPLOTS_INSTALLER_LOCKED:-}" ]; then
  mkdir -p "$prefix"
  CURVEPLOTS_INSTALLER_LOCKED=1 exec flock "$prefix/curveplots-installer.lock" "$0" "$@"
fi
work=$(mktemp -d)
folder=$prefix/drive_c/Program\ Files/curveplots
# The uninstaller runs a copy of itself from the temporary folder and returns at once: it is
# done when the folder has gone.
uninstall() {
  [ -f "$folder/Uninstall.exe" ] || return 0
  wine "$folder/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || return 1
  for _ in $(seq 300); do [ -e "$folder" ] || return 0; sleep 0.1; done
  return 1
}
trap 'uninstall; rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$work" && cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
installer=$work/package/curveplots-$version-windows-x86_64.exe
[ -f "$installer" ] || fail "cpack made no $(basename "$installer")"
grep -q 'PE32+ executable.*x86-64' <<<"$(file "$installer")" || fail "the installer is not a 64-bit program"

uninstall  # one left by a test that was killed
wine "$installer" /S </dev/null >/dev/null 2>&1 || fail "the silent installation failed"
for program in bandplot scanplot fociplot; do
  [ -f "$folder/bin/$program.exe" ] || fail "nothing installed at C:\\Program Files\\curveplots\\bin\\$program.exe"
  [ -n "$(find "$prefix/drive_c" -path '*/Start Menu/Programs/curveplots/*' -name "$program.lnk")" ] ||
    fail "no Start-menu shortcut to $program"
done
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\curveplots'
listed=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
grep -q "DisplayName.*curveplots $version" <<<"$listed" || fail "Apps does not list curveplots $version: $listed"
grep -qi 'UninstallString.*C:\\Program Files\\curveplots\\Uninstall.exe' <<<"$listed" || fail "Apps has no uninstaller: $listed"

(cd "$work" && BGI_SNAPSHOT=fociplot.png wine "$folder/bin/fociplot.exe" </dev/null) || fail "the installed fociplot failed"
cmp -s "$work/fociplot.png" "$source/docs/fociplot.png" || fail "the installed fociplot drew a different picture"

uninstall || fail "the uninstaller left the programs behind"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left curveplots listed in Apps"
echo "the installer installs curveplots $version silently, with its shortcuts, and it draws the picture"
