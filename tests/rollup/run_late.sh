#!/usr/bin/env bash
# A message after the end-of-run report, from C code's own end of the run (a
# VPI module's end-of-simulation callback, a C++ destructor at the exit): an
# error fails the run, and the JUnit file is written again with the new
# result, so that the file, the last record and the roll-up all fail it; a
# plain message changes no result, and the roll-up still counts the run
# passed, though the message's record comes after the report's.
#
#   run_late.sh MODE LIBRARY ROLLUP DIR [USER_MODULE]
#
# MODE cadpli or vpi runs tests/sim/user_module/cases/late_error.v with the
# user's module USER_MODULE; MODE dpi runs the Verilator model LIBRARY, built
# from tests/dpi/cases/late_error.sv.
set -euo pipefail
# shellcheck source=sim_setup.sh
. "$(dirname "$0")/sim_setup.sh"
sim_setup ../sim/user_module/cases/late_error.v "$1" "$2" "$3" "$4"
if [ "$mode" = dpi ]; then
  signature='[0-9a-f]{8} ERROR tb scoreboard not empty at the exit'
else
  user_module=$(cd "$(dirname "$5")" && pwd)/$(basename "$5" .vpi)
  sim=("${sim[0]}" "${sim[1]}" -M "$(dirname "$user_module")" -m "$(basename "$user_module")"
       "${sim[@]:2}")
  signature='[0-9a-f]{8} ERROR user scoreboard not empty at the end'
fi
mkdir results
options=(+mon_summary +maxerror=5 +maxwarning=5)
"${sim[@]}" "${options[@]}" +mon_junit=results/late-error.xml +mon_jsonl=results/late-error.jsonl \
  > error.out 2>&1 || true
"${sim[@]}" "${options[@]}" +late_note +mon_jsonl=results/late-note.jsonl > note.out 2>&1 || true
failed=0
grep -q '^MONITOR RESULT: FAILED (1 error)$' error.out || { cat error.out; failed=1; }
/usr/bin/python3 "$dir/../sim/results/check_junit.py" results/late-error.xml failure type=ERRORS \
  "message=$signature" property.result=FAILED || { cat error.out; failed=1; }
status=0
"$rollup" results > table.out 2>&1 || status=$?
if ! grep -q '^Runs: 2, passed: 1, failed: 1, not finished: 0, unreadable files: 0$' table.out ||
   [ "$status" != 1 ]; then
  echo "$mode: the roll-up (exit status $status):"
  cat table.out note.out
  failed=1
fi
exit "$failed"
