#!/usr/bin/env bash
# The log and the JSON-lines record on special files: the standard streams
# and FIFOs.
#
#   special_files.sh PROGRAM [ARG...]
#
# PROGRAM with its ARGs is a simulation (vvp with its loaders and model, or a
# verilated model) that writes a log with +mon_log=run.log; each way runs in
# a folder of its own:
#   - standard output is run.log itself (> run.log): the monitor refuses the
#     log with one line, and the file holds standard output whole, the same
#     as a run without the log, but for that line;
#   - standard error is the record's file (2> run.jsonl): refused the same way;
#   - standard output closed: the log does not take its descriptor, so it
#     holds each line once, the same as the log of an ordinary run;
#   - the log is a FIFO with no reader: the open fails at once with one line
#     (the run may not wait for a reader), and the run goes on;
#   - the log is a FIFO with a reader: the reader gets the ordinary log.
# Each run is killed after 60 seconds, since a hung one ignores SIGTERM.
# SIM_WRAPPER, when set, is put in front of PROGRAM, as by run_case.sh.
set -uo pipefail
work=$(mktemp -d "${TMPDIR:-/tmp}/special-files-XXXXXX")
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "$*"; failed=1; }
for d in plain ordinary stdout stderr closed fifo reader; do mkdir "$work/$d"; done
# shellcheck disable=SC2086
run() { timeout -s KILL 60 ${SIM_WRAPPER:-} "$@"; }

(cd "$work/plain" && run "$@" > out 2> /dev/null)
(cd "$work/ordinary" && run "$@" +mon_log=run.log > out 2> /dev/null)
(cd "$work/stdout" && run "$@" +mon_log=run.log > run.log 2> /dev/null)
(cd "$work/stderr" && run "$@" +mon_jsonl=run.jsonl > out 2> run.jsonl)
(cd "$work/closed" && run "$@" +mon_log=run.log >&- 2> /dev/null)
mkfifo "$work/fifo/run.log" "$work/reader/run.log"
(cd "$work/fifo" && run "$@" +mon_log=run.log > out 2> /dev/null)
status=$?
[ "$status" = 137 ] && fail "with a FIFO with no reader as the log, the run hung"
# The reader holds the FIFO open from before the run to after it; what the
# run wrote waits in the pipe (a log far smaller than its buffer).
exec 3<> "$work/reader/run.log"
(cd "$work/reader" && run "$@" +mon_log=run.log > out 2> /dev/null)
python3 -c 'import os, sys
os.set_blocking(3, False)
try:
    while True:
        data = os.read(3, 65536)
        if not data:
            break
        sys.stdout.buffer.write(data)
except BlockingIOError:
    pass' > "$work/reader/got"
exec 3>&-

# A log that is refused or cannot be opened is a usage error: the end of the
# report (its usage errors, its signature and its result) differs from a run
# without the log, and nothing else may.
report_end='^(usage errors:|MONITOR SIGNATURE:|MONITOR RESULT:)'
refused='ERROR(mon_log): "run.log" is standard output already'
[ "$(grep -cxF "$refused" "$work/stdout/run.log")" = 1 ] || fail "no line refuses the log that is standard output"
grep -vxF "$refused" "$work/stdout/run.log" | grep -vE "$report_end" |
  cmp -s - <(grep -vE "$report_end" "$work/plain/out") ||
  fail "standard output, written to run.log, is not the output of a run without the log"
grep -qxF 'ERROR(mon_jsonl): "run.jsonl" is standard error already' "$work/stderr/out" ||
  fail "no line refuses the record that is standard error"
grep -q '"time"' "$work/stderr/run.jsonl" && fail "records were written to standard error"
cmp -s "$work/closed/run.log" "$work/ordinary/run.log" ||
  fail "with standard output closed, the log differs from an ordinary run's log"
grep -qxF 'ERROR(mon_log): cannot open "run.log" for writing: a FIFO with no reader' "$work/fifo/out" ||
  fail "no line says that the FIFO has no reader"
grep -vxF 'ERROR(mon_log): cannot open "run.log" for writing: a FIFO with no reader' "$work/fifo/out" |
  grep -vE "$report_end" | cmp -s - <(grep -vE "$report_end" "$work/plain/out") ||
  fail "without its log, the run differs from a run without one"
cmp -s "$work/reader/got" "$work/ordinary/run.log" ||
  fail "the reader of the FIFO did not get the ordinary log"
if [ "$failed" -ne 0 ]; then
  for f in "$work"/*/*; do [ -f "$f" ] && { echo "== $f"; cat "$f"; }; done
fi
exit "$failed"
