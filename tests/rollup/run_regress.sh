#!/usr/bin/env bash
# A regression of RUNS runs of regress_tb.v through one loader, run by GNU
# parallel as a user runs one: the options set once in
# KESTRANE_MONITOR_OPTIONS, every run writing its JUnit file and its records
# under results/regress/ by the {suite} and {seed} patterns (the monitor
# makes the folders), one job per seed (regress_job.sh: the seed in one of
# the common seed plusargs, a timeout that ends a hung run with SIGTERM, a
# watchdog that kills a stalled one with SIGKILL). The roll-up over the
# folder, which expects RUNS runs, reads the files alone, as the guide's
# recipes leave the exit statuses aside, and must tell how every run ended:
# its table must equal regress-RUNS.out and its merged file must hold each
# run once with the result that regress-RUNS.runs gives it. Each job's exit
# status must agree with that result (0 passed, 1 failed or ended by $fatal,
# 124 ended by the timeout, 137 killed).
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
mkdir logs
export KESTRANE_MONITOR_OPTIONS='+mon_suite=regress +mon_summary +mon_exit_status +mon_junit=results/{suite}/seed-{seed}.xml +mon_jsonl=results/{suite}/seed-{seed}.jsonl'
# The jobs fail as their runs do; their statuses are checked from the log.
seq 1 "$runs" | parallel -j "$(nproc)" -q --joblog jobs.log "$dir/regress_job.sh" {} "${sim[@]}" || true

failed=0
bad() { echo "$mode: $*"; failed=1; }
expected=$dir/regress-$runs
[ "$mode" = dpi ] && expected=$dir/regress-dpi-$runs
# Each job's exit status, by its seed, as its run's result gives it.
awk -F: '{ seed = substr($2, index($2, "-seed-") + 6); status = "unknown"
  if ($4 == "passed") status = 0
  else if ($4 == "failure" || $5 == "FATAL") status = 1
  else if ($5 == "INTERRUPTED") status = 124
  else if ($5 == "NOT_FINISHED") status = 137
  print seed, status }' "$expected.runs" | sort -n > want.status
awk 'NR > 1 { print $1, $7 }' jobs.log | sort -n > got.status
diff -u want.status got.status || bad "the jobs' exit statuses differ (seed, status)"

status=0
"$rollup" --expect "$runs" -o merged.xml results > table.out 2> table.err || status=$?
[ "$status" = 1 ] || bad "kestrane-rollup: exit status $status, expected 1"
[ ! -s table.err ] || { bad "kestrane-rollup: stderr:"; cat table.err; }
as_run table.out | diff -u "$expected.out" - || bad "the table differs"
mapfile -t want < "$expected.runs"
/usr/bin/python3 "$dir/check_merged.py" merged.xml "${want[@]}" || failed=1
exit $failed
