#!/usr/bin/python3
"""Checks the merged JUnit file of kestrane-rollup over a fixture folder.

usage: check_merged.py MERGED SUITE:TEST:FILE:OUTCOME[:TYPE[:MESSAGE]]...

Each argument is one run that must be in the file, once, under its suite;
OUTCOME is passed, failure or error; FILE is empty for a run that left no
file; MESSAGE is the first line of the failure's message (its signature). No other run may be there. Read with Debian's junitparser, as CI tools
read it, and with the standard library for the counts of every <testsuite>
and of <testsuites>, and for what each run keeps of its own JUnit file: its
properties and its <system-out> and <system-err>.
"""
import sys
import xml.etree.ElementTree as ET

import junitparser


def fail(text):
    print(f"{sys.argv[1]}: {text}")
    sys.exit(1)


path = sys.argv[1]
want = {}
for arg in sys.argv[2:]:
    parts = arg.split(":", 5)
    parts += [None] * (6 - len(parts))
    suite, test, file, outcome, kind, message = parts
    want[(suite, test)] = (file, outcome, kind, message)

# As junitparser reads it: every run once, with its outcome.
seen = {}
xml = junitparser.JUnitXml.fromfile(path)
for suite in xml:
    for case in suite:
        key = (suite.name, case.name)
        if key in seen:
            fail(f"run {key} is there twice")
        if case.classname != suite.name:
            fail(f"run {key} has classname {case.classname}")
        results = list(case.result)
        if not results:
            seen[key] = ("passed", None, None)
        elif len(results) != 1:
            fail(f"run {key} has {len(results)} results")
        else:
            r = results[0]
            outcome = "failure" if isinstance(r, junitparser.Failure) else \
                "error" if isinstance(r, junitparser.Error) else type(r).__name__
            seen[key] = (outcome, r.type, r.message.split("\n")[0] if r.message else r.message)
if set(seen) != set(want):
    fail(f"runs not expected: {sorted(set(seen) - set(want))}, "
         f"runs missing: {sorted(set(want) - set(seen))}")
for key, (file, outcome, kind, message) in want.items():
    got = seen[key]
    if got[0] != outcome or (kind and got[1] != kind) or (message and got[2] != message):
        fail(f"run {key} is {got}, expected {(outcome, kind, message)}")

def kept(case, suite):
    """The properties of a test case (its own, else its suite's) and its outputs."""
    own = case.find("properties")
    properties = own if own is not None or suite is None else suite.find("properties")
    return ([(p.get("name"), p.get("value")) for p in properties.iter("property")]
            if properties is not None else [],
            [(e.tag, e.text) for e in case if e.tag in ("system-out", "system-err")])


def check_kept(case, file):
    """The merged test case keeps what the run's own file has, its properties
    first; the triage's own (signature_...) may follow them."""
    source = ET.parse(file).getroot()
    suites = [source] if source.tag == "testsuite" else source.findall("testsuite")
    for suite in suites:
        for own in suite.findall("testcase"):
            if own.get("name") == case.get("name"):
                properties, outputs = kept(case, None)
                want = kept(own, suite)
                n = len(want[0])
                if (properties[:n], outputs) != want or any(
                        not name.startswith("signature_") for name, _ in properties[n:]):
                    fail(f"run {case.get('name')} keeps {kept(case, None)}, "
                         f"its file has {kept(own, suite)}")
                return
    fail(f"run {case.get('name')} is not in {file}")


# The counts, as the standard library reads them.
root = ET.parse(path).getroot()
if root.tag != "testsuites":
    fail(f"root is <{root.tag}>")
totals = {"tests": 0, "failures": 0, "errors": 0}
names = []
for suite in root.findall("testsuite"):
    names.append(suite.get("name"))
    cases = suite.findall("testcase")
    counts = {"tests": len(cases),
              "failures": sum(len(c.findall("failure")) for c in cases),
              "errors": sum(len(c.findall("error")) for c in cases)}
    for attr, n in counts.items():
        if suite.get(attr) != str(n):
            fail(f"suite {suite.get('name')}: {attr}={suite.get(attr)}, counted {n}")
        totals[attr] += n
    if suite.get("skipped") != "0":
        fail(f"suite {suite.get('name')}: skipped={suite.get('skipped')}")
    for case in cases:
        file = want[(suite.get("name"), case.get("name"))][0]
        if case.get("file", "") != file:
            fail(f"run {case.get('name')} names file {case.get('file')}, expected {file}")
        if file.endswith(".xml"):
            check_kept(case, file)
if len(names) != len(set(names)):
    fail(f"a suite is there twice: {names}")
for attr, n in totals.items():
    if root.get(attr) != str(n):
        fail(f"testsuites: {attr}={root.get(attr)}, counted {n}")
