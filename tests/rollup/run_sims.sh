#!/usr/bin/env bash
# A small regression of real runs, then the roll-up over its folder: runs of
# tests/sim/results/junit_tb.v through one loader write their JUnit files
# (+mon_junit) or records (+mon_jsonl): a pass, two failures of one check
# with other values, a usage error, a run killed by SIGKILL (the placeholder
# stands), one whose records stop before the summary (killed too), and one
# that SIGTERM ends, known from its records alone (an error, as its JUnit file
# would have it). The table must equal sims.out, the merged file must hold
# every run.
#
#   run_sims.sh MODE LIBRARY ROLLUP DIR
set -euo pipefail
# shellcheck source=sim_setup.sh
. "$(dirname "$0")/sim_setup.sh"
sim_setup ../sim/results/junit_tb.v "$@"
mkdir results
common=(+maxerror=5 +maxwarning=5 +mon_suite=e2e)
junit=+mon_junit=results/{test}.xml
jsonl=(+mon_jsonl=results/{test}.jsonl +mon_summary)
run() { "${sim[@]}" "${common[@]}" "$@" > /dev/null 2>&1 || true; }
run +pass +mon_seed=1 "$junit"
run +v=3 +mon_seed=2 "$junit"
run +v=7 +mon_seed=3 "${jsonl[@]}"
run +usage +mon_seed=4 "$junit"
# Killed by SIGNAL once its first file is there.
killed() {
  local signal=$1 file=$2
  shift 2
  "${sim[@]}" "${common[@]}" +hang "$@" > /dev/null 2>&1 &
  local pid=$! tries=0
  until [ -s "$file" ] || [ $tries -ge 300 ]; do sleep 0.1; tries=$((tries + 1)); done
  kill -"$signal" $pid 2> /dev/null || true
  wait $pid 2> /dev/null || true
  [ -s "$file" ] || { echo "$file was never written"; exit 1; }
}
killed KILL results/e2e-seed-5.xml +mon_seed=5 "$junit"
killed KILL results/e2e-seed-6.jsonl +mon_seed=6 "${jsonl[@]}"
killed TERM results/e2e-seed-7.jsonl +mon_seed=7 "${jsonl[@]}"

status=0
"$rollup" -o merged.xml results > table.out 2> table.err || status=$?
failed=0
[ "$status" = 1 ] || { echo "kestrane-rollup: exit status $status, expected 1"; failed=1; }
[ ! -s table.err ] || { echo "kestrane-rollup: stderr:"; cat table.err; failed=1; }
as_run table.out | diff -u "$dir/sims.out" - || { echo "$mode: the table differs"; failed=1; }
sig='e8457d6c ERROR cpu junit_tb.v:12 read back <d>, expected "<d>"'
/usr/bin/python3 "$dir/check_merged.py" merged.xml \
  "e2e:e2e-seed-1:results/e2e-seed-1.xml:passed" \
  "e2e:e2e-seed-2:results/e2e-seed-2.xml:failure:ERRORS:$sig" \
  "results:e2e-seed-3:results/e2e-seed-3.jsonl:failure:ERRORS:$sig" \
  "e2e:e2e-seed-4:results/e2e-seed-4.xml:failure:USAGE:8ad44b42 USAGE junit_tb.v:10 tag out of range" \
  "e2e:e2e-seed-5:results/e2e-seed-5.xml:error:NOT_FINISHED" \
  "results:e2e-seed-6:results/e2e-seed-6.jsonl:error:NOT_FINISHED" \
  "results:e2e-seed-7:results/e2e-seed-7.jsonl:error:INTERRUPTED" || failed=1
exit $failed
