"""Checks a run whose log and JSON-lines record filled up part way through.

    check_small_fs.py STDOUT STATUS LOG JSONL
"""
import json
import re
import sys

out_path, status, log_path, jsonl_path = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
failures = []
with open(out_path, encoding="utf-8") as f:
    out = f.read().splitlines()
failed_lines = [l for l in out if l.startswith("ERROR(mon_")]
pattern = re.compile(r'^ERROR\(mon_(log|jsonl)\): writing ".*/run\.(log|jsonl)" failed: '
                     r'(No space left on device|File too large)$')
kinds = set()
for line in failed_lines:
    m = pattern.match(line)
    if not m or m.group(1) != m.group(2):
        failures.append("unexpected line: " + line)
    elif m.group(1) in kinds:
        failures.append("a second line for one file: " + line)
    else:
        kinds.add(m.group(1))
if not kinds:
    failures.append("no line says that a write failed")
want_result = "MONITOR RESULT: FAILED (%d usage errors)" % len(kinds)
if not out or out[-1] != want_result:
    failures.append("last line %r, expected %r" % (out[-1] if out else None, want_result))
if status != 1:
    failures.append("exit status %d, expected 1" % status)
with open(jsonl_path, "rb") as f:
    record = f.read()
if record and not record.endswith(b"\n"):
    failures.append("the record ends in half a line")
for n, line in enumerate(record.splitlines(), 1):
    try:
        json.loads(line)
    except ValueError as e:
        failures.append("record line %d is not JSON: %s" % (n, e))
with open(log_path, "rb") as f:
    log = f.read().decode("utf-8")
if log and not log.endswith("\n"):
    failures.append("the log ends in half a line")
# The log holds standard output's lines but for the boot line and the
# testbench's $display lines, up to where it filled up.
shown = [l for l in out if not l.startswith("*** Registering") and not l.startswith("a $display line")]
log_lines = log.splitlines()
if log_lines != shown[:len(log_lines)]:
    failures.append("the log is not the start of standard output")
if "log" not in kinds and log_lines != shown:
    failures.append("the log is not standard output, though it never failed")
for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
