#!/usr/bin/env python3
"""Writes an end-to-end case of a few hundred random messages, and its expected output.

The testbench sends messages of every type, in both forms ($dispmon and
$writemon), of 0 to 4000 characters, some of several lines, some with
conversions. The expected output is worked out here from the line writer's
rules, not by running anything, so the case checks that every message comes
out whole and in order.

    gen_messages.py --seed N --count N --dir DIR --name NAME

writes DIR/NAME.v, DIR/NAME.out and DIR/NAME.plusargs. Under the simulator a
text must stay below 8192 characters, so formats stop at 4000.
"""
import argparse
import random

BOOT_LINE = "*** Registering Kestrane monitor system tasks...\n"
PLUSARGS = "+maxerror=100000 +maxwarning=100000 +debug_all"
# Building the unit table at the first message applies +debug_all.
STARTUP_NOTICES = [
    (30, "disp", "Detected global debug mode request. Setting all units"),
    (0, "disp", "All Units, tags >= 1 value changed to 1"),
]
INSTANCE = "top"
TAGS = [0, 1, 7, 19, 20, 25, 29, 30, 39, 47, 48, 49]
UNITS = ["tb", "cpu", "l2c", "bus_if", "a"]
PLAIN = [chr(c) for c in range(32, 127) if chr(c) not in '%"\\']
MAX_FORMAT = 4000


def label(tag):
    if tag == 48:
        return "WARNING: "
    if tag == 49:
        return "ERROR: "
    if 20 <= tag <= 29:
        return "INFO: "
    if 1 <= tag <= 19:
        return "DBG: "
    return ""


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


def expected_output(msgs):
    """The line writer's rules: each piece that starts a line gets the tag string,
    newlines cut the text, text after the last newline leaves the line open
    unless the message ends it ($dispmon), an empty message at the start of a
    line is the tag string alone, and a $dispmon error first ends an open line."""
    out = [BOOT_LINE]
    at_line_start = True

    def write(dispmon, tag, unit, time, text):
        nonlocal at_line_start
        tag_string = "%d: %s%s[%s]: " % (time, label(tag), unit, INSTANCE)
        if tag == 49 and dispmon and not at_line_start:
            out.append("\n")
            at_line_start = True
        lines = text.split("\n")
        for line in lines[:-1]:
            if at_line_start:
                out.append(tag_string)
            out.append(line + "\n")
            at_line_start = True
        if lines[-1] or text == "":
            if at_line_start:
                out.append(tag_string)
            out.append(lines[-1])
            at_line_start = False
        if dispmon:
            out.append("\n")
            at_line_start = True

    for tag, unit, text in STARTUP_NOTICES:
        write(True, tag, unit, msgs[0].time, text)
    for m in msgs:
        write(m.dispmon, m.tag, m.unit, m.time, "".join(m.text))
    errors = sum(1 for m in msgs if m.tag == 49)
    out.append("errors counted: %d\n" % errors)
    return "".join(out)


def testbench(msgs, seed):
    lines = [
        "// Generated by tests/reliability/gen_messages.py with seed %d: every message must" % seed,
        "// come out whole, in order, under the line writer's rules.",
        "`timescale 1ns/1ns",
        "module top;",
        "  integer errors;",
        "  initial begin",
    ]
    time = 0
    for m in msgs:
        if m.time != time:
            lines.append("    #%d;" % (m.time - time))
            time = m.time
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
    base = "%s/%s" % (a.dir, a.name)
    with open(base + ".v", "w") as f:
        f.write(testbench(msgs, a.seed))
    with open(base + ".out", "w", newline="") as f:
        f.write(expected_output(msgs))
    with open(base + ".plusargs", "w") as f:
        f.write(PLUSARGS + "\n")


if __name__ == "__main__":
    main()
