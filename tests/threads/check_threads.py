"""Checks the output of a run whose C code sent messages from threads of its own:

    check_threads.py OUTPUT THREADS CALLS

Every line is whole: a message of the simulator's ("hdl call N", then
"done") or of a thread ("thread K call N"), or a line of the monitor's own
(its boot line, its notices, the report). Each thread's messages are all
there, in the order it sent them, and the report counts each unit's."""
import re
import sys

text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
threads, calls = int(sys.argv[2]), int(sys.argv[3])
seen = {f"t{k}": [] for k in range(threads)}
hdl = []
bad = []
for line in text.splitlines():
    m = re.fullmatch(r"\d+: (t\d+)\[(?:pli callback|t\d+)\]: (?:thread_calls\.c:24: )?thread (\d+) call (\d+)", line)
    if m and m[1] == f"t{m[2]}":
        seen[m[1]].append(int(m[3]))
        continue
    m = re.fullmatch(r"\d+: hdl\[top\]: (?:hdl call (\d+)|done)", line)
    if m:
        hdl.append(int(m[1]) if m[1] else -1)
        continue
    if re.fullmatch(r"(\*\*\* .*|\d+: disp\[[^]]*\]: .*|MONITOR .*|unit .*|total .*|dropped: .*|limits: .*|finish: .*"
                    r"|(hdl|t\d|disp)\s+\d.*|- .*\$finish|)", line):
        continue
    bad.append(line)
for unit, numbers in seen.items():
    if numbers != list(range(calls)):
        bad.append(f"{unit}: {len(numbers)} messages, not {calls} in order")
if hdl != list(range(300)) + [-1]:
    bad.append(f"hdl: {len(hdl)} messages, not 301 in order")
for k in range(threads):
    if not re.search(rf"^t{k}\s+0\s+0\s+{calls}\s+0\s+0\s", text, re.M):
        bad.append(f"the report does not count {calls} plain messages of t{k}")
if "MONITOR RESULT: PASSED" not in text:
    bad.append("no MONITOR RESULT: PASSED")
print("\n".join(bad) if bad else f"{threads} threads x {calls} messages, and 301 of the simulator's: all there")
sys.exit(1 if bad else 0)
