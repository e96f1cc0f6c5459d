#!/usr/bin/env bash
# Runs one end-to-end case in Icarus Verilog and compares its whole standard
# output, byte for byte, with the expected file checked in beside it.
#
#   run_case.sh MODE LIBRARY CASE_DIR NAME [VPI_MODULE...]
#
# MODE is cadpli (the PLI 1.0 library through Icarus's cadpli module), vpi
# (the native VPI module) or none (no monitor: LIBRARY is not loaded); further
# VPI modules given by path are loaded after the library (before it, with
# SIM_MODULES_FIRST set). A case is NAME.v with its expected NAME.out, and optionally
# NAME.plusargs (one line of plusargs), NAME.modules (one line of VPI modules
# by name that vvp loads first), NAME.status (the exit status vvp must end
# with; 0 when absent), NAME.env (one line: the value of
# KESTRANE_MONITOR_OPTIONS for the run, which is unset otherwise), and
# NAME.file.FILE for each file FILE that the run must write in its folder,
# with the contents it must have (a FILE ending in
# .jsonl must also parse line by line as JSON), and NAME.check, a program
# that checks the run further, run as NAME.check RUN_DIR STATUS after the run
# (its failure fails the case). SIM_WRAPPER, when set, is put in front of vvp (a memory
# checker, for instance); SIM_INCLUDE, when set, is a folder that `include
# searches; with SIM_STDERR_FAILS set, any standard error output
# fails the case; with SIM_UPDATE set, a differing NAME.out is replaced by the
# actual output.
set -euo pipefail
mode=$1 lib=$2 dir=$3 name=$4
shift 4
work=$(mktemp -d "${TMPDIR:-/tmp}/sim-$name-XXXXXX")
trap 'rm -rf "$work"' EXIT

absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
lib=$(absolute "$lib")
include=()
[ -n "${SIM_INCLUDE:-}" ] && include=(-I "$SIM_INCLUDE")
(cd "$dir" && iverilog -g2012 "${include[@]}" -o "$work/sim.vvp" "$name.v")

plusargs=()
if [ -f "$dir/$name.plusargs" ]; then
  read -r -a plusargs < "$dir/$name.plusargs" || true
fi
load=()
if [ -f "$dir/$name.modules" ]; then
  read -r -a names < "$dir/$name.modules" || true
  for module in "${names[@]}"; do load+=(-m "$module"); done
fi
case $mode in
  cadpli) load+=(-mcadpli) ;;
  vpi) load+=(-M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)") ;;
  none) ;;
  *) echo "unknown mode $mode" >&2; exit 2 ;;
esac
extra=()
for module in "$@"; do
  module=$(absolute "$module")
  extra+=(-M "$(dirname "$module")" -m "$(basename "$module" .vpi)")
done
if [ -n "${SIM_MODULES_FIRST:-}" ]; then
  load=("${extra[@]}" "${load[@]}")
else
  load+=("${extra[@]}")
fi
load+=("$work/sim.vvp")
[ "$mode" = cadpli ] && load+=("-cadpli=$lib:monitor_pli_boot")

unset KESTRANE_MONITOR_OPTIONS
[ -f "$dir/$name.env" ] && { read -r KESTRANE_MONITOR_OPTIONS < "$dir/$name.env" || true; export KESTRANE_MONITOR_OPTIONS; }
status=0
# shellcheck disable=SC2086
(cd "$work" && ${SIM_WRAPPER:-} vvp -n "${load[@]}" "${plusargs[@]}") > "$work/out" 2> "$work/err" || status=$?
expected_status=0
[ -f "$dir/$name.status" ] && expected_status=$(cat "$dir/$name.status")

# Lines that a case's expected files cannot know (NAME.unpredicted: one
# extended regular expression a line) are left out of the comparison of the
# output and of the files the run writes; the case's check reads them from the
# untouched copies, FILE.raw.
if [ -f "$dir/$name.unpredicted" ]; then
  for produced in "$work"/*; do
    [ -f "$produced" ] || continue
    base=${produced##*/}
    [ "$base" = out ] || [ -f "$dir/$name.file.$base" ] || continue
    cp "$produced" "$produced.raw"
    grep -v -E -f "$dir/$name.unpredicted" "$produced.raw" > "$produced" || true
  done
fi

failed=0
if ! diff -u "$dir/$name.out" "$work/out" > "$work/diff"; then
  echo "output of $name ($mode) differs from $name.out:"
  cat "$work/diff"
  failed=1
fi
"$(dirname "$0")/../check_written.sh" "$dir/$name" "$work" "$name ($mode)" || failed=1
if [ -f "$dir/$name.check" ] && ! "$dir/$name.check" "$work" "$status"; then
  echo "the check of $name ($mode) failed"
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
