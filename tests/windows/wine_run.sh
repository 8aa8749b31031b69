#!/usr/bin/env bash
# The Windows builds' emulator (cmake/toolchains/wine-run), over a wine of the test's own that
# acts out each case: a run that wine could not lay out is made again, and nothing else is.
#   wine_run.sh WINE_RUN
set -euo pipefail
wine_run=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# The stand-in wine: its Nth run does what the Nth word of $RUNS says.
#   unlaid: says what wine says when it cannot lay out the process, and ends with 1
#   printed-unlaid: writes a line on standard output first
#   failed: ends with 1, saying something else
#   ran: echoes its arguments and standard input, and ends with 0
mkdir "$work/bin"
cat >"$work/bin/wine" <<'WINE'
#!/usr/bin/env bash
count=$(($(cat "$COUNT" 2>/dev/null || echo 0) + 1))
echo "$count" >"$COUNT"
read -ra runs <<<"$RUNS"
case ${runs[count - 1]} in
  unlaid) echo "0024:err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2; exit 1 ;;
  printed-unlaid) echo "a line"; echo "wine: failed to map the shared user data: c0000018" >&2; exit 1 ;;
  failed) echo "the program failed" >&2; exit 1 ;;
  ran) echo "ran with $* in $LC_ALL, debug $WINEDEBUG: $(cat)"; exit 0 ;;
esac
WINE
chmod +x "$work/bin/wine"

# RUNS, then the exit code, the number of runs and the standard output expected.
while IFS='|' read -r runs code count output; do
  rm -f "$work/count"
  status=0
  out=$(echo "input" | PATH="$work/bin:$PATH" COUNT=$work/count RUNS=$runs WINEDEBUG=-all "$wine_run" program.exe "an argument" 2>"$work/err") ||
    status=$?
  [ "$status" = "$code" ] || fail "$runs: exit code $status, not $code"
  [ "$(cat "$work/count")" = "$count" ] || fail "$runs: $(cat "$work/count") runs, not $count"
  [ "$out" = "$output" ] || fail "$runs: said '$out', not '$output'"
done <<'CASES'
ran|0|1|ran with program.exe an argument in C.UTF-8, debug -all,err+virtual: input
unlaid ran|0|2|ran with program.exe an argument in C.UTF-8, debug -all,err+virtual: input
unlaid unlaid ran|0|3|ran with program.exe an argument in C.UTF-8, debug -all,err+virtual: input
unlaid unlaid unlaid ran|1|3|
failed ran|1|1|
printed-unlaid ran|1|1|a line
CASES
# What wine said reaches the caller's standard error.
grep -qx "the program failed" <(echo | PATH="$work/bin:$PATH" COUNT=$work/count2 RUNS=failed "$wine_run" program.exe 2>&1 >/dev/null) ||
  fail "wine's standard error is not passed on"
