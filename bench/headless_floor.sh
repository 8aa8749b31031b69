#!/usr/bin/env bash
# A whole headless fociplot run against its floor (bench/fociplot_in_double.cpp: the same loops
# in plain double, writing the same picture the same way), on each arithmetic path: the builds
# named (default build/ci, the x87 path, and build/ci-software), each with 31 runs of both,
# interleaved, and the medians' ratio. With FOCIPLOT_UNDER_TEST=PATH, that fociplot (another
# build's) is measured against the floor instead.
set -euo pipefail
cd "$(dirname "$0")/.."
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/ci build/ci-software)
for build in "${builds[@]}"; do
  bench="$build/bench/curveplots_bench"
  [ -x "$bench" ] || { echo "headless_floor: no $bench (build that preset first)" >&2; exit 1; }
  "$bench" --benchmark_filter='^process/fociplot_vs_double' 2>/dev/null | sed 's/\x1b\[[0-9;]*m//g' |
    awk -v build="$build" '/^process\// { printf "%s: fociplot %.2f ms, floor %.2f ms, ratio %.3fx\n", build, $(NF - 1), $(NF - 2), $NF }'
done
