#!/usr/bin/python3
"""Writes a generated regression for the roll-up's benchmark: RUNS records
files (+mon_jsonl) of RECORDS records each, under FOLDER.

usage: gen_regress.py FOLDER RUNS RECORDS SIGNATURES

Each file holds RECORDS - 1 message records as the monitor writes them and a
SUMMARY record. One run in four passes; the others fail on one of
SIGNATURES signatures, chosen by the run's number, so that the grouping is
known: the same at any RECORDS.
"""
import os
import sys

folder, runs, records, signatures = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
os.makedirs(folder, exist_ok=True)
message = ('{"time":%d,"time_text":"%d","unit":"cpu%d","tag":30,"type":"PLAIN","instance":"top.core%d",'
           '"file":"tb.v","line":%d,"text":"wrote %d to register %d, read back %d","form":"dispmon",'
           '"expected":false}\n')
counts = ('{"DBG":0,"INFO":0,"PLAIN":%d,"WARNING":0,"ERROR":%d,'
          '"dropped_warnings":{"by_limit":0,"otherwise":0},"dropped_errors":{"by_limit":0,"otherwise":0}}')
for run in range(1, runs + 1):
    lines = [message % (t * 10, t * 10, t % 4, t % 4, 100 + t % 50, run * t, t % 32, run * t)
             for t in range(records - 1)]
    failing = run % 4 != 0
    summary = ('{"type":"SUMMARY","time":%d,"units":[{"unit":"cpu0","counts":%s}],"total":%s,'
               '"limits":{"errors":%d,"max_errors":1,"warnings":0,"max_warnings":5},'
               '"finish":{"mode":"external","state":"none","reason":null},'
               % (records * 10, counts % (records - 1, int(failing)), counts % (records - 1, int(failing)),
                  int(failing)))
    if failing:
        s = run % signatures
        summary += ('"signature":{"hash":"%08x","type":"ERROR","unit":"cpu%d","site":"tb.v:%d",'
                    '"text":"check %d read back <N>, expected <N>","example":"check %d read back %d, expected %d"},'
                    '"result":"FAILED","reasons":["1 error"]}\n'
                    % (0x5eed0000 + s, s % 4, 200 + s, s, s, run, run + 1))
    else:
        summary += '"result":"PASSED","reasons":[]}\n'
    lines.append(summary)
    with open(os.path.join(folder, "run-%d.jsonl" % run), "w") as out:
        out.writelines(lines)
