#!/usr/bin/env bash
# Packs a Windows build as its zip, then checks what is inside: the programs and the
# window module, 64-bit Windows binaries that import only the system's DLLs (the window's
# drawing ones for the module alone), each program with its icon, a manifest for per-monitor
# pixels and long paths and, as the module, a version that names it; a README.txt for Windows
# users that names every setting and key the programs' help does; the pictures, the licence;
# and that a fociplot unpacked from it draws the committed picture under wine and answers /?
# with its help.
#   zip_package.sh BUILD_DIR SOURCE_DIR OBJDUMP VERSION
set -euo pipefail
build=$1
source=$2
objdump=$3
version=$4
export WINEDEBUG=-all
export LC_ALL=C.UTF-8  # wine finds a file name outside ASCII only through a UTF-8 locale
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

name=curveplots-$version-windows-x86_64
(cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
zip=$work/package/$name.zip
[ -f "$zip" ] || fail "cpack made no $name.zip"
(cd "$work" && cmake -E tar xf "$zip")
top=$work/$name
mapfile -t programs <"$build/programs.txt"
expected=(bin/curveplots-window.dll README.txt LICENSE.txt changelog.txt)
for program in "${programs[@]}"; do expected+=("bin/$program.exe" "docs/$program.png"); done
for file in "${expected[@]}"; do
  [ -f "$top/$file" ] || fail "the zip holds no $file"
done

# Its texts as Windows reads them: every line ends in CR LF; the README's lines are short.
for file in README.txt LICENSE.txt changelog.txt; do
  [ "$(grep -c $'\r$' "$top/$file")" = "$(wc -l <"$top/$file")" ] || fail "$file has lines that do not end in CR LF"
done
grep -q "Copyright (c) 2026 the curveplots maintainers" "$top/LICENSE.txt" || fail "LICENSE.txt is not the licence"
grep -q "^curveplots ($version)" "$top/changelog.txt" || fail "changelog.txt does not begin with version $version"
readme=$(tr -d '\r' <"$top/README.txt")
long=$(awk 'length > 72' <<<"$readme")
[ -z "$long" ] || fail "README.txt has lines longer than 72 characters: $long"
! grep -q '](\|```\|^#' <<<"$readme" || fail "README.txt is Markdown"

# The help, as /? gives it too, and every setting and key it names in the README.
help=$(cd "$work" && wine "$top/bin/fociplot.exe" --help </dev/null | tr -d '\r') || fail "fociplot --help failed"
asked=$(cd "$work" && wine "$top/bin/fociplot.exe" '/?' </dev/null | tr -d '\r') || fail "fociplot /? failed"
[ "$asked" = "$help" ] || fail "fociplot /? does not print the help: $asked"
named=$(sed -n 's/^  \([A-Z_]*\)=.*/\1/p' <<<"$help")
named+=$'\n'$(sed -n '/^Keys in the window:/,$p' <<<"$help" | sed -n 's/^  \(.*[^ ]\)  .*/\1/p' | sed 's/ alone$//; s/, /\n/g')
[ -n "$named" ] || fail "fociplot --help names no setting: $help"
while read -r word; do
  grep -qF -- "$word" <<<"$readme" || fail "README.txt does not name $word, which the help does"
done <<<"$named"

# Only the system's DLLs, named as the linker wrote them.
imports_only() {
  local binary=$1
  shift
  "$objdump" -f "$binary" | grep -q 'file format pei-x86-64' || fail "$binary is not a 64-bit Windows binary"
  local dll
  while read -r dll; do
    printf '%s\n' "$@" | grep -qix "$dll" || fail "$(basename "$binary") imports $dll"
  done < <("$objdump" -p "$binary" | sed -n 's/^\tDLL Name: //p')
}
for program in "${programs[@]}"; do imports_only "$top/bin/$program.exe" KERNEL32.dll msvcrt.dll; done
imports_only "$top/bin/curveplots-window.dll" KERNEL32.dll msvcrt.dll USER32.dll GDI32.dll

# The resources as Explorer and the system's loader read them (wrestool: icoutils).
for program in "${programs[@]}"; do
  exe=$top/bin/$program.exe
  wrestool -x --type=group_icon "$exe" >"$work/$program.ico" 2>/dev/null && [ -s "$work/$program.ico" ] ||
    fail "$program.exe has no icon"
  sizes=$(identify -format '%w\n' "$work/$program.ico" | sort -n | tr '\n' ' ')
  [ "$sizes" = "16 24 32 48 64 96 128 256 " ] || fail "$program.exe's icon has the sizes $sizes"
  said=$(wrestool -x --raw --type=version "$exe" | strings -el)  # each name, then its value
  for field in ProductVersion FileVersion; do
    grep -A1 -x "$field" <<<"$said" | tail -1 | grep -qx "$version" || fail "$program.exe: its $field is not $version"
  done
  grep -A1 -x FileDescription <<<"$said" | tail -1 | grep -q "^$program - [a-z]" || fail "$program.exe's description is not '$program - what it does'"
  [ -n "$(grep -A1 -x CompanyName <<<"$said" | tail -1)" ] || fail "$program.exe names no company"
  manifest=$(wrestool -x --raw --type=24 "$exe")
  for setting in '<dpiAwareness[^>]*>PerMonitorV2<' '<longPathAware[^>]*>true<' 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
    grep -q "$setting" <<<"$manifest" || fail "$program.exe's manifest lacks $setting"
  done
done

said=$(wrestool -x --raw --type=version "$top/bin/curveplots-window.dll" | strings -el)
grep -A1 -x FileVersion <<<"$said" | tail -1 | grep -qx "$version" || fail "curveplots-window.dll's FileVersion is not $version"
grep -A1 -x OriginalFilename <<<"$said" | tail -1 | grep -qx "curveplots-window.dll" || fail "curveplots-window.dll's version does not name it"

(cd "$work" && BGI_SNAPSHOT=fociplot.png wine "$top/bin/fociplot.exe" </dev/null) || fail "the unpacked fociplot failed"
cmp -s "$work/fociplot.png" "$source/docs/fociplot.png" || fail "the unpacked fociplot drew a different picture"
echo "$name.zip holds the programs and draws the picture"
