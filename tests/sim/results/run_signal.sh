#!/usr/bin/env bash
# Runs ended by a signal, as `timeout`, a batch system or Ctrl-C end them:
# vvp ends the simulation on SIGTERM, SIGHUP and (under vvp -n) SIGINT, the
# end-of-run report comes, and its result fails with "interrupted by" the
# signal's name; the exit status is 1 under +mon_exit_status. Once the first
# signal has begun the end, a second one cannot cut it short: two SIGTERMs
# back to back, SIGTERM to `timeout` and to vvp at once (as a batch system
# signals every process of a job), and a SIGTERM that comes when the
# simulation has ended, before the monitor's own work at the end
# (second_signal.vpi sends it). (+mon_usage_apart keeps the compile-time
# report of forever.v out of the limits.)
#
#   run_signal.sh MODE LIBRARY DIR SECOND_SIGNAL_MODULE
#
# MODE is cadpli or vpi; DIR holds forever.v and second_signal.v with their
# expected outputs (for SIGTERM: other signals name theirs).
# SIM_WRAPPER, when set, is put in front of vvp (a memory checker). Under
# it the row of second_signal.vpi is left out, with a line that says so:
# valgrind keeps no signal mask that a handler leaves for its return, so
# there the signals are held only from the monitor's own end-of-run work on.
set -euo pipefail
mode=$1 lib=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") dir=$3
again=$(cd "$(dirname "$4")" && pwd)/$(basename "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/sim-signal-XXXXXX")
trap 'rm -rf "$work"' EXIT
for tb in forever second_signal; do
  (cd "$dir" && iverilog -o "$work/$tb.vvp" "$tb.v")
done
failed=0
# Each row: the signal, the testbench, how the signal is sent.
for row in "TERM forever once" "HUP forever once" "INT forever once" "TERM forever twice" \
           "TERM forever timeout" "TERM second_signal once"; do
  read -r signal tb how <<< "$row"
  if [ "$tb" = second_signal ] && [ -n "${SIM_WRAPPER:-}" ]; then
    echo "left out under SIM_WRAPPER: SIG$signal again at the end of the simulation"
    continue
  fi
  case $mode in
    cadpli) load=(-mcadpli "$work/$tb.vvp" "-cadpli=$lib:monitor_pli_boot") ;;
    vpi) load=(-M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" "$work/$tb.vvp") ;;
  esac
  [ "$tb" = second_signal ] && load=(-M "$(dirname "$again")" -m second_signal "${load[@]}")
  run=(vvp -n "${load[@]}" +mon_summary +mon_exit_status +mon_usage_apart +maxerror=5 +maxwarning=5)
  [ "$how" = timeout ] && run=(timeout 600 "${run[@]}")
  : > "$work/out"
  # shellcheck disable=SC2086
  ${SIM_WRAPPER:-} "${run[@]}" > "$work/out" 2>&1 &
  pid=$!
  # The signal comes once the simulation runs: after the testbench's first line.
  for _ in $(seq 1 600); do
    grep -q 'running' "$work/out" && break
    sleep 0.05
  done
  case $how in
    once) kill -"$signal" "$pid" ;;
    twice) kill -"$signal" "$pid"; kill -"$signal" "$pid" ;;
    timeout) kill -"$signal" "$pid" "$(pgrep -P "$pid")" ;;
  esac
  status=0
  wait "$pid" || status=$?
  if ! sed "s/interrupted by SIGTERM/interrupted by SIG$signal/" "$dir/$tb.out" |
       diff -u - "$work/out"; then
    echo "the output of $tb, SIG$signal sent $how, differs"
    failed=1
  fi
  if [ "$status" != 1 ]; then
    echo "$tb, SIG$signal sent $how: exited with $status, expected 1"
    failed=1
  fi
done
exit "$failed"
