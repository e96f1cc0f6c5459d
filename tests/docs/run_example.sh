#!/usr/bin/env bash
# Runs one example of the user guide in Icarus with the monitor loaded, and
# compares its whole standard output with the expected file beside it.
#
#   run_example.sh MODE LIBRARY VERILOG_INCLUDE_DIR EXAMPLE_DIR NAME
#
# MODE is cadpli (libmonitor.so through Icarus's cadpli module) or vpi (the
# native VPI module monitor.vpi); the guide promises the same output from both.
# An example is NAME.v with its expected NAME.out, and optionally NAME.plusargs
# (one line of plusargs) and NAME.status (the exit status vvp must end with;
# 0 when absent). The example may include monitor.vh. Anything on standard
# error fails the example: the guide shows none.
set -euo pipefail
mode=$1 lib=$2 inc=$3 dir=$4 name=$5
work=$(mktemp -d "${TMPDIR:-/tmp}/doc-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT

lib=$(cd "$(dirname "$lib")" && pwd)/$(basename "$lib")
(cd "$dir" && iverilog -I "$inc" -o "$work/sim.vvp" "$name.v")

plusargs=()
if [ -f "$dir/$name.plusargs" ]; then
  read -r -a plusargs < "$dir/$name.plusargs" || true
fi
case $mode in
  cadpli) load=(-mcadpli sim.vvp "-cadpli=$lib:monitor_pli_boot") ;;
  vpi) load=(-M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" sim.vvp) ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
status=0
(cd "$work" && vvp -n "${load[@]}" "${plusargs[@]}") > "$work/out" 2> "$work/err" || status=$?
expected_status=0
[ -f "$dir/$name.status" ] && expected_status=$(cat "$dir/$name.status")

failed=0
if ! diff -u "$dir/$name.out" "$work/out"; then
  echo "output of example $name ($mode) differs from $name.out"
  failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "vvp exited with $status, expected $expected_status"
  failed=1
fi
if [ -s "$work/err" ]; then
  echo "standard error of example $name:"
  cat "$work/err"
  failed=1
fi
exit "$failed"
