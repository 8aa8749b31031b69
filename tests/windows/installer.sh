#!/usr/bin/env bash
# Makes the Windows installer (cpack -G NSIS) and runs it silently under wine, as a user
# would from a script: its licence page is the MIT licence and it carries a version; it
# installs into the 64-bit Program Files the same programs as the zip, byte for byte, puts a
# shortcut to each in the Start menu and a complete, typed entry in Apps; the installed
# fociplot draws the committed picture. While one of the programs runs, neither a silent
# reinstall nor a silent uninstall changes a file, and both fail; once it has ended the
# uninstaller takes everything away again, in the registry too.
#   installer.sh BUILD_DIR SOURCE_DIR VERSION KEEP_RUNNING_EXE
set -euo pipefail
build=$1
source=$2
version=$3
keep_running=$4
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
# shellcheck source=running_fociplot.sh
. "$(dirname "$0")/running_fociplot.sh"
# The uninstaller runs a copy of itself from the temporary folder and returns at once: it is
# done when the folder has gone.
uninstall() {
  [ -f "$folder/Uninstall.exe" ] || return 0
  wine "$folder/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || return 1
  for _ in $(seq 300); do [ -e "$folder" ] || return 0; sleep 0.1; done
  return 1
}
# Run in place (_?=, which takes the rest of the command line as it is: wine joins its
# arguments with spaces), the uninstaller's exit code is its own.
uninstall_in_place() { wine "$folder/Uninstall.exe" /S '_?=C:\Program' 'Files\curveplots' </dev/null >/dev/null 2>&1; }
cleanup() {
  end_fociplot || true
  uninstall || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

(cd "$work" && cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
installer=$work/package/curveplots-$version-windows-x86_64.exe
[ -f "$installer" ] || fail "cpack made no $(basename "$installer")"
grep -q 'PE32+ executable.*x86-64' <<<"$(file "$installer")" || fail "the installer is not a 64-bit program"

# The licence page shows the file the script names: the MIT licence, as LICENSE has it.
licence=$(sed -n 's/^ *!insertmacro MUI_PAGE_LICENSE "\(.*\)"$/\1/p' "$work"/package/_CPack_Packages/*/NSIS/project.nsi)
[ -n "$licence" ] || fail "the installer has no licence page"
grep -q "Permission is hereby granted, free of charge" "$licence" || fail "the licence page shows $licence, not the MIT licence"
cmp -s <(tr -d '\r' <"$licence") "$source/LICENSE" || fail "the licence page's $licence is not LICENSE"
# Its version, as Explorer reads it.
said=$(wrestool -x --raw --type=version "$installer" | strings -el)
for field in ProductVersion FileVersion; do
  grep -A1 -x "$field" <<<"$said" | tail -1 | grep -qx "$version" || fail "the installer's $field is not $version"
done
for field in CompanyName FileDescription; do
  [ -n "$(grep -A1 -x "$field" <<<"$said" | tail -1)" ] || fail "the installer has no $field"
done

uninstall  # one left by a test that was killed
wine "$installer" /S </dev/null >/dev/null 2>&1 || fail "the silent installation failed"
for program in bandplot scanplot fociplot; do
  [ -f "$folder/bin/$program.exe" ] || fail "nothing installed at C:\\Program Files\\curveplots\\bin\\$program.exe"
  [ -n "$(find "$prefix/drive_c" -path '*/Start Menu/Programs/curveplots/*' -name "$program.lnk")" ] ||
    fail "no Start-menu shortcut to $program"
done
[ -f "$folder/README.txt" ] || fail "no README.txt installed"

# The same programs as the zip's, byte for byte.
(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/zip" >/dev/null && cmake -E tar xf zip/*.zip)
for binary in "$folder"/bin/*; do
  cmp -s "$binary" "$work/curveplots-$version-windows-x86_64/bin/$(basename "$binary")" ||
    fail "the installer's $(basename "$binary") is not the zip's"
done

# Apps' entry: each value of its type.
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\curveplots'
listed=$(wine reg query "$key" 2>/dev/null | tr -d '\r')
value() { sed -n "s/^ *$1 *\(REG_[A-Z_]*\) *\(.*\)$/\1 \2/p" <<<"$listed"; }
expect() { [ "$(value "$1")" = "$2" ] || fail "Apps' $1 is '$(value "$1")', not '$2'"; }
expect DisplayName "REG_SZ curveplots"
expect DisplayVersion "REG_SZ $version"
expect DisplayIcon 'REG_SZ C:\Program Files\curveplots\bin\fociplot.exe'
expect InstallLocation 'REG_SZ C:\Program Files\curveplots'
expect UninstallString 'REG_SZ "C:\Program Files\curveplots\Uninstall.exe"'
expect NoModify "REG_DWORD 0x1"
expect NoRepair "REG_DWORD 0x1"
grep -q '^REG_SZ .' <<<"$(value Publisher)" || fail "Apps names no publisher: $listed"
size=$(value EstimatedSize)
[[ $size =~ ^REG_DWORD\ (0x[0-9a-f]+)$ ]] && [ $((BASH_REMATCH[1])) -ge $(($(du -sk "$folder/bin" | cut -f1) / 2)) ] ||
  fail "Apps' EstimatedSize is '$size', not the installation's size in KiB"

(cd "$work" && BGI_SNAPSHOT=fociplot.png wine "$folder/bin/fociplot.exe" </dev/null) || fail "the installed fociplot failed"
cmp -s "$work/fociplot.png" "$source/docs/fociplot.png" || fail "the installed fociplot drew a different picture"

# fociplot running: a silent reinstall and a silent uninstall fail, and change nothing.
keep_fociplot_running
code=0
wine "$installer" /S </dev/null >/dev/null 2>&1 || code=$?
[ "$code" -ne 0 ] || fail "a silent reinstall while fociplot runs reports success"
readme_untouched || fail "a reinstall while fociplot runs replaced files"
code=0
uninstall_in_place || code=$?
[ "$code" -ne 0 ] || fail "a silent uninstall while fociplot runs reports success"
for file in bin/fociplot.exe bin/bandplot.exe README.txt; do
  [ -f "$folder/$file" ] || fail "an uninstall while fociplot runs removed $file"
done
wine reg query "$key" >/dev/null 2>&1 || fail "an uninstall while fociplot runs took curveplots from Apps"
end_fociplot || fail "fociplot was not ended"

# Ended, it goes with everything of ours.
uninstall || fail "the uninstaller left the programs behind"
wine reg query "$key" >/dev/null 2>&1 && fail "the uninstaller left curveplots listed in Apps"
publisher=$(value Publisher)
wine reg query "HKLM\\Software\\${publisher#REG_SZ }" >/dev/null 2>&1 && fail "the uninstaller left HKLM\\Software\\${publisher#REG_SZ }"
[ -z "$(find "$prefix/drive_c" -path '*/Start Menu/Programs/curveplots*')" ] || fail "the uninstaller left the Start-menu folder"
echo "the installer installs curveplots $version silently, with its shortcuts and Apps entry, waits for a running program, and the uninstaller leaves nothing"
