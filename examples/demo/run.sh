#!/usr/bin/env bash
# Compiles the demo testbench and runs it in Icarus with the monitor loaded:
# as the VPI module when LIBRARY is monitor.vpi, else through cadpli.
#   run.sh LIBRARY [PLUSARGS...]
set -euo pipefail
lib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/monitor-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$here" && iverilog -o "$work/demo.vvp" demo.v)
status=0
case $lib in
  *.vpi) load=(-M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" "$work/demo.vvp") ;;
  *) load=(-mcadpli "$work/demo.vvp" "-cadpli=$lib:monitor_pli_boot") ;;
esac
(cd "$here" && vvp -n "${load[@]}" +maxwarning=5 +mon+bus=20=1 "$@") || status=$?
echo "(vvp exited with status $status: the testbench ends with \$fatal when \$check_mon reports a pending finish)"
