#!/usr/bin/env bash
# A regression of RUNS runs of regress_tb.v through one loader, run by GNU
# parallel as a user runs one: the options set once in
# KESTRANE_MONITOR_OPTIONS, every run writing its JUnit file and its records
# under results/ by the {test} pattern, one job per seed (regress_job.sh,
# which kills a run that stalls with SIGKILL). Then the roll-up over the
# folder, which expects RUNS runs: its table must equal regress-RUNS.out, its
# merged file must hold
# each run once as regress-RUNS.runs lists them, and the exit statuses of
# the jobs must be those of the mix (0 passed, 1 failed, 137 killed).
# MODE dpi runs the Verilator model LIBRARY of regress_tb.sv, whose tables
# are regress-dpi-RUNS.*.
#
#   run_regress.sh MODE LIBRARY ROLLUP DIR RUNS
set -euo pipefail
runs=$5
command -v parallel > /dev/null || { echo "GNU parallel is not installed (make test installs it)"; exit 1; }
# shellcheck source=sim_setup.sh
. "$(dirname "$0")/sim_setup.sh"
sim_setup regress_tb.v "$1" "$2" "$3" "$4"
mkdir results
export KESTRANE_MONITOR_OPTIONS='+mon_suite=regress +mon_summary +mon_exit_status +mon_junit=results/{test}.xml +mon_jsonl=results/{test}.jsonl'
# The jobs fail as their runs do; their statuses are checked from the log.
seq 1 "$runs" | parallel -j "$(nproc)" -q --joblog jobs.log "$dir/regress_job.sh" {} "${sim[@]}" || true

failed=0
bad() { echo "$mode: $*"; failed=1; }
# Per exit status, the number of jobs: as many as the mix gives.
want_status() {
  local status=$1 per_ten=$2 got want
  got=$(awk -v s="$status" 'NR > 1 && $7 == s' jobs.log | wc -l)
  want=$(seq 1 "$runs" | awk -v set="$per_ten" 'BEGIN { n = split(set, d, ",") }
    { for (i = 1; i <= n; i++) if ($1 % 10 == d[i]) c++ } END { print c + 0 }')
  [ "$got" = "$want" ] || bad "$got jobs with exit status $status, expected $want"
}
[ "$(($(wc -l < jobs.log) - 1))" = "$runs" ] || bad "$(($(wc -l < jobs.log) - 1)) jobs ran, expected $runs"
want_status 0 0,1,2,3,4,5
want_status 1 6,7,8
want_status 137 9

status=0
"$rollup" --expect "$runs" -o merged.xml results > table.out 2> table.err || status=$?
[ "$status" = 1 ] || bad "kestrane-rollup: exit status $status, expected 1"
[ ! -s table.err ] || { bad "kestrane-rollup: stderr:"; cat table.err; }
expected=$dir/regress-$runs
[ "$mode" = dpi ] && expected=$dir/regress-dpi-$runs
as_run table.out | diff -u "$expected.out" - || bad "the table differs"
mapfile -t want < "$expected.runs"
/usr/bin/python3 "$dir/check_merged.py" merged.xml "${want[@]}" || failed=1
exit $failed
