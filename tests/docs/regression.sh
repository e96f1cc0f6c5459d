#!/usr/bin/env bash
# The guide's regression run two ways, each in a folder of its own as a user
# runs it: make -j with docs/examples/regression.mk, and
# docs/examples/regression_parallel.sh with GNU parallel. Each must print
# the roll-up's table of docs/examples/regression_table.out and fail (the
# regression has failing runs), and leave the merged file beside results/.
#
#   regression.sh SOURCE_DIR MONITOR_VPI ROLLUP
set -euo pipefail
examples=$(cd "$1/docs/examples" && pwd)
vpi_dir=$(cd "$(dirname "$2")" && pwd)
export PATH="$(cd "$(dirname "$3")" && pwd):$PATH"
work=$(mktemp -d "${TMPDIR:-/tmp}/docs-regression-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
# As a user runs it: not under the make of the suite, whose jobserver it
# would otherwise try to join.
unset MAKEFLAGS MFLAGS MAKELEVEL
# check WAY STATUS: the table and the merged file of the run in work/WAY.
check() {
  local way=$1 want=$2 status=$3
  [ "$status" = "$want" ] || { echo "$way: exit status $status, expected $want"; failed=1; }
  # The rerun lines name this run's folder and library as the guide names them.
  sed "s|^        rerun: cd $work/$way && vvp -n -M $vpi_dir |        rerun: cd /home/me/regression \&\& vvp -n -M /usr/local/lib/ivl |" \
    "$work/$way/table.out" | diff -u "$examples/regression_table.out" - || { echo "$way: the table differs"; failed=1; }
  grep -q '<testsuites tests="20" failures="6" errors="0"' "$work/$way/merged.xml" ||
    { echo "$way: merged.xml does not hold the 20 runs"; failed=1; }
}
mkdir "$work/make" "$work/parallel"
cp "$examples/regression.v" "$examples/regression.mk" "$work/make/"
cp "$examples/regression.v" "$examples/regression_parallel.sh" "$work/parallel/"

status=0
(cd "$work/make" && make -s -j "$(nproc)" -f regression.mk MONITOR_DIR="$vpi_dir") \
  > "$work/make/table.out" 2> "$work/make/err" || status=$?
# make ends with 2 when its last recipe, the roll-up, fails, and says so.
check make 2 "$status"
grep -qx 'make: \*\*\* \[regression.mk:[0-9]*: report\] Error 1' "$work/make/err" ||
  { echo "make: stderr:"; cat "$work/make/err"; failed=1; }

status=0
(cd "$work/parallel" && MONITOR_DIR="$vpi_dir" ./regression_parallel.sh) \
  > "$work/parallel/table.out" 2> "$work/parallel/err" || status=$?
check parallel 1 "$status"
[ ! -s "$work/parallel/err" ] || { echo "parallel: stderr:"; cat "$work/parallel/err"; failed=1; }
exit $failed
