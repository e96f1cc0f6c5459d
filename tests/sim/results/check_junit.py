#!/usr/bin/python3
"""Checks a JUnit file of +mon_junit the way CI tools read it.

usage: check_junit.py FILE OUTCOME [KEY=VALUE...]

OUTCOME is passed, failure or error. Each KEY=VALUE must hold: suite, test,
type (of the failure or error), message (a regular expression it must match
whole), body (a regular expression the element's text must contain), log
(the attachment named in <system-out>), property.NAME (a property's value).

Read twice: with Debian's junitparser (what GitLab-like readers see), and
with the standard library against the attributes that GitLab's and
Jenkins' readers need (testsuite name, tests, failures, errors; testcase
name; times with at most 3 decimals; a timestamp without a zone; the
properties inside the testsuite).
"""
import re
import sys
import xml.etree.ElementTree as ET

import junitparser


def fail(text):
    print(f"{sys.argv[1]}: {text}")
    sys.exit(1)


path, outcome = sys.argv[1], sys.argv[2]
want = dict(arg.split("=", 1) for arg in sys.argv[3:])

# The structure, as the standard library reads it.
root = ET.parse(path).getroot()
if root.tag != "testsuites":
    fail(f"root is <{root.tag}>")
suites = root.findall("testsuite")
if len(suites) != 1:
    fail(f"{len(suites)} testsuites")
suite = suites[0]
for attr in ("name", "tests", "failures", "errors", "skipped", "time", "timestamp", "hostname"):
    if attr not in suite.attrib:
        fail(f"testsuite has no {attr}")
if not re.fullmatch(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d", suite.get("timestamp")):
    fail(f"timestamp {suite.get('timestamp')!r} is not ISO 8601 without a zone")
for element in [root, suite] + suite.findall("testcase"):
    if "time" in element.attrib and not re.fullmatch(r"\d+(\.\d{1,3})?", element.get("time")):
        fail(f"time {element.get('time')!r} of <{element.tag}>")
cases = suite.findall("testcase")
if len(cases) != 1:
    fail(f"{len(cases)} testcases")
case = cases[0]
if not case.get("name") or case.get("classname") != suite.get("name"):
    fail("testcase name or classname")
if "file" in case.attrib or "line" in case.attrib:
    fail("testcase has file or line, which the Jenkins schema has not")
if case.find("properties") is not None:
    fail("properties inside the testcase")
results = [e for e in case if e.tag in ("failure", "error", "skipped")]
counts = {"failure": 0, "error": 0}
for e in results:
    counts[e.tag] = counts.get(e.tag, 0) + 1
if int(suite.get("failures")) != counts["failure"] or int(suite.get("errors")) != counts["error"]:
    fail("counts of the testsuite disagree with its testcase")
if int(root.get("failures", "0")) != counts["failure"] or int(root.get("errors", "0")) != counts["error"]:
    fail("counts of testsuites disagree with its testcase")
if outcome == "passed" and results:
    fail(f"a passed run has <{results[0].tag}>")
if outcome != "passed":
    if len(results) != 1 or results[0].tag != outcome:
        fail(f"expected one <{outcome}>, found {[e.tag for e in results]}")
    element = results[0]
    if not element.get("message") or not (element.text or "").strip():
        fail("the result has no message or no text")
    if "type" in want and element.get("type") != want["type"]:
        fail(f"type {element.get('type')!r}, expected {want['type']!r}")
    if "message" in want and not re.fullmatch(want["message"], element.get("message")):
        fail(f"message {element.get('message')!r} does not match {want['message']!r}")
    if "body" in want and not re.search(want["body"], element.text or ""):
        fail(f"text {element.text!r} does not contain {want['body']!r}")
if "suite" in want and suite.get("name") != want["suite"]:
    fail(f"suite {suite.get('name')!r}")
if "test" in want and case.get("name") != want["test"]:
    fail(f"test {case.get('name')!r}")
out = case.find("system-out")
if "log" in want and (out is None or out.text != f"[[ATTACHMENT|{want['log']}]]"):
    fail(f"system-out {None if out is None else out.text!r}")
properties = {p.get("name"): p.get("value") for p in suite.iter("property")}
for key, value in want.items():
    if key.startswith("property.") and properties.get(key[9:]) != value:
        fail(f"property {key[9:]} is {properties.get(key[9:])!r}, expected {value!r}")

# The same file through junitparser.
xml = junitparser.JUnitXml.fromfile(path)
parsed = list(xml)
if len(parsed) != 1 or parsed[0].name != suite.get("name"):
    fail("junitparser reads another suite")
parsed_cases = list(parsed[0])
if len(parsed_cases) != 1 or parsed_cases[0].name != case.get("name"):
    fail("junitparser reads another testcase")
kinds = [type(r).__name__ for r in parsed_cases[0].result]
expected_kinds = {"passed": [], "failure": ["Failure"], "error": ["Error"]}[outcome]
if kinds != expected_kinds:
    fail(f"junitparser reads {kinds}, expected {expected_kinds}")
if outcome != "passed" and parsed_cases[0].result[0].message != results[0].get("message"):
    fail("junitparser reads another message")
