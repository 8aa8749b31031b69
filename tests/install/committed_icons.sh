#!/usr/bin/env bash
# Draws the icons anew and compares them, file for file and byte for byte, with the committed
# ones: a change to the drawer or to a curve is committed with the icons it gives.
#   committed_icons.sh DRAW_ICONS COMMITTED_FOLDER
set -euo pipefail
drawer=$1
committed=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$drawer" "$work"
drawn=$(cd "$work" && ls)
[ "$drawn" = "$(cd "$committed" && ls)" ] || { echo "FAIL: the drawer draws $(tr '\n' ' ' <<<"$drawn"), not what $committed holds" >&2; exit 1; }
for icon in $drawn; do
  cmp -s "$work/$icon" "$committed/$icon" || { echo "FAIL: $icon is not what the drawer draws: run tools/pictures" >&2; exit 1; }
done
echo "the $(wc -w <<<"$drawn") committed icons are the drawn ones"
