#!/usr/bin/env bash
# `make demo` as a new user runs it: in a folder of its own, without the test
# suite, it prints at most two lines of its own before the demo's output,
# which must equal the output README.md shows.
#
#   make_demo.sh SOURCE_DIR
set -euo pipefail
src=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/make-demo-XXXXXX")
trap 'rm -rf "$work"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL
make -s -C "$src" demo DEMO_BUILD="$work/build" > "$work/out"
expected=$src/examples/demo/expected.out
lines=$(wc -l < "$expected")
head -n -"$lines" "$work/out" > "$work/before"
if [ "$(wc -l < "$work/before")" -gt 2 ]; then
  echo "make demo printed more than two lines before the demo:"
  cat "$work/before"
  exit 1
fi
tail -n "$lines" "$work/out" | diff -u "$expected" - || { echo "make demo's output differs"; exit 1; }
[ -z "$(find "$work/build" -name 'unit_tests' -o -name 'CTestTestfile.cmake' | head -n 1)" ] ||
  { echo "make demo built the test suite"; exit 1; }
echo "make demo: $(wc -l < "$work/before") line(s) of build output, then the demo"
