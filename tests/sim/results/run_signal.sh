#!/usr/bin/env bash
# A run ended by SIGTERM, as `timeout` ends it: vvp ends the simulation, the
# end-of-run report comes, and its result fails with "interrupted by
# SIGTERM"; the exit status is 1 under +mon_exit_status. (+mon_usage_apart
# keeps the compile-time report of forever.v out of the limits.)
#
#   run_signal.sh MODE LIBRARY DIR
#
# MODE is cadpli or vpi; DIR holds forever.v and the expected forever.out.
# SIM_WRAPPER, when set, is put in front of vvp (a memory checker).
set -euo pipefail
mode=$1 lib=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") dir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/sim-signal-XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$dir" && iverilog -o "$work/sim.vvp" forever.v)
case $mode in
  cadpli) load=(-mcadpli "$work/sim.vvp" "-cadpli=$lib:monitor_pli_boot") ;;
  vpi) load=(-M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" "$work/sim.vvp") ;;
esac
# shellcheck disable=SC2086
${SIM_WRAPPER:-} vvp -n "${load[@]}" +mon_summary +mon_exit_status +mon_usage_apart +maxerror=5 +maxwarning=5 > "$work/out" 2>&1 &
pid=$!
# The signal comes once the simulation runs: after the testbench's first line.
for _ in $(seq 1 600); do
  grep -q 'running' "$work/out" && break
  sleep 0.05
done
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
failed=0
diff -u "$dir/forever.out" "$work/out" || failed=1
if [ "$status" != 1 ]; then
  echo "vvp exited with $status, expected 1"
  failed=1
fi
exit "$failed"
