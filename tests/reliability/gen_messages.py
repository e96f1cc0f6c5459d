#!/usr/bin/env python3
"""Writes an end-to-end case of a few hundred random messages, and its expected output.

The testbench sends messages of every type, in both forms ($dispmon and
$writemon), of 0 to 4000 characters, some of several lines, some with
conversions. The seed also picks the run's options: the log (+mon_log), the
JSON-lines record (+mon_jsonl), the end-of-run report (+mon_summary), the
exit status of a failed run (+mon_exit_status), and expected warnings or
errors ($dispmon_expect), which some messages then meet and some miss. The
expected output, report and exit status are worked out here from the line
writer's and the report's rules, not by running anything, so the case
checks that every message comes out whole and in order, counted right.

    gen_messages.py --seed N --count N --dir DIR --name NAME

writes DIR/NAME.v, DIR/NAME.out, DIR/NAME.plusargs and DIR/NAME.status, the
log's expected contents as DIR/NAME.file.run.log, and DIR/NAME.check with
DIR/NAME.model.json for check_generated.py, which reads the record and the
log of the run. Under the simulator a text must stay below 8192
characters, so formats stop at 4000.
"""
import argparse
import json
import os
import random

BOOT_LINE = "*** Registering Kestrane monitor system tasks...\n"
PLUSARGS = "+maxerror=100000 +maxwarning=100000 +debug_all"
MAX_COUNT = 100000
# The options the seed may add, in the order of the start-up pass, each with
# its notice. Building the unit table at the first call applies them all,
# then +debug_all.
OPTIONS = [
    ("log", "+mon_log=run.log", "Detected log file request. Output copied to run.log"),
    ("jsonl", "+mon_jsonl=run.jsonl",
     "Detected JSON record request. One record per message written to run.jsonl"),
    ("summary", "+mon_summary", "End-of-run report on (+mon_summary)"),
    ("exit_status", "+mon_exit_status", "Exit status 1 for a failed run (+mon_exit_status)"),
]
DEBUG_NOTICES = [
    (30, "disp", "Detected global debug mode request. Setting all units"),
    (0, "disp", "All Units, tags >= 1 value changed to 1"),
]
DISPLAY_LINE = "errors counted: %d\n"
INSTANCE = "top"
TAGS = [0, 1, 7, 19, 20, 25, 29, 30, 39, 47, 48, 49]
UNITS = ["tb", "cpu", "l2c", "bus_if", "a"]
PLAIN = [chr(c) for c in range(32, 127) if chr(c) not in '%"\\']
MAX_FORMAT = 4000


def label(tag, expected=False):
    """The type's word in the tag string; none for a plain message."""
    kind = column(tag)
    if kind == "PLAIN":
        return ""
    return kind + (" (expected): " if expected else ": ")


class Message:
    """One task call: its Verilog format text, its arguments and the text it renders."""

    def __init__(self, dispmon, tag, unit, time):
        self.dispmon = dispmon
        self.tag = tag
        self.unit = unit
        self.time = time
        self.format = []  # Verilog source of the format, escapes included
        self.args = []  # Verilog source of each value argument
        self.text = []  # what the message renders to
        self.length = 0  # of the format as the simulator holds it
        self.expected = False  # taken by an expectation

    def add(self, source, held, rendered, arg=None):
        self.format.append(source)
        self.length += held
        self.text.append(rendered)
        if arg is not None:
            self.args.append(arg)

    def call(self):
        task = "$dispmon" if self.dispmon else "$writemon"
        args = "".join(", " + a for a in self.args)
        return '%s("%s", %d, "%s"%s);' % (task, self.unit, self.tag, "".join(self.format), args)


def random_message(rng, dispmon, tag, unit, time, length):
    m = Message(dispmon, tag, unit, time)
    while m.length < length:
        r = rng.random()
        if r < 0.03:
            m.add("\\n", 1, "\n")
        elif r < 0.035:
            m.add("\\t", 1, "\t")
        elif r < 0.04:
            m.add('\\"', 1, '"')
        elif r < 0.045:
            m.add("\\\\", 1, "\\")
        elif r < 0.05:
            m.add("%%", 2, "%")
        elif r < 0.052 and len(m.args) < 20:
            value = rng.randrange(0, 100000)
            width = rng.choice([0, 0, 3, 8])
            conv = "%" + (str(width) if width else "") + "d"
            m.add(conv, len(conv), str(value).rjust(width), str(value))
        elif r < 0.054 and len(m.args) < 20:
            word = "".join(rng.choice("abcxyz") for _ in range(rng.randrange(1, 6)))
            m.add("%-6s", 4, word.ljust(6), '"%s"' % word)
        elif r < 0.055 and len(m.args) < 20:
            value = rng.randrange(0, 65536)
            m.add("%h", 2, "%04x" % value, "16'h%04x" % value)
        elif r < 0.056:
            m.add("%t", 2, str(time))
        elif r < 0.057:
            m.add("%m", 2, INSTANCE)
        else:
            c = rng.choice(PLAIN)
            m.add(c, 1, c)
    return m


def messages(rng, count):
    msgs = []
    time = 0
    for i in range(count):
        time += rng.choice([0, 0, 0, 1, 5, 10])
        r = rng.random()
        if r < 0.08:
            length = 0
        elif r < 0.25:
            length = rng.randrange(3000, MAX_FORMAT - 40)
        else:
            length = rng.randrange(1, 400)
        # The last message ends the line, so that the summary starts its own.
        dispmon = True if i == count - 1 else rng.random() < 0.5
        msgs.append(random_message(rng, dispmon, rng.choice(TAGS), rng.choice(UNITS), time, length))
    return msgs


def column(tag):
    """The report's column of a message of tag: DBG, INFO, PLAIN, WARNING or ERROR."""
    if tag == 48:
        return "WARNING"
    if tag == 49:
        return "ERROR"
    if 20 <= tag <= 29:
        return "INFO"
    if 1 <= tag <= 19:
        return "DBG"
    return "PLAIN"


class Run:
    """What the seed chose for the run: its options and its expectations."""

    def __init__(self, rng, msgs):
        self.options = [o for o in OPTIONS if rng.random() < 0.6]
        self.chosen = set(o[0] for o in self.options)
        self.expectations = []  # [unit, tag, declared, seen]
        if rng.random() < 0.6:
            for _ in range(rng.randrange(1, 3)):
                unit, tag = rng.choice(UNITS), rng.choice([48, 49])
                if any(e[0] == unit and e[1] == tag for e in self.expectations):
                    continue
                have = sum(1 for m in msgs if m.unit == unit and m.tag == tag)
                self.expectations.append([unit, tag, rng.randrange(0, have + 3), 0])
        # An expectation takes the first messages of its unit and tag.
        for e in self.expectations:
            for m in msgs:
                if e[3] < e[2] and m.unit == e[0] and m.tag == e[1]:
                    m.expected = True
                    e[3] += 1

    def declared(self):
        """The expectations that the report lists: a count of 0 declares none."""
        return [e for e in self.expectations if e[2] > 0]

    def plusargs(self):
        return " ".join([PLUSARGS] + [o[1] for o in self.options])

    def notices(self):
        return [(30, "disp", o[2]) for o in self.options] + DEBUG_NOTICES


def report_lines(rows, errors, warnings, expectations, reasons):
    """The end-of-run report, as report_text.cpp lays it out."""
    headers = ["DBG", "INFO", "plain", "WARNING", "ERROR", "dropped WARNING", "dropped ERROR"]
    keys = ["DBG", "INFO", "PLAIN", "WARNING", "ERROR"]
    units = sorted(u for u in rows if any(rows[u].values()))
    total = dict((k, sum(rows[u][k] for u in units)) for k in keys)

    def cells(counts):
        return [str(counts[k]) for k in keys] + ["0/0", "0/0"]

    unit_width = max([len("total")] + [len(u) for u in units])
    widths = [len(h) for h in headers]
    for counts in [rows[u] for u in units] + [total]:
        widths = [max(w, len(c)) for w, c in zip(widths, cells(counts))]

    def row(name, values):
        return name.ljust(unit_width) + "".join("  " + v.rjust(w) for v, w in zip(values, widths))

    out = ["MONITOR SUMMARY", row("unit", headers)]
    out += [row(u, cells(rows[u])) for u in units] + [row("total", cells(total))]
    out.append("dropped: warnings and errors whose tag was off, switched off by a limit/otherwise")
    out.append("limits: errors %d of %d, warnings %d of %d" % (errors, MAX_COUNT, warnings, MAX_COUNT))
    out.append("finish: external, none")
    if expectations:
        uw = max([len("unit")] + [len(e[0]) for e in expectations])
        dw = max([len("declared")] + [len(str(e[2])) for e in expectations])
        sw = max([len("seen")] + [len(str(e[3])) for e in expectations])
        out.append("expected messages:")
        out.append("%s  tag  %s  %s  text" % ("unit".ljust(uw), "declared".rjust(dw), "seen".rjust(sw)))
        for e in expectations:
            out.append("%s  %3d  %s  %s  (any)" % (e[0].ljust(uw), e[1], str(e[2]).rjust(dw),
                                                     str(e[3]).rjust(sw)))
    out.append(result_line(reasons))
    return [line + "\n" for line in out]


def result_line(reasons):
    if not reasons:
        return "MONITOR RESULT: PASSED"
    return "MONITOR RESULT: FAILED (%s)" % ", ".join(reasons)


def expected_output(msgs, run):
    """The line writer's rules: each piece that starts a line gets the tag string,
    newlines cut the text, text after the last newline leaves the line open
    unless the message ends it ($dispmon), an empty message at the start of a
    line is the tag string alone, and a $dispmon error first ends an open line.
    Gives the standard output, the log, the exit status and the model that
    check_generated.py compares the record with."""
    out = [BOOT_LINE]
    log = []
    at_line_start = True
    rows = {}
    records = []

    def write(dispmon, tag, unit, time, text, expected=False):
        nonlocal at_line_start
        piece = []
        tag_string = "%d: %s%s[%s]: " % (time, label(tag, expected), unit, INSTANCE)
        if tag == 49 and dispmon and not at_line_start:
            piece.append("\n")
            at_line_start = True
        lines = text.split("\n")
        for line in lines[:-1]:
            if at_line_start:
                piece.append(tag_string)
            piece.append(line + "\n")
            at_line_start = True
        if lines[-1] or text == "":
            if at_line_start:
                piece.append(tag_string)
            piece.append(lines[-1])
            at_line_start = False
        if dispmon:
            piece.append("\n")
            at_line_start = True
        out.extend(piece)
        log.extend(piece)
        if not expected:
            counts = rows.setdefault(unit, dict((k, 0) for k in ["DBG", "INFO", "PLAIN", "WARNING", "ERROR"]))
            counts[column(tag)] += 1
        records.append({"time": time, "unit": unit, "tag": tag, "type": column(tag), "text": text,
                        "form": "dispmon" if dispmon else "writemon", "expected": expected})

    for tag, unit, text in run.notices():
        write(True, tag, unit, msgs[0].time, text)
    for m in msgs:
        write(m.dispmon, m.tag, m.unit, m.time, "".join(m.text), m.expected)
    errors = sum(1 for m in msgs if m.tag == 49 and not m.expected)
    warnings = sum(1 for m in msgs if m.tag == 48 and not m.expected)
    out.append(DISPLAY_LINE % errors)
    reasons = []
    if errors:
        reasons.append("%d errors" % errors)
    missing = sum(e[2] - e[3] for e in run.expectations)
    if missing:
        reasons.append("%d expected messages missing" % missing)
    if "summary" in run.chosen:
        report = report_lines(rows, errors, warnings, run.declared(), reasons)
        out.extend(report)
        log.extend(report)
    status = 1 if reasons and "exit_status" in run.chosen else 0
    model = {
        "records": records,
        "summary": "summary" in run.chosen,
        "jsonl": "jsonl" in run.chosen,
        "log": "log" in run.chosen,
        "units": rows,
        "errors": errors,
        "warnings": warnings,
        "expectations": [{"unit": e[0], "tag": e[1], "declared": e[2], "seen": e[3]}
                         for e in run.declared()],
        "result": "FAILED" if reasons else "PASSED",
        "reasons": reasons,
        "result_line": result_line(reasons),
        "status": status,
    }
    return "".join(out), "".join(log), status, model


def testbench(msgs, run, seed):
    lines = [
        "// Generated by tests/reliability/gen_messages.py with seed %d: every message must" % seed,
        "// come out whole, in order, under the line writer's rules.",
        "`timescale 1ns/1ns",
        "module top;",
        "  integer errors;",
        "  initial begin",
    ]
    time = 0
    for i, m in enumerate(msgs):
        if m.time != time:
            lines.append("    #%d;" % (m.time - time))
            time = m.time
        if i == 0:
            for e in run.expectations:
                lines.append('    $dispmon_expect("%s", %d, %d);' % (e[0], e[1], e[2]))
        lines.append("    " + m.call())
    lines += [
        "    $check_num_dispmon_errors(errors);",
        '    $display("errors counted: %0d", errors);',
        "  end",
        "endmodule",
        "",
    ]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--count", type=int, default=300)
    parser.add_argument("--dir", required=True)
    parser.add_argument("--name", default="nothing_lost")
    a = parser.parse_args()
    rng = random.Random(a.seed)
    msgs = messages(rng, a.count)
    run = Run(rng, msgs)
    out, log, status, model = expected_output(msgs, run)
    base = "%s/%s" % (a.dir, a.name)
    with open(base + ".v", "w") as f:
        f.write(testbench(msgs, run, a.seed))
    with open(base + ".out", "w", newline="") as f:
        f.write(out)
    with open(base + ".plusargs", "w") as f:
        f.write(run.plusargs() + "\n")
    with open(base + ".status", "w") as f:
        f.write("%d\n" % status)
    if run.chosen & {"log"}:
        with open(base + ".file.run.log", "w", newline="") as f:
            f.write(log)
    with open(base + ".model.json", "w") as f:
        json.dump(model, f)
    # The failure signature's hash and masked text are not modelled here; the
    # check looks at the line itself.
    with open(base + ".unpredicted", "w") as f:
        f.write("^MONITOR SIGNATURE: \n")
    checker = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_generated.py")
    with open(base + ".check", "w") as f:
        f.write('#!/bin/sh\nexec python3 "%s" "%s" "$1" "$2"\n' % (checker, os.path.abspath(base + ".model.json")))
    os.chmod(base + ".check", 0o755)


if __name__ == "__main__":
    main()
