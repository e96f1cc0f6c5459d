#!/usr/bin/env bash
# kestrane-rollup over the fixture folder: the triage table and the lines
# on stderr byte for byte, the exit status, the merged JUnit file read as CI
# tools read it (check_merged.py), the same output whatever the number of
# jobs, the runs in the order of the paths given, the progress bar on a
# terminal only, and the usage errors.
#
#   run_rollup.sh ROLLUP DIR
set -euo pipefail
rollup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") dir=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/rollup-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$dir"
failed=0
bad() { echo "$*"; failed=1; }

# A status, stdout and stderr of one run of the roll-up: "expect STATUS ARGS...".
expect() {
  local want=$1 status=0
  shift
  "$rollup" "$@" > "$work/out" 2> "$work/err" || status=$?
  [ "$status" = "$want" ] || bad "kestrane-rollup $*: exit status $status, expected $want"
}

# The fixtures: a pass, two failures of one signature (a JUnit file and the
# records of a run), another signature, a placeholder, records cut off
# mid-record, an empty records file, and two unreadable files. Then three
# runs that wrote both a JUnit file and records (pair-N.xml, pair-N.jsonl),
# each counted once under its JUnit names: a failure of the first signature,
# a run killed mid-way (placeholder, records cut off), and a run whose
# records reached their summary while its JUnit file is still the
# placeholder (the records' verdict stands).
for jobs in 1 3 64; do
  expect 1 -o "$work/merged.xml" -j "$jobs" fixtures
  diff -u triage.out "$work/out" || bad "-j $jobs: the table differs"
  diff -u triage.err "$work/err" || bad "-j $jobs: stderr differs"
done
sig_error='16a3bf75 ERROR cpu junit_tb.v:12 read back <N>, expected "<S>"'
/usr/bin/python3 check_merged.py "$work/merged.xml" \
  "cpu:cpu-seed-1:fixtures/nightly/pass-1.xml:passed" \
  "cpu:cpu-seed-2:fixtures/nightly/fail-2.xml:failure:ERRORS:$sig_error" \
  "cpu:cpu-seed-5:fixtures/nightly/hang-5.xml:error:NOT_FINISHED" \
  "cpu:cpu-seed-8:fixtures/nightly/pair-8.xml:failure:ERRORS:$sig_error" \
  "cpu:cpu-seed-9:fixtures/nightly/pair-9.xml:error:NOT_FINISHED" \
  "cpu:cpu-seed-10:fixtures/nightly/pair-10.xml:passed" \
  "more:fail-3:fixtures/nightly/more/fail-3.jsonl:failure:ERRORS:$sig_error" \
  "nightly:bad-tag-4:fixtures/nightly/bad-tag-4.jsonl:failure:USAGE:8ad44b42 USAGE junit_tb.v:10 tag out of range" \
  "nightly:cut-6:fixtures/nightly/cut-6.jsonl:error:NOT_FINISHED" \
  "nightly:empty-7:fixtures/nightly/empty-7.jsonl:error:NOT_FINISHED" ||
  bad "the merged file is wrong"
[ ! -e "$work/merged.xml.part" ] || bad "the merged file's .part is left behind"

# Its merged file read again gives the same runs (stderr aside).
expect 1 "$work/merged.xml"
grep -q '^Runs: 10, passed: 2, failed: 4, not finished: 4, unreadable files: 0$' "$work/out" ||
  bad "the merged file read back: $(tail -n 1 "$work/out")"

# Only passing runs: 0; a run that did not finish alone: 1. Files are named
# one by one too.
expect 0 fixtures/nightly/pass-1.xml
printf 'Runs: 1, passed: 1, failed: 0, not finished: 0, unreadable files: 0\n' |
  diff -u - "$work/out" || bad "a passing run: the table differs"
[ ! -s "$work/err" ] || bad "a passing run: stderr is not empty"
expect 1 fixtures/nightly/pass-1.xml fixtures/nightly/cut-6.jsonl
grep -q '^Runs: 2, passed: 1, failed: 0, not finished: 1, unreadable files: 0$' "$work/out" ||
  bad "a run cut off: $(tail -n 1 "$work/out")"

# A progress bar on a terminal only: the table is the same.
if script -qec "'$rollup' -j 2 fixtures 2>&1 >'$work/tty.out'" /dev/null > "$work/tty" < /dev/null; then
  bad "on a terminal: exit status 0"
fi
grep -q '\] 15/15' "$work/tty" || bad "on a terminal: no progress bar: $(cat -v "$work/tty")"
diff -u triage.out "$work/tty.out" || bad "on a terminal: the table differs"

# The runs in the order of the paths given, and those of a folder in path
# order (its subfolders among them), whatever the number of threads that
# read them while the folders are still being listed.
mkdir -p "$work/order/b/sub" "$work/order/a"
for i in $(seq 1 150); do : > "$work/order/b/r-$i.jsonl"; done
for i in $(seq 1 50); do : > "$work/order/b/sub/s-$i.jsonl"; done
for i in $(seq 1 100); do : > "$work/order/a/q-$i.jsonl"; done
: > "$work/order/z.jsonl"
{
  echo "$work/order/z.jsonl"
  find "$work/order/b" -name '*.jsonl' | LC_ALL=C sort
  find "$work/order/a" -name '*.jsonl' | LC_ALL=C sort
} > "$work/order.want"
for jobs in 1 7; do
  expect 1 -j "$jobs" "$work/order/z.jsonl" "$work/order/b" "$work/order/a"
  sed -n 's/^  \(.*\.jsonl\)  (.*)$/\1/p' "$work/out" | diff -u "$work/order.want" - ||
    bad "-j $jobs: the runs are not in the order of the paths given"
done

# Usage errors: one line and the usage, status 2; a path that is not there
# is named and counted as unreadable, which fails the roll-up (status 3).
for args in "" "-j" "-j 0" "-j x fixtures" "-o" "-x fixtures"; do
  # shellcheck disable=SC2086
  expect 2 $args
  [ "$(wc -l < "$work/err")" = 2 ] &&
    [ "$(tail -n 1 "$work/err")" = "usage: kestrane-rollup [-o MERGED.xml] [--json FILE] [--html FILE] [--baseline FILE] [--known FILE] [--fail-on new|any] [-j JOBS] [--expect N | --expect-list FILE] PATH..." ] ||
    bad "kestrane-rollup $args: stderr $(cat "$work/err")"
done
expect 2 -o /nonexistent-folder/merged.xml fixtures/nightly/pass-1.xml
grep -q '^kestrane-rollup: cannot write /nonexistent-folder/merged.xml: ' "$work/err" ||
  bad "an unwritable -o: $(cat "$work/err")"
expect 3 fixtures/nightly/pass-1.xml no-such-file.xml
[ "$(cat "$work/err")" = "kestrane-rollup: cannot read no-such-file.xml: no such file or folder" ] ||
  bad "a missing path: $(cat "$work/err")"
tail -n 1 "$work/out" | grep -q 'unreadable files: 1$' || bad "a missing path is not counted"
exit $failed
