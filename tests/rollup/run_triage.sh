#!/usr/bin/env bash
# The triage of kestrane-rollup over two nights of the fixtures in triage/:
# yesterday's merged file (or its JSON form) as tonight's baseline, with a
# known-failures file: new, known and gone signatures in the table, in the
# merged file's properties, in the JSON form and in the exit status (with
# --fail-on new, known failures alone pass); the first run of a signature by
# seed as a number, seed-dependent signatures, the revisions of the runs;
# the rerun line, which a shell runs as the very words the run recorded;
# the runs a regression expects (--expect) with a baseline; and bad input: a baseline that is not a roll-up, a known-failures line
# that does not parse, two runs that claim one test, each with one line and
# an exit status of its own.
#
#   run_triage.sh ROLLUP DIR
set -euo pipefail
rollup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1") dir=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/triage-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -r "$dir/triage/." "$work"
cd "$work"
failed=0
bad() { echo "$*"; failed=1; }
expect() {  # expect STATUS ARGS...: the status of one roll-up, its output in out and err
  local want=$1 status=0
  shift
  "$rollup" "$@" > out 2> err || status=$?
  [ "$status" = "$want" ] || bad "kestrane-rollup $*: exit status $status, expected $want"
}
same() {  # same EXPECTED ACTUAL WHAT
  diff -u "$dir/triage/$1" "$2" || bad "$3 differs from triage/$1"
}

# Yesterday, then tonight against it.
expect 1 -o yesterday.xml --json yesterday.json yesterday
expect 1 --baseline yesterday.xml --known known.txt -o merged.xml --json tonight.json --html tonight.html tonight
same tonight.out out "the table"
same tonight.err err "stderr"
same tonight.json tonight.json "the JSON form"
grep -q '<span class="verdict failed">FAILED</span>' tonight.html || bad "the page has no verdict"
# The JSON form as the baseline gives the same triage.
cp out by-merged.out
expect 1 --baseline yesterday.json --known known.txt tonight
diff -u by-merged.out out || bad "the JSON form as baseline gives another table"
# Without the known-failures file the adder's bug is known by the baseline
# alone; with the known-failures file alone, the fifo's ticket is not shown
# (no run fails with it) and nothing is gone.
expect 1 --baseline yesterday.xml tonight
grep -c '^        known; seed-dependent' out | grep -qx 1 || bad "--baseline alone: $(cat out)"
expect 1 --known known.txt tonight
tail -n 1 out | grep -qx 'Signatures: 1 new, 1 known, 0 gone' || bad "--known alone: $(tail -n 1 out)"

# The merged file: the signature's properties on each failing test case.
/usr/bin/python3 - merged.xml <<'PY' || failed=1
import sys, xml.etree.ElementTree as ET
rerun_alu = "cd '/home/me/night'\\''s run' && vvp -n -M /opt/kestrane/lib/ivl -m monitor sim.vvp +seed=3"
alu = {"signature_status": "known", "signature_ticket": "BUG-17",
       "signature_note": "the adder is off by one in the last stage",
       "signature_seed_dependent": "true", "signature_first_run": "tonight/alu-seed-3.xml",
       "signature_rerun": rerun_alu}
want = {
    "alu-seed-1": {}, "alu-seed-9": {}, "alu-seed-13": alu, "alu-seed-3": alu,
    "bus-seed-7": {"signature_status": "new", "signature_first_run": "tonight/bus-seed-7.xml",
                   "signature_rerun": "cd ./-dash && vvp -n sim.vvp +seed=7 '+note=$(touch x); `id` > y | *' '+mon_test=a b'"},
}
got = {}
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    got[case.get("name")] = {p.get("name"): p.get("value") for p in case.iter("property")
                             if p.get("name").startswith("signature_")}
if got != want:
    print("the merged file's signature properties:")
    for name in sorted(set(got) | set(want)):
        if got.get(name) != want.get(name):
            print(f"  {name}: {got.get(name)!r}\n  expected {want.get(name)!r}")
    sys.exit(1)
PY

# The exit status: known failures alone pass with --fail-on new, and fail
# with --fail-on any (the default); a new one, or a run that did not finish,
# fails either way.
alu=(tonight/alu-seed-1.xml tonight/alu-seed-13.xml tonight/alu-seed-3.xml)
expect 0 --fail-on new --baseline yesterday.xml "${alu[@]}"
expect 1 --fail-on any --baseline yesterday.xml "${alu[@]}"
expect 1 --fail-on new --baseline yesterday.xml "${alu[@]}" tonight/bus-seed-7.xml
expect 1 --fail-on new --baseline yesterday.xml "${alu[@]}" tonight/hang-seed-9.xml
expect 0 --fail-on new --known known.txt "${alu[@]}"

# With the runs a regression expects: one that did not report fails the
# roll-up whatever --fail-on says, and the JSON form and the page count it;
# a merged file that holds it is a baseline all the same, where it is no
# signature (none is gone). A run that did not report comes before input
# that cannot be trusted, and a test claimed twice before both.
expect 1 --fail-on new --baseline yesterday.xml --expect 4 --json expect.json --html expect.html \
  "${alu[@]}"
grep -qx 'Did not report: 1 of 4 expected runs' out || bad "--expect 4 with --fail-on new: $(cat out)"
/usr/bin/python3 -c 'import json, sys; sys.exit(json.load(open("expect.json"))["runs"].get("not_reported") != 1)' ||
  bad "the JSON form does not count the run that did not report"
grep -q 'id="count-not_reported">1<' expect.html || bad "the page does not count the run that did not report"
grep -q 'not_reported' tonight.json && bad "the JSON form without --expect counts runs that did not report"
expect 1 --expect 4 -o short.xml "${alu[@]}"
expect 0 --fail-on new --baseline short.xml "${alu[@]}"
tail -n 1 out | grep -qx 'Signatures: 0 new, 1 known, 0 gone' || bad "a baseline with a run that did not report: $(cat out)"
expect 3 --fail-on new --baseline yesterday.xml "${alu[@]}" no-such-folder
expect 1 --fail-on new --baseline yesterday.xml --expect 4 "${alu[@]}" no-such-folder
expect 6 twice no-such-folder
# A merged file read again: its test cases get their signature's properties
# anew (here none of a baseline), never twice.
expect 1 -o again.xml merged.xml
/usr/bin/python3 - again.xml <<'PY' || failed=1
import sys, xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    names = [p.get("name") for p in case.iter("property")]
    sig = [n for n in names if n.startswith("signature_")]
    if len(set(names)) != len(names) or "signature_status" in sig or "signature_ticket" in sig:
        sys.exit(f"merged file read again: {case.get('name')} has {names}")
    if case.find("failure") is not None and sig[-1:] != ["signature_rerun"]:
        sys.exit(f"merged file read again: {case.get('name')} has {names}")
PY

# Bad input: one line on stderr, the table not printed, a status of its own.
printf '{"runs": 3}\n' > other.json
printf 'aaaa0001 BUG-1 one\nnot-a-hash BUG-2 two\n' > bad-hash.txt
printf '# tickets\naaaa0001\n' > no-ticket.txt
printf 'aaaa0001 BUG-1\naaaa0001 BUG-2 again\n' > twice.txt
not_rollup="is not a roll-up (a merged file of -o or the JSON of --json)"
while IFS='|' read -r status args line; do
  # shellcheck disable=SC2086
  expect "$status" $args tonight
  [ "$(cat err)" = "kestrane-rollup: $line" ] || bad "kestrane-rollup $args: stderr $(cat err)"
  [ ! -s out ] || bad "kestrane-rollup $args: a table was printed"
done <<CASES
4|--baseline tonight/alu-seed-1.xml|the baseline tonight/alu-seed-1.xml $not_rollup: its test case alu-seed-1 has no attribute file
4|--baseline known.txt|the baseline known.txt $not_rollup: No document element found
4|--baseline no-such.xml|the baseline no-such.xml $not_rollup: No such file or directory
4|--baseline other.json|the baseline other.json $not_rollup: it has no "kestrane_rollup" and "signatures"
5|--known bad-hash.txt|bad-hash.txt:2: not a known failure (give HASH TICKET NOTE): "not-a-hash" is not a signature's hash (8 hex digits)
5|--known no-ticket.txt|no-ticket.txt:2: not a known failure (give HASH TICKET NOTE): no ticket after the hash
5|--known twice.txt|twice.txt:2: not a known failure (give HASH TICKET NOTE): aaaa0001 is listed twice
5|--known no-such.txt|cannot read the known failures no-such.txt: No such file or directory
CASES
expect 2 --fail-on new tonight
[ "$(head -n 1 err)" = "kestrane-rollup: --fail-on new needs --baseline or --known" ] ||
  bad "--fail-on new alone: stderr $(cat err)"
# Two runs that claim one test: the table all the same, one line, status 6.
expect 6 twice
[ "$(cat err)" = "kestrane-rollup: two runs claim the test alu alu-seed-1: twice/a/alu-seed-1.xml and twice/b/alu-seed-1.xml" ] ||
  bad "two runs claim one test: stderr $(cat err)"
tail -n 1 out | grep -qx 'Runs: 2, passed: 1, failed: 1, not finished: 0, unreadable files: 0' ||
  bad "two runs claim one test: $(tail -n 1 out)"

# The rerun line run by a shell gives the run's own words back, in its own
# folder, whatever they hold: a stub vvp records where it runs and its words.
folder="$work/run \$(touch pwned) 'x'"
mkdir -p "$folder" "stub's bin" rerun
cat > "stub's bin/vvp" <<'SH'
#!/bin/sh
exec /usr/bin/python3 -c 'import json, os, sys; print(json.dumps([os.getcwd()] + sys.argv[1:]))' "$@" > "$RERUN_OUT"
SH
chmod +x "stub's bin/vvp"
words=(vvp -n sim.vvp '+a=$(touch pwned)' "+b='; touch pwned; '" '+c=`touch pwned`'
       '+d="x" && touch pwned' '+e=*' '' '~' '#x' 'f g' 'x=y')
/usr/bin/python3 - "$folder" "${words[@]}" > rerun/r.xml <<'PY'
import json, sys
from xml.sax.saxutils import quoteattr
folder, argv = sys.argv[1], sys.argv[2:]
print(f'''<testsuites><testsuite name="s"><properties>
<property name="command_argv" value={quoteattr(json.dumps(argv))}/>
<property name="working_folder" value={quoteattr(folder)}/></properties>
<testcase classname="s" name="t"><failure type="ERRORS" message="dddd0004 ERROR u t.v:1 x">x</failure></testcase>
</testsuite></testsuites>''')
PY
expect 1 --json rerun.json rerun
rerun=$(/usr/bin/python3 -c 'import json; print(json.load(open("rerun.json"))["signatures"][0]["rerun"])')
RERUN_OUT="$work/rerun.words" PATH="$work/stub's bin:$PATH" sh -c "$rerun" || bad "the rerun line failed: $rerun"
/usr/bin/python3 -c 'import json, sys; sys.exit(json.load(open(sys.argv[1])) != sys.argv[2:])' \
  rerun.words "$folder" "${words[@]:1}" || bad "the rerun line $rerun gave $(cat rerun.words)"
[ -z "$(find . -name pwned)" ] || bad "the rerun line ran a command of its words: $rerun"
exit $failed
