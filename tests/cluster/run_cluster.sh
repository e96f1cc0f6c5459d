#!/usr/bin/env bash
# The guide's Slurm recipe on a real one-node cluster (slurm_cluster.sh),
# started in a temporary folder and stopped from a trap, leaving no process.
#
#   run_cluster.sh array MONITOR_VPI ROLLUP SOURCE_DIR
#       docs/examples/regression.sbatch as a job array of 50 runs of
#       docs/examples/regression.v: passing runs, two bugs, a run cancelled
#       with scancel and one that reaches its time limit (both hang); then
#       the roll-up over the results: its table (paths as the guide writes
#       them) must equal cluster.out, and every run must have its result.
#   run_cluster.sh timeout MONITOR_VPI ROLLUP SOURCE_DIR
#       three runs that hang under timeout, cancelled with scancel: Slurm
#       signals every process of a job, so the run gets SIGTERM from Slurm
#       and from timeout, and must still write its result.
#
# Without root or without the packages it says so in one line and exits 77
# (skipped); under CI (CI or MONITOR_NO_SKIP set) it fails instead.
set -euo pipefail
mode=$1
vpi_dir=$(cd "$(dirname "$2")" && pwd)
rollup=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
src=$(cd "$4" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=slurm_cluster.sh
. "$here/slurm_cluster.sh"

missing=$(cluster_missing)
if [ -n "$missing" ]; then
  if [ -n "${CI:-}${MONITOR_NO_SKIP:-}" ]; then
    echo "cluster: cannot run: $missing"
    exit 1
  fi
  echo "cluster: skipped: $missing"
  exit 77
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/cluster-XXXXXX")
slurm=$work/slurm nightly=$work/nightly
stop() {
  local status=$?
  # Out of the jobs' folder, whose processes must all be gone.
  cd "$work"
  cluster_stop "$slurm" "$nightly" || status=1
  if [ "$status" != 0 ] && [ -d "$slurm/log" ]; then
    echo "--- the cluster's logs:"
    tail -n 15 "$slurm"/log/*.log 2> /dev/null || true
  fi
  rm -rf "$work"
  exit "$status"
}
trap stop EXIT
trap 'exit 1' INT TERM
cluster_start "$slurm"
mkdir -p "$nightly"
cp "$src/docs/examples/regression.v" "$nightly/"
(cd "$nightly" && iverilog -o sim.vvp regression.v)
failed=0
bad() { echo "$*"; failed=1; }

# Waits until squeue lists no job of $1, at most $2 seconds.
wait_jobs() {
  local i
  for i in $(seq $(($2 * 2))); do
    [ -z "$(squeue -h -j "$1" 2> /dev/null)" ] && return 0
    sleep 0.5
  done
  bad "jobs still queued after $2 s:"
  squeue -j "$1" || true
  return 1
}
# Waits until the run of task $1 has started (its output has the first line).
wait_started() {
  local i
  for i in $(seq 600); do
    grep -qs 'adding' "$nightly/slurm-$1.out" && return 0
    sleep 0.1
  done
  bad "task $1 did not start"
  return 1
}

# The result a run's JUnit file holds: "passed", or the element, its type and
# its message (its lines joined by " | "); "no result file".
result_of() {
  [ -f "$1" ] || { echo "no result file"; return; }
  /usr/bin/python3 - "$1" <<'PY'
import sys, xml.etree.ElementTree as ET
case = ET.parse(sys.argv[1]).getroot().find("testsuite/testcase")
bad = [e for e in case if e.tag in ("failure", "error")]
print("passed" if not bad else
      f"{bad[0].tag} {bad[0].get('type')} {bad[0].get('message').replace(chr(10), ' | ')}")
PY
}

export NIGHTLY=$nightly MONITOR_DIR=$vpi_dir
cd "$nightly"
if [ "$mode" = array ]; then
  # The recipe as the guide gives it; the command line sets this cluster's
  # array, time limit (a minute, the least Slurm has) and output files.
  job=$(sbatch --parsable --array=1-50 --time=1 --output="$nightly/slurm-%a.out" \
    "$src/docs/examples/regression.sbatch")
  job=${job%%;*}
  wait_started 24
  scancel "${job}_24"
  # The time limit is checked about every 30 s: 60 to 90 s in all.
  wait_jobs "$job" 240
  # Slurm says how it ended the two runs that hang.
  grep -q "CANCELLED AT .* DUE TO TIME LIMIT" "$nightly/slurm-49.out" ||
    bad "task 49 did not reach its time limit: $(cat "$nightly/slurm-49.out")"
  grep -q "CANCELLED AT" "$nightly/slurm-24.out" && ! grep -q "TIME LIMIT" "$nightly/slurm-24.out" ||
    bad "task 24 was not cancelled: $(cat "$nightly/slurm-24.out")"

  # Every run has its result: by its seed, as regression.v decides.
  for seed in $(seq 50); do
    got=$(result_of "results/regression-seed-$seed.xml")
    if [ "$seed" = 24 ] || [ "$seed" = 49 ]; then
      # Seed 49 failed on the bus's bug before it hung: its signature, and
      # the message as it was sent on a line of its own.
      want=$([ "$seed" = 24 ] && echo "131991ec RESULT interrupted by SIGTERM" ||
             echo "fe06b988 ERROR bus regression.v:16 no ack for the write to 'h<h> | no ack for the write to 'h0031")
      [ "$got" = "error INTERRUPTED $want" ] || bad "seed $seed: $got, expected interrupted"
      grep -q '"result":"FAILED","reasons":\[.*"interrupted by SIGTERM"\]' "results/regression-seed-$seed.jsonl" ||
        bad "seed $seed: the records do not end with the interrupted summary"
    elif [ $((seed % 5)) = 3 ]; then
      [[ $got == "failure ERRORS 4fd8e1b2 ERROR alu regression.v:14 "* ]] || bad "seed $seed: $got"
    elif [ $((seed % 7)) = 0 ]; then
      [[ $got == "failure ERRORS fe06b988 ERROR bus regression.v:16 "* ]] || bad "seed $seed: $got"
    else
      [ "$got" = passed ] || bad "seed $seed: $got, expected passed"
    fi
  done

  # The roll-up, as the guide's second job runs it; its table with the paths
  # of the guide.
  status=0
  "$rollup" --expect 50 -o "$nightly/merged.xml" "$nightly/results" > "$work/table.out" 2> "$work/table.err" ||
    status=$?
  [ "$status" = 1 ] || bad "kestrane-rollup: exit status $status, expected 1"
  [ ! -s "$work/table.err" ] || bad "kestrane-rollup: stderr: $(cat "$work/table.err")"
  sed -e "s|$nightly|/shared/nightly|g" -e "s|$vpi_dir|/opt/kestrane/lib/ivl|g" "$work/table.out" |
    diff -u "$here/cluster.out" - || bad "the roll-up's table differs from cluster.out"
else
  # Three runs that hang, each under timeout, cancelled once all have begun.
  cat > "$work/timeout.sbatch" <<'EOF'
#!/bin/sh
mkdir -p "$NIGHTLY/results"
export KESTRANE_MONITOR_OPTIONS="+mon_summary +mon_junit=$NIGHTLY/results/t-$SLURM_ARRAY_TASK_ID.xml"
timeout 600 vvp -n -M "$MONITOR_DIR" -m monitor "$NIGHTLY/sim.vvp" +seed=24
EOF
  job=$(sbatch --parsable --array=1-3 --output="$nightly/slurm-%a.out" "$work/timeout.sbatch")
  job=${job%%;*}
  for task in 1 2 3; do wait_started "$task"; done
  scancel "$job"
  wait_jobs "$job" 60
  for task in 1 2 3; do
    got=$(result_of "results/t-$task.xml")
    [ "$got" = "error INTERRUPTED 131991ec RESULT interrupted by SIGTERM" ] ||
      bad "a run under timeout cancelled by scancel: $got"
  done
fi
exit $failed
