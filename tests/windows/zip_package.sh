#!/usr/bin/env bash
# Packs a Windows build as its zip, then checks what is inside: the programs and the
# window module, 64-bit Windows binaries that import only the system's DLLs (the window's
# drawing ones for the module alone), the README and its pictures, the licence; and that a fociplot
# unpacked from it draws the committed picture under wine.
#   zip_package.sh BUILD_DIR SOURCE_DIR OBJDUMP VERSION
set -euo pipefail
build=$1
source=$2
objdump=$3
version=$4
export WINEDEBUG=-all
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
expected=(bin/curveplots-window.dll README.md LICENSE.txt)
for program in "${programs[@]}"; do expected+=("bin/$program.exe" "docs/$program.png"); done
for file in "${expected[@]}"; do
  [ -f "$top/$file" ] || fail "the zip holds no $file"
done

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

(cd "$work" && BGI_SNAPSHOT=fociplot.png wine "$top/bin/fociplot.exe" </dev/null) || fail "the unpacked fociplot failed"
cmp -s "$work/fociplot.png" "$source/docs/fociplot.png" || fail "the unpacked fociplot drew a different picture"
echo "$name.zip holds the programs and draws the picture"
