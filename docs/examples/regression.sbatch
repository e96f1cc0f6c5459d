#!/bin/sh
#SBATCH --job-name=regression
#SBATCH --array=1-200%50
#SBATCH --time=00:30:00
#SBATCH --output=/shared/nightly/slurm-%a.out
# One run of the regression per task of the job array, each writing its own
# files into the folder that all nodes share (NIGHTLY, by default
# /shared/nightly). The run is the job's only process (exec): a time limit or
# a scancel signals it once, and it writes its result as INTERRUPTED.
NIGHTLY=${NIGHTLY:-/shared/nightly}
mkdir -p "$NIGHTLY/results"
export KESTRANE_MONITOR_OPTIONS="+mon_summary +mon_exit_status +mon_junit=$NIGHTLY/results/{test}.xml +mon_jsonl=$NIGHTLY/results/{test}.jsonl"
exec vvp -n -M "${MONITOR_DIR:-/opt/kestrane/lib/ivl}" -m monitor "$NIGHTLY/sim.vvp" +seed="$SLURM_ARRAY_TASK_ID"
