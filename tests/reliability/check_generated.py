"""Checks a run of the generated testbench beyond its standard output.

    check_generated.py MODEL RUN_DIR STATUS

MODEL is the NAME.model.json that gen_messages.py wrote beside the case;
RUN_DIR holds the run's standard output (out) and the files it wrote. Every
line of the JSON-lines record must parse and match the model's message, in
order, and its report's record must have the model's counts and result, the
same result as standard output's last line; the log must be standard output
but for the boot line and the testbench's $display line; the report's table
must show the model's counts; the exit status must follow the result.
"""
import json
import os
import sys

model_path, run_dir, status = sys.argv[1], sys.argv[2], int(sys.argv[3])
with open(model_path) as f:
    model = json.load(f)
failures = []


def fail(text):
    failures.append(text)


with open(os.path.join(run_dir, "out"), encoding="utf-8", newline="") as f:
    out = f.read()
out_lines = out.splitlines()
if status != model["status"]:
    fail("exit status %d, expected %d" % (status, model["status"]))
last = out_lines[-1] if out_lines else ""

# The failure signature, left out of the comparison of standard output: with
# the report of a failed run, one line before the result whose hash is that
# of its own fields (FNV-1a over type, unit, site and masked text, each ended
# by a NUL), for a shown error of the model's units.
raw_path = os.path.join(run_dir, "out.raw")
if os.path.exists(raw_path):
    with open(raw_path, encoding="utf-8", newline="") as f:
        raw_lines = f.read().splitlines()
    signatures = [l for l in raw_lines if l.startswith("MONITOR SIGNATURE: ")]
    failed = model["summary"] and model["result_line"] != "MONITOR RESULT: PASSED"
    if failed != bool(signatures) or len(signatures) > 1:
        fail("%d signature lines for a %s run" % (len(signatures), "failed" if failed else "passing"))
    for line in signatures:
        if raw_lines.index(line) != len(raw_lines) - 2:
            fail("the signature is not the line before the result")
        fields = line[len("MONITOR SIGNATURE: "):].split(" ", 4)
        if len(fields) < 4:
            fail("signature line %r lacks its fields" % line)
            continue
        h = 2166136261
        for text in fields[1:4] + [fields[4] if len(fields) > 4 else ""]:
            for byte in text.encode("utf-8") + b"\0":
                h = ((h ^ byte) * 16777619) & 0xffffffff
        if fields[0] != "%08x" % h:
            fail("signature hash %s is not that of its fields" % fields[0])
if model["summary"]:
    if last != model["result_line"]:
        fail("last line %r, expected %r" % (last, model["result_line"]))
elif last != "errors counted: %d" % model["errors"]:
    fail("last line %r, expected the count of errors" % last)

# The report's table: one row per unit with a message, then the total.
if model["summary"]:
    keys = ["DBG", "INFO", "PLAIN", "WARNING", "ERROR"]
    start = out_lines.index("MONITOR SUMMARY") if "MONITOR SUMMARY" in out_lines else -1
    shown = {}
    for line in out_lines[start + 2:] if start >= 0 else []:
        cells = line.split()
        if not cells or cells[0].startswith("dropped:"):
            break
        shown[cells[0]] = dict(zip(keys, (int(c) for c in cells[1:6])))
    want = dict((u, c) for u, c in model["units"].items() if any(c.values()))
    want["total"] = dict((k, sum(c[k] for c in want.values())) for k in keys)
    if shown != want:
        fail("the report's table %r, expected %r" % (shown, want))

if model["log"]:
    with open(os.path.join(run_dir, "run.log"), encoding="utf-8", newline="") as f:
        log = f.read()
    kept = "".join(line for line in out.splitlines(True)
                   if not line.startswith("*** Registering") and not line.startswith("errors counted: "))
    if log != kept:
        fail("the log is not standard output without the boot and $display lines")

if model["jsonl"]:
    with open(os.path.join(run_dir, "run.jsonl"), "rb") as f:
        raw = f.read()
    if raw and not raw.endswith(b"\n"):
        fail("the record ends in half a line")
    records = []
    for n, line in enumerate(raw.splitlines(), 1):
        try:
            records.append(json.loads(line))
        except ValueError as e:
            fail("record line %d is not JSON: %s" % (n, e))
    messages = [r for r in records if r.get("type") != "SUMMARY"]
    fields = ["time", "unit", "tag", "type", "text", "form", "expected"]
    if len(messages) != len(model["records"]):
        fail("%d message records, expected %d" % (len(messages), len(model["records"])))
    for n, (got, want) in enumerate(zip(messages, model["records"]), 1):
        if any(got.get(k) != want[k] for k in fields):
            fail("message record %d is %r, expected %r" % (n, dict((k, got.get(k)) for k in fields), want))
            break
    summaries = [r for r in records if r.get("type") == "SUMMARY"]
    if model["summary"]:
        if not records or records[-1].get("type") != "SUMMARY":
            fail("the record does not end with the report's record")
        else:
            s = records[-1]
            units = dict((u["unit"], dict((k, u["counts"][k]) for k in keys)) for u in s["units"])
            if units != dict((u, c) for u, c in model["units"].items() if any(c.values())):
                fail("the report's record counts %r" % units)
            if s["limits"]["errors"] != model["errors"] or s["limits"]["warnings"] != model["warnings"]:
                fail("the report's record limits %r" % s["limits"])
            got_expect = [dict((k, e[k]) for k in ("unit", "tag", "declared", "seen"))
                          for e in s.get("expectations", [])]
            if got_expect != model["expectations"]:
                fail("the report's record expectations %r" % got_expect)
            if s["result"] != model["result"] or s["reasons"] != model["reasons"]:
                fail("the report's record result %r %r" % (s["result"], s["reasons"]))
            printed = "PASSED" if last == "MONITOR RESULT: PASSED" else "FAILED"
            if s["result"] != printed:
                fail("the report's record says %s, standard output %s" % (s["result"], printed))
    elif summaries:
        fail("a report's record without +mon_summary")

for failure in failures:
    print(failure)
sys.exit(1 if failures else 0)
