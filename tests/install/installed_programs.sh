#!/usr/bin/env bash
# Installs a build into a fresh prefix and packs it as a Debian package, then runs the
# programs headless from both, which must draw the committed pictures exactly; and checks in
# the package what a desktop needs of them: launchers, icons, AppStream entries, man pages,
# --version, --help, the licence and a README for users.
#   installed_programs.sh BUILD_DIR SOURCE_DIR WINDOW_MODULE PROGRAM...
# WINDOW_MODULE is the module's place under the build and under a prefix alike.
set -euo pipefail
build=$1
source=$2
module=$3
programs=("${@:4}")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Runs each program from BIN headless and compares its picture with docs/.
draws_the_pictures() {
  local bin=$1 program
  for program in "${programs[@]}"; do
    [ -x "$bin/$program" ] || fail "$bin/$program is missing"
    env -u DISPLAY -u WAYLAND_DISPLAY BGI_SNAPSHOT="$work/$program.png" "$bin/$program" </dev/null ||
      fail "$bin/$program failed"
    cmp -s "$work/$program.png" "$source/docs/$program.png" || fail "$bin/$program drew a different picture"
    rm "$work/$program.png"
  done
  # Asked for a window on a display that is not there, a program with its module beside it
  # fails for the display, not for a module it cannot find. (No X server can serve a display
  # whose name starts with a folder, whatever runs on this machine.)
  if [ -e "$build/$module" ]; then
    local said
    said=$(env -u WAYLAND_DISPLAY DISPLAY=/nonexistent/X0:0 XDG_RUNTIME_DIR= "$bin/scanplot" </dev/null 2>&1 >/dev/null || true)
    grep -q "display" <<<"$said" || fail "$bin/scanplot without a display said: $said"
    ! grep -qF "$module" <<<"$said" || fail "$bin/scanplot did not find its window module: $said"
  fi
}

cmake --install "$build" --prefix "$work/prefix" >/dev/null
draws_the_pictures "$work/prefix/bin"
for program in "${programs[@]}"; do
  zgrep -q "^\.SH NAME" "$work/prefix/share/man/man1/$program.1.gz" || fail "no man page for $program"
  [ -f "$work/prefix/share/doc/curveplots/docs/$program.png" ] || fail "no picture of $program in the docs"
done

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(echo "$work"/package/curveplots_*.deb)
[ -f "$deb" ] || fail "cpack made no package"
contents=$(dpkg-deb -c "$deb")
for program in "${programs[@]}"; do
  grep -q " \./usr/bin/$program$" <<<"$contents" || fail "the package holds no usr/bin/$program"
done
[ "$(dpkg-deb -f "$deb" Package)" = curveplots ] || fail "the package is not named curveplots"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libpng16-16 libstdc++6; do
  grep -q "$library" <<<"$depends" || fail "the package does not depend on $library: $depends"
done
dpkg-deb -x "$deb" "$work/unpacked"
draws_the_pictures "$work/unpacked/usr/bin"

# What makes it a desktop program, as the package holds it (the validators' own verdicts).
root=$work/unpacked/usr
version=$(dpkg-deb -f "$deb" Version)
metainfo=("$root"/share/metainfo/*.metainfo.xml)
[ ${#metainfo[@]} -eq ${#programs[@]} ] && [ -f "${metainfo[0]}" ] || fail "not one AppStream entry a program: ${metainfo[*]}"
said=$(appstreamcli validate --no-net "${metainfo[@]}" 2>&1) || fail "appstreamcli finds fault: $said"
! grep -Eq '^ *[EW]: ' <<<"$said" || fail "appstreamcli warns: $said"
for program in "${programs[@]}"; do
  launcher=$root/share/applications/$program.desktop
  [ -f "$launcher" ] || fail "no launcher for $program"
  said=$(desktop-file-validate "$launcher" 2>&1) || fail "desktop-file-validate: $said"
  [ -z "$said" ] || fail "desktop-file-validate has a word about $program.desktop: $said"
  exec_line=$(sed -n '1,/^$/s/^Exec=//p' "$launcher")  # the entry's own, before its actions
  [ -x "$root/bin/${exec_line%% *}" ] || fail "$program.desktop starts ${exec_line}, which the package does not ship"
  # Its own words, and an action for each other adapter, started through env.
  for field in GenericName Comment; do
    words=$(sed -n "s/^$field=//p" "$launcher")
    [ -n "$words" ] && ! grep -l -x "$field=$words" "$root"/share/applications/*.desktop | grep -qv "/$program.desktop\$" ||
      fail "$program.desktop's $field '$words' is not its own"
  done
  for adapter in ega ibm8514; do
    grep -q "^Actions=.*\b$adapter;" "$launcher" && grep -qx "Exec=env BGI_ADAPTER=$adapter $program" "$launcher" ||
      fail "$program.desktop has no action for $adapter"
  done
  icon=$(sed -n 's/^Icon=//p' "$launcher")
  for size in 16 24 32 48 64 96 128 256; do
    png=$root/share/icons/hicolor/${size}x$size/apps/$icon.png
    [ -f "$png" ] || fail "no $size-pixel icon $icon for $program"
    file "$png" | grep -q "PNG image data, $size x $size," || fail "$png is not a $size x $size PNG: $(file "$png")"
  done
  grep -q "<launchable type=\"desktop-id\">$program.desktop</launchable>" "${metainfo[@]}" || fail "no AppStream entry launches $program"

  page=$(zcat "$root/share/man/man1/$program.1.gz")
  for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES KEYS "EXIT STATUS" "SEE ALSO"; do
    grep -q "^\.SH \"\?$section\"\?$" <<<"$page" || fail "the man page of $program has no $section"
  done
  name=$(sed -n '/^\.SH NAME$/{n;p}' <<<"$page")
  grep -q "^$program \\\\- [a-z]" <<<"$name" || fail "the man page's NAME is not '$program \\- what it does': $name"
  [ ${#name} -lt 80 ] || fail "the man page's NAME line is ${#name} characters long"
  # The window's own keys, where the build has a window.
  window_keys=()
  [ ! -e "$build/$module" ] || window_keys=(F11 Ctrl+F5)
  for key in "${window_keys[@]}"; do grep -q "$key" <<<"$page" || fail "the man page of $program does not name $key"; done
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l "$root/share/man/man1/$program.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man finds fault with the page of $program: $warnings"

  said=$("$root/bin/$program" --version) || fail "$program --version failed"
  [ "$said" = "$program $version" ] || fail "$program --version says '$said', not '$program $version'"
  help=$("$root/bin/$program" --help) || fail "$program --help failed"
  for key in "${window_keys[@]}"; do grep -q "$key" <<<"$help" || fail "$program --help does not name $key"; done
done
[ -f "$source/LICENSE" ] && grep -q "^MIT License" "$source/LICENSE" || fail "no MIT LICENSE at the top of the sources"
copyright=$root/share/doc/curveplots/copyright
grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" "$copyright" || fail "the copyright file is not machine-readable"
grep -q "^License: Expat$" "$copyright" || fail "the copyright file names no licence"
# The README the package holds is for those who run the programs: no command of the sources'
# tools/, and every link or picture it shows is to a file the package holds beside it.
doc=$root/share/doc/curveplots
readme=$doc/README.md
grep -q "^### Settings$" "$readme" && grep -q "^## Installing$" "$readme" || fail "the package's README lacks the users' sections"
! grep -n "tools/" "$readme" || fail "the package's README names the sources' tools/"
! grep -n "<!--" "$readme" || fail "the package's README keeps the sources' marks"
while read -r target; do
  file=${target%%#*}
  [[ $target =~ ^[a-z]+: || -z $file || -f $doc/$file ]] || fail "the package's README links to $target, which the package does not hold"
done < <(grep -o '\]([^)]*)' "$readme" | sed 's/^](//; s/)$//')
grep -q '](docs/fociplot.png)' "$readme" || fail "the package's README shows no picture"
echo "installed and packaged programs draw the pictures exactly; the package has launchers, icons, AppStream entries, man pages, a licence and a README for users"
