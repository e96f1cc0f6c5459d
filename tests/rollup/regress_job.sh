#!/usr/bin/env bash
# One run of the regression, as GNU parallel starts it and as the guide's
# recipes run one: under timeout (SIGTERM after HANG seconds, 3 unless the
# environment says, and SIGKILL 2 seconds later), its output in
# logs/SEED.log, and a watchdog that kills it with SIGKILL once it prints
# that it stalled. The seed is given as +seed=SEED, except for the seeds
# that are 5 modulo 31, which take the other common seed plusargs in turn:
# +ntb_random_seed=SEED, +random_seed=SEED, +verilator+seed+SEED. The exit
# status is the run's (124 when the timeout ended it, 137 when it was
# killed).
#
#   [HANG=SECONDS] regress_job.sh SEED SIMULATOR...
set -uo pipefail
seed=$1
shift
plusarg=+seed=$seed
if [ $((seed % 31)) = 5 ]; then
  case $((seed / 31 % 3)) in
    0) plusarg=+ntb_random_seed=$seed ;;
    1) plusarg=+random_seed=$seed ;;
    2) plusarg=+verilator+seed+$seed ;;
  esac
fi
log=logs/$seed.log
: > "$log"
timeout -k 2 "${HANG:-3}" "$@" "$plusarg" > "$log" 2>&1 &
pid=$!
# The shell's own line about the kill is left out.
{
  while kill -0 "$pid"; do
    if grep -q 'stalled' "$log"; then
      # timeout runs the simulator in a process group of its own: both go.
      kill -KILL -- "-$pid"
      break
    fi
    sleep 0.05
  done
  wait "$pid"
} 2> /dev/null
