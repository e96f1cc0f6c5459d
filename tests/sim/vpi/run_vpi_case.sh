#!/usr/bin/env bash
# Runs one VPI-only case: the native module monitor.vpi and the test module
# tf_probe.vpi loaded together, the whole standard output compared byte for
# byte with the expected file beside the case.
#
#   run_vpi_case.sh MONITOR_VPI PROBE_VPI CASE_DIR NAME
#
# A case is NAME.v with its expected NAME.out, and optionally NAME.plusargs
# (one line of plusargs), NAME.modules (one line of further VPI modules that
# vvp loads first) and NAME.status (the exit status vvp must end with; 0 when
# absent). SIM_WRAPPER, when set, is put in front of vvp; with
# SIM_STDERR_FAILS set, any standard error output fails the case; with
# SIM_UPDATE set, a differing NAME.out is replaced by the actual output.
set -euo pipefail
monitor=$1 probe=$2 dir=$3 name=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/vpi-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
monitor=$(absolute "$monitor")
probe=$(absolute "$probe")
iverilog -g2012 -o "$work/sim.vvp" -I "$dir" "$dir/$name.v"

plusargs=()
if [ -f "$dir/$name.plusargs" ]; then
  read -r -a plusargs < "$dir/$name.plusargs" || true
fi

modules=()
if [ -f "$dir/$name.modules" ]; then
  read -r -a names < "$dir/$name.modules" || true
  for module in "${names[@]}"; do modules+=(-m "$module"); done
fi

status=0
load=("${modules[@]}"
  -M "$(dirname "$monitor")" -m "$(basename "$monitor" .vpi)"
  -M "$(dirname "$probe")" -m "$(basename "$probe" .vpi)")
# shellcheck disable=SC2086
(cd "$work" && ${SIM_WRAPPER:-} vvp -n "${load[@]}" sim.vvp "${plusargs[@]}") \
  > "$work/out" 2> "$work/err" || status=$?
expected_status=0
[ -f "$dir/$name.status" ] && expected_status=$(cat "$dir/$name.status")

failed=0
if ! diff -u "$dir/$name.out" "$work/out" > "$work/diff"; then
  echo "output of $name differs from $name.out:"
  cat "$work/diff"
  failed=1
fi
if [ "$status" != "$expected_status" ]; then
  echo "vvp exited with $status, expected $expected_status"
  failed=1
fi
if [ -s "$work/err" ]; then
  echo "standard error:"
  cat "$work/err"
  [ -n "${SIM_STDERR_FAILS:-}" ] && failed=1
fi
if [ "$failed" -ne 0 ] && [ -n "${SIM_UPDATE:-}" ]; then
  cp "$work/out" "$dir/$name.out"
  echo "updated $name.out"
fi
exit "$failed"
