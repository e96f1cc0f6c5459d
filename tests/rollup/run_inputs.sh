#!/usr/bin/env bash
# kestrane-rollup over inputs that must not read as a passing regression, and
# what it keeps of its inputs: the help; an empty folder, a folder that is not
# there and an unreadable file (each its own line and exit status 3); the runs
# a regression expects (--expect N, --expect-list FILE), each missing one an
# error with its name; runs ended by a signal or by $stop known from their
# records alone (an error, as their own JUnit file has it); a usage failure
# without a unit; SUMMARY records of other shapes (a key twice, fields of
# other types); records longer than one read; bytes that are not UTF-8
# (repaired, with one line); and a merged file that is not put over anything
# but a regular file.
#
#   run_inputs.sh ROLLUP DIR
set -euo pipefail
rollup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") dir=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/rollup-inputs-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$dir"
failed=0
bad() { echo "$*"; failed=1; }

# run STATUS ARGS...: one run of the roll-up, its output in $work/out and
# $work/err, its exit status checked.
run() {
  local want=$1 status=0
  shift
  "$rollup" "$@" > "$work/out" 2> "$work/err" || status=$?
  [ "$status" = "$want" ] || bad "kestrane-rollup $*: exit status $status, expected $want"
}
# same WHAT FILE: FILE holds what standard input holds, byte for byte.
same() { diff -u - "$2" || bad "$1 differs"; }
totals() { printf 'Runs: %s, passed: %s, failed: %s, not finished: %s, %sunreadable files: %s\n' "$@"; }

# The help on standard output, status 0, under both names.
run 0 --help
head -n 1 "$work/out" | grep -qxF 'usage: kestrane-rollup [-o MERGED.xml] [--json FILE] [--html FILE] [--baseline FILE] [--known FILE] [--fail-on new|any] [-j JOBS] [--expect N | --expect-list FILE] PATH...' ||
  bad "--help: $(head -n 1 "$work/out")"
grep -q -- '--expect-list FILE' "$work/out" && grep -q '^Exit status' "$work/out" || bad "--help: $(cat "$work/out")"
[ ! -s "$work/err" ] || bad "--help: stderr $(cat "$work/err")"
cp "$work/out" "$work/help"
run 0 -h
cmp -s "$work/help" "$work/out" || bad "-h and --help differ"

# Nothing to roll up: an empty folder, a folder that is not there. Each input
# that cannot be read is named; so are the paths that held no run.
mkdir "$work/empty"
run 3 "$work/empty"
totals 0 0 0 0 "" 0 | same "an empty folder: the table" "$work/out"
echo "kestrane-rollup: no runs found in $work/empty" | same "an empty folder: stderr" "$work/err"
run 3 "$work/gone"
totals 0 0 0 0 "" 1 | same "a folder that is not there: the table" "$work/out"
printf 'kestrane-rollup: cannot read %s: no such file or folder\nkestrane-rollup: no runs found in %s\n' \
  "$work/gone" "$work/gone" | same "a folder that is not there: stderr" "$work/err"
# A passing run beside an unreadable file does not pass.
run 3 fixtures/nightly/pass-1.xml fixtures/broken/cut.xml
totals 1 1 0 0 "" 1 | same "an unreadable file: the table" "$work/out"

# The runs a regression expects. The count: each one short is an error; more
# than expected cannot be trusted either.
pass=fixtures/nightly/pass-1.xml fail=fixtures/nightly/fail-2.xml
run 0 --expect 1 "$pass"
totals 1 1 0 0 "not reported: 0, " 0 | same "--expect 1: the table" "$work/out"
run 1 --expect=3 -o "$work/merged.xml" "$pass"
{ printf 'Did not report: 2 of 3 expected runs\n'; totals 1 1 0 0 "not reported: 2, " 0; } |
  same "--expect 3: the table" "$work/out"
/usr/bin/python3 check_merged.py "$work/merged.xml" "cpu:cpu-seed-1:$pass:passed" \
  "not-reported:not-reported-1::error:NOT_REPORTED:the run left no result" \
  "not-reported:not-reported-2::error:NOT_REPORTED:the run left no result" || bad "--expect 3: the merged file"
run 3 --expect 0 "$pass"
echo "kestrane-rollup: 1 run found, 0 expected" | same "--expect 0: stderr" "$work/err"
# The names: each one that did not report is an error with its name; a run
# that is not on the list cannot be trusted. Blank lines and the blanks
# around a name do not count.
printf 'cpu-seed-1\n\n  cpu-seed-77 \r\ncpu-seed-2\n' > "$work/list"
run 1 --expect-list "$work/list" -o "$work/merged.xml" "$pass" "$fail"
grep -qx 'Did not report:' "$work/out" && grep -qx '  cpu-seed-77' "$work/out" ||
  bad "--expect-list: $(cat "$work/out")"
tail -n 1 "$work/out" | grep -qx "$(totals 2 1 1 0 "not reported: 1, " 0)" || bad "--expect-list: $(tail -n 1 "$work/out")"
[ ! -s "$work/err" ] || bad "--expect-list: stderr $(cat "$work/err")"
/usr/bin/python3 check_merged.py "$work/merged.xml" "cpu:cpu-seed-1:$pass:passed" \
  "cpu:cpu-seed-2:$fail:failure:ERRORS" \
  "not-reported:cpu-seed-77::error:NOT_REPORTED:the run left no result" || bad "--expect-list: the merged file"
printf 'cpu-seed-1\n' > "$work/short-list"
sed 's/cpu-seed-1/cpu-seed-3/' "$pass" > "$work/other.xml"
run 3 --expect-list "$work/short-list" "$pass" "$work/other.xml"
echo "kestrane-rollup: $work/other.xml: test cpu-seed-3 is not on the list $work/short-list" |
  same "a run not on the list: stderr" "$work/err"
# The command line: each wrong one gets its line and the usage, status 2.
for args in "--expect" "--expect x $pass" "--expect -1 $pass" "--expect 1 --expect-list $work/list $pass" \
            "--expect-list $work/no-list $pass"; do
  # shellcheck disable=SC2086
  run 2 $args
  tail -n 1 "$work/err" | grep -q '^usage: kestrane-rollup ' || bad "kestrane-rollup $args: stderr $(cat "$work/err")"
done
grep -qx "kestrane-rollup: cannot read the list $work/no-list: No such file or directory" "$work/err" ||
  bad "an unreadable list: $(cat "$work/err")"

# Runs known from their records alone: a signal and $stop end them, which
# their JUnit files make an error; usage failures without a unit show none,
# with their properties and log kept in the merged file.
run 1 -o "$work/merged.xml" inputs
same "the inputs' table" "$work/out" < inputs/table.out
[ ! -s "$work/err" ] || bad "the inputs: stderr $(cat "$work/err")"
/usr/bin/python3 check_merged.py "$work/merged.xml" \
  "inputs:interrupted:inputs/interrupted.jsonl:error:INTERRUPTED:4b2f7fd1 RESULT interrupted by SIGTERM" \
  "inputs:stopped:inputs/stopped.jsonl:error:STOP:2fb86193 RESULT ended by \$stop" \
  "cfg:cfg-flush:inputs/usage.xml:failure:USAGE" "cfg:cfg-tag:inputs/usage.xml:failure:USAGE" ||
  bad "the inputs: the merged file"

# SUMMARY records of other shapes than the monitor's: a key given twice
# counts with its last value; "reasons" that are not an array and a
# "signature" that is not an object give nothing of what they hold.
mkdir "$work/shapes"
cd "$work/shapes"
s='{"type":"SUMMARY","result":"FAILED"'
echo "$s"',"signature":{"hash":"0000aaaa","type":"ERROR","text":"first"},"signature":{"hash":"0000bbbb","type":"USAGE","text":"last","type":"LIMIT"},"reasons":["1 error"]}' > twice.jsonl
echo "$s"',"reasons":{"why":"interrupted by SIGTERM"},"signature":["0000cccc",{"hash":"0000dddd"}]}' > shapes.jsonl
echo "$s"',"reasons":["ended by $stop"],"reasons":"interrupted by SIGINT"}' > reasons.jsonl
echo '{"type":"SUMMARY","result":"PASSED","type":"MESSAGE"}' > type.jsonl
echo '{"type":"SUMMARY","result":"PASSED","result":1}' > result.jsonl
echo '{"type":"SUMMARY","result":"PASSED","revision":"r1","revision":7}' > passed.jsonl
cd "$dir"
run 1 -o "$work/merged.xml" "$work/shapes"
[ ! -s "$work/err" ] || bad "records of other shapes: stderr $(cat "$work/err")"
/usr/bin/python3 check_merged.py "$work/merged.xml" \
  "shapes:twice:$work/shapes/twice.jsonl:failure:LIMIT:0000bbbb LIMIT last" \
  "shapes:shapes:$work/shapes/shapes.jsonl:failure:FAILED" \
  "shapes:reasons:$work/shapes/reasons.jsonl:failure:FAILED" \
  "shapes:type:$work/shapes/type.jsonl:error:NOT_FINISHED" \
  "shapes:result:$work/shapes/result.jsonl:failure:FAILED" \
  "shapes:passed:$work/shapes/passed.jsonl:passed" ||
  bad "records of other shapes: the merged file"
grep -c '<failure type="FAILED" message="">' "$work/merged.xml" | grep -qx 3 ||
  bad "records of other shapes: a failure without reasons got a text: $(grep '<failure' "$work/merged.xml")"

# Records longer than one read of the file: a message of 40,000 bytes and
# a SUMMARY of 20,000 before its end; a SUMMARY cut off after 40,000 bytes
# (the one before it stands).
mkdir "$work/long"
long=$(head -c 40000 /dev/zero | tr '\0' x)
printf '{"type":"MESSAGE","text":"%s"}\n{"type":"SUMMARY","result":"FAILED","signature":{"hash":"0000eeee","type":"ERROR","text":"%s"},"reasons":["1 error"]}\n' \
  "$long" "${long:0:20000}" > "$work/long/whole.jsonl"
printf '{"type":"SUMMARY","result":"PASSED"}\n{"type":"SUMMARY","result":"FAILED","signature":{"text":"%s' \
  "$long" > "$work/long/cut.jsonl"
run 1 -o "$work/merged.xml" "$work/long"
[ ! -s "$work/err" ] || bad "long records: stderr $(cat "$work/err")"
/usr/bin/python3 check_merged.py "$work/merged.xml" \
  "long:whole:$work/long/whole.jsonl:failure:ERRORS" "long:cut:$work/long/cut.jsonl:passed" ||
  bad "long records: the merged file"
grep -q "message=\"0000eeee ERROR x\{20000\}\"" "$work/merged.xml" ||
  bad "long records: the signature's text is not whole"

# Bytes that are not UTF-8, in a JUnit file and in records: repaired (each
# such byte becomes U+FFFD), with one line per file; never copied.
mkdir "$work/latin1"
sed -e 's/name="cfg-flush"/name="caf\xe9"/' -e 's/not read/not read \xff/' inputs/usage.xml > "$work/latin1/usage.xml"
sed 's/running <&>/caf\xe9 \xff/' inputs/interrupted.jsonl > "$work/latin1/run.jsonl"
run 1 -o "$work/merged.xml" "$work/latin1"
printf 'kestrane-rollup: %s: bytes that are not UTF-8 replaced by U+FFFD\n' \
  "$work/latin1/run.jsonl" "$work/latin1/usage.xml" | same "bytes that are not UTF-8: stderr" "$work/err"
grep -q '^     1  3e1a0c55  USAGE     -  ' "$work/out" &&
  grep -qx "        example: +mon_flush value not read $(printf '\xef\xbf\xbd')" "$work/out" ||
  bad "bytes that are not UTF-8: the table $(cat "$work/out")"
/usr/bin/python3 -c 'import sys; open(sys.argv[1], encoding="utf-8").read()' "$work/merged.xml" ||
  bad "the merged file is not UTF-8"
grep -q "$(printf 'name="caf\xef\xbf\xbd"')" "$work/merged.xml" || bad "the test name was not repaired"

# A merged file goes only over a regular file or where there is none.
mkfifo "$work/fifo"
ln -s "$work/help" "$work/link"
mkdir "$work/folder"
for target in "$work/fifo" "$work/link" "$work/folder"; do
  run 2 -o "$target" "$pass"
  echo "kestrane-rollup: cannot write $target: not a regular file" | same "-o $target: stderr" "$work/err"
done
[ -p "$work/fifo" ] && [ -L "$work/link" ] && [ -d "$work/folder" ] || bad "-o replaced what it refused"
cmp -s "$work/help" "$work/link" || bad "-o wrote through a link"
ls "$work"/*.part 2> /dev/null && bad "a .part file was left"
echo '<old/>' > "$work/regular.xml"
run 0 -o "$work/regular.xml" "$pass"
grep -q 'cpu-seed-1' "$work/regular.xml" || bad "-o over a regular file did not replace it"
exit $failed
