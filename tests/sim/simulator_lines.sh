#!/usr/bin/env bash
# The check of a case whose testbench prints through the simulator's own
# tasks ($display, $error, $fatal, $stop): its output with the monitor is
# the output of the same run without it, byte for byte and in the same
# order, once the lines the monitor adds are left out (its boot line, its
# tagged lines and its end-of-run report); and unless the case asks for
# +mon_exit_status, the exit status is the same too.
#
#   NAME.check RUN_DIR STATUS
#
# Each NAME.check is a link to this file; NAME.plusargs beside it are the
# plusargs of both runs. The run without the monitor compiles NAME.v with
# WITHOUT_MONITOR defined, which leaves out the testbench's calls of it.
set -euo pipefail
run=$1 status=$2
case_file=${0%.check}
plusargs=()
if [ -f "$case_file.plusargs" ]; then
  read -r -a plusargs < "$case_file.plusargs" || true
fi
(cd "$(dirname "$case_file")" &&
   iverilog -g2012 -DWITHOUT_MONITOR -o "$run/alone.vvp" "$(basename "$case_file").v")
alone=0
(cd "$run" && vvp -n alone.vvp "${plusargs[@]}") > "$run/alone" 2>&1 || alone=$?
grep -v -E '^\*\*\* Registering Kestrane|^[0-9]+: ((WARNING|ERROR|DBG|INFO)( \([a-z]+\))?: )?[A-Za-z0-9_]+\[[^]]*\]: |^MONITOR (RESULT|SIGNATURE): ' \
  "$run/out" | sed '/^MONITOR SUMMARY$/,$d' > "$run/without" || true
failed=0
if ! diff -u "$run/alone" "$run/without"; then
  echo "the simulator's own lines differ from a run without the monitor"
  failed=1
fi
case " ${plusargs[*]} " in
  *" +mon_exit_status "*) ;;
  *) if [ "$status" != "$alone" ]; then
       echo "exit status $status; without the monitor $alone"
       failed=1
     fi ;;
esac
exit "$failed"
