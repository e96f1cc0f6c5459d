#!/usr/bin/env python3
"""Checks the lines written by JsonString.EveryByteStringParsesWithAStandardParser.

Each line is a JSON array: the escaped text and its bytes in hex. The text must
parse as JSON (Python's json module) into the bytes read as valid UTF-8 where
they are, and every other byte as the character of its value.
"""
import codecs
import json
import sys


def one_byte(error):
    # A byte outside valid UTF-8 reads as the character of its value; the
    # decoding goes on with the next byte.
    return chr(error.object[error.start]), error.start + 1


codecs.register_error("byte_value", one_byte)

bad = 0
with open(sys.argv[1], "rb") as lines:
    for number, raw in enumerate(lines, 1):
        # Every line must be valid UTF-8 and valid JSON on its own.
        text, hex_bytes = json.loads(raw.decode("utf-8"))
        want = bytes.fromhex(hex_bytes).decode("utf-8", errors="byte_value")
        if text != want:
            bad += 1
            print(f"line {number}: {text!r} != {want!r}", file=sys.stderr)
sys.exit(1 if bad else 0)
