#!/usr/bin/env bash
# tests/special_files.sh for Icarus: special_files.sh MODE LIBRARY, with the
# testbench of the case mon_log through MODE (cadpli or vpi).
set -euo pipefail
mode=$1 lib=$2
here=$(cd "$(dirname "$0")" && pwd)
lib=$(cd "$(dirname "$lib")" && pwd)/$(basename "$lib")
work=$(mktemp -d "${TMPDIR:-/tmp}/sim-special-files-XXXXXX")
trap 'rm -rf "$work"' EXIT
iverilog -g2012 -o "$work/sim.vvp" "$here/cases/mon_log.v"
case $mode in
  cadpli) load=(-mcadpli "$work/sim.vvp" "-cadpli=$lib:monitor_pli_boot") ;;
  vpi) load=(-M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" "$work/sim.vvp") ;;
esac
"$here/../special_files.sh" vvp -n "${load[@]}" +maxerror=2 +mon_summary
