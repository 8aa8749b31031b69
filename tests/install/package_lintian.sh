#!/usr/bin/env bash
# Packs a build as a Debian package and has lintian check it, pedantically: no error and no
# warning, and, where the build is optimised, every program and module hardened as Debian's
# packages are (an info tag hardening-...).
#   package_lintian.sh BUILD_DIR hardened|unhardened
set -euo pipefail
build=$1
hardening=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >/dev/null)
deb=$(echo "$work"/package/curveplots_*.deb)
[ -f "$deb" ] || { echo "FAIL: cpack made no package" >&2; exit 1; }
# (lintian says on stderr that it runs as root, where it does)
tags=$(lintian --pedantic --display-info --fail-on none "$deb" 2>/dev/null)
[ -z "$tags" ] || echo "$tags"
refused='^[EW]: '
[ "$hardening" = unhardened ] || refused+='|: hardening-'
if grep -Eq "$refused" <<<"$tags"; then
  echo "FAIL: lintian finds fault with the package" >&2
  exit 1
fi
echo "lintian: no error, no warning in the package ($hardening)"
