#!/bin/sh
# Builds tb.v against the installed monitor and runs it with the VPI module.
# Every path comes from pkg-config; "${...:?}" stops here, with a line that
# says why, when pkg-config finds no kestrane-monitor.
#
#   build_installed.sh tb.v [plusargs...]
set -e
tb=$1
shift
vh_dir=$(pkg-config --variable=verilog_includedir kestrane-monitor || true)
vpi_dir=$(pkg-config --variable=vpi_dir kestrane-monitor || true)
iverilog -I "${vh_dir:?pkg-config finds no kestrane-monitor: set PKG_CONFIG_PATH to PREFIX/lib/pkgconfig}" \
  -o sim.vvp "$tb"
vvp -n -M "${vpi_dir:?this install of kestrane-monitor has no VPI module}" \
  -m monitor sim.vvp "$@"
