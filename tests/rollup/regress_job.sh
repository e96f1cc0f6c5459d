#!/usr/bin/env bash
# One run of the regression, as GNU parallel starts it: the simulator with
# +seed=SEED, its output in results/SEED.log, and a watchdog that kills it
# with SIGKILL once it prints that it stalled. The exit status is the
# simulator's (137 when killed).
#
#   regress_job.sh SEED SIMULATOR...
set -uo pipefail
seed=$1
shift
log=results/$seed.log
: > "$log"
"$@" +seed="$seed" > "$log" 2>&1 &
pid=$!
while kill -0 "$pid" 2> /dev/null; do
  if grep -q 'stalled' "$log"; then
    kill -KILL "$pid"
    break
  fi
  sleep 0.05
done
# The shell's own line about the kill is left out.
wait "$pid" 2> /dev/null
