#!/usr/bin/env bash
# The Python group of make bench: cocotb in Icarus with the monitor loaded,
# timing Python records through the monitor against Python's own level check
# and cocotb's own stream handler (bench/cocotb/bench_logging.py).
#
#   cocotb.sh MONITOR_VPI_DIR VENV ROWS
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(dirname "$here")
vpi_dir=$(cd "$1" && pwd) venv=$2
rows=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
python=$("$src/scripts/ensure-cocotb-pypi.sh" "$venv")
if [ ! -x "$python" ]; then
  echo "$python" >&2
  : > "$rows"
  exit 0
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-cocotb-XXXXXX")
trap 'rm -rf "$work"' EXIT
iverilog -o "$work/sim.vvp" "$here/cocotb/bench_tb.v"
lib=$("$python" -c 'import cocotb_tools.config as c; print(c.lib_name_path("vpi", "icarus"))')
# What cocotb's runner gives the simulator: libpython, then cocotb's entry.
users=$("$python" -c 'import find_libpython, cocotb_tools.config as c; print(find_libpython.find_libpython() + ";" + c.pygpi_entry_point())')
site=$("$python" -c 'import sysconfig; print(sysconfig.get_paths()["purelib"])')
( cd "$work" && PYTHONPATH="$src/python:$here/cocotb:$site" COCOTB_TEST_MODULES=bench_logging \
    COCOTB_TOPLEVEL=top TOPLEVEL_LANG=verilog KESTRANE_BENCH_ROWS="$rows" \
    PYGPI_PYTHON_BIN="$python" GPI_USERS="$users" \
    vvp -M "$vpi_dir" -m monitor -m "$lib" sim.vvp > /dev/null 2> "$work/err" ) ||
  { cat "$work/err" >&2; exit 1; }
[ -s "$rows" ] || { echo "the Python benchmark wrote no rows" >&2; cat "$work/err" >&2; exit 1; }
