#!/usr/bin/env bash
# With no monitor loaded in the process, the Python package fails with one
# line that says what to load:
#
#   no_monitor.sh PYTHON PACKAGE_DIR
set -uo pipefail
want="kestrane_monitor.MonitorNotLoaded: kestrane_monitor: no Kestrane monitor is loaded in this process: load monitor.vpi (vvp -M DIR -m monitor) or link libmonitor_dpi.so into the Verilator model, or name the loaded library in KESTRANE_MONITOR"
out=$(PYTHONPATH=$2 KESTRANE_MONITOR=/nonexistent/monitor.vpi "$1" -c 'import kestrane_monitor.cocotb as m; m.install()' 2>&1)
status=$?
printf '%s\n' "$out"
[ "$status" -eq 1 ] || { echo "exit status $status, expected 1"; exit 1; }
[ "$(printf '%s\n' "$out" | tail -n 1)" = "$want" ] || { echo "the last line is not: $want"; exit 1; }
