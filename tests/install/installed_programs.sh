#!/usr/bin/env bash
# Installs a build into a fresh prefix and packs it as a Debian package, then runs the
# programs headless from both, which must draw the committed pictures exactly.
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
  # fails for the display, not for a module it cannot find.
  if [ -e "$build/$module" ]; then
    local said
    said=$(env -u WAYLAND_DISPLAY DISPLAY=:93 XDG_RUNTIME_DIR= "$bin/scanplot" </dev/null 2>&1 >/dev/null || true)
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
echo "installed and packaged programs draw the pictures exactly"
