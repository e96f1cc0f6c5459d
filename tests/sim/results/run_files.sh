#!/usr/bin/env bash
# How +mon_junit puts its file, through one loader: the folders of the path
# are made (as are those of the log and the record), and the notice comes
# only once the placeholder is there; a path that cannot be made, a result
# that cannot be written at the end, and a path that is not a regular file
# (a FIFO, a link, a folder) or that names the log, the JSON record or
# standard output's file each get one line and fail the run, and what is
# there stays as it is; a path that another run holds
# is never written: the result goes beside it with the process id; the seed
# comes from the common seed plusargs; the command line is in the file; and
# names and texts that are not UTF-8, or long, give valid UTF-8 cut at a
# character's boundary, in the file and on the signature line.
#
#   run_files.sh MODE LIBRARY DIR
#
# DIR holds junit_tb.v and check_junit.py; MODE cadpli or vpi runs junit_tb.v
# in Icarus with the library LIBRARY, MODE dpi the Verilator model LIBRARY of
# tests/dpi/cases/junit.sv.
set -euo pipefail
# shellcheck source=junit_setup.sh
. "$(dirname "$0")/junit_setup.sh"
junit_setup junit-files "$@"
check="$dir/check_junit.py"
failed=0
bad() { echo "$mode: $*"; cat out.txt; failed=1; }
# run ARGS...: one run, its output in out.txt and its exit status in $status.
# SIM_WRAPPER, when set, is put in front of the simulator; its report
# ("==PID== ...") fails the case.
run() {
  status=0
  # shellcheck disable=SC2086
  ${SIM_WRAPPER:-} "${sim[@]}" +maxerror=5 +maxwarning=5 "$@" > out.txt 2>&1 || status=$?
  if grep -q '^==[0-9]*==' out.txt; then bad "the memory checker reported"; fi
}
has() { grep -aqx -- "$1" out.txt || bad "no line $1"; }
hasnt() { ! grep -aq -- "$1" out.txt || bad "a line $1"; }
expect() { "$check" "$@" || bad "$1 is not as expected"; }
result_failed='MONITOR RESULT: FAILED (1 usage error)'

# The folders of the path are made; the notice comes after the placeholder.
# So are those of the log's and the record's paths, which are opened first.
run +mon_junit=deep/er/r.xml +mon_log=deep/log/r.log +mon_jsonl=deep/er/est/r.jsonl +pass +mon_summary
expect deep/er/r.xml passed
has '[0-9]*: disp\[top\]: JUnit result written to deep/er/r.xml (+mon_junit)'
hasnt '^ERROR('
grep -qx 'MONITOR RESULT: PASSED' deep/log/r.log || bad "the log in a folder made: $(ls -R deep)"
grep -q '"type":"SUMMARY".*"result":"PASSED"' deep/er/est/r.jsonl ||
  bad "the record in a folder made: $(ls -R deep)"

# Paths that refuse: one line each, no notice, a failing run (exit status 1
# with +mon_exit_status), and what was there left as it was.
touch afile
mkfifo fifo.xml
echo '<kept/>' > target.xml
ln -s target.xml link.xml
mkdir folder.xml
while IFS='|' read -r path line; do
  run "+mon_junit=$path" +pass +mon_summary +mon_exit_status
  has "$line"
  hasnt 'JUnit result written to'
  has "$result_failed"
  [ "$status" = 1 ] || bad "+mon_junit=$path: exit status $status"
done <<'EOF'
afile/r.xml|ERROR(mon_junit): cannot make the folder "afile" of "afile/r.xml": Not a directory
fifo.xml|ERROR(mon_junit): "fifo.xml" is not a regular file; nothing is written there
link.xml|ERROR(mon_junit): "link.xml" is not a regular file; nothing is written there
folder.xml|ERROR(mon_junit): "folder.xml" is not a regular file; nothing is written there
EOF
# A folder of the log's or the record's path that cannot be made: the same.
for option in mon_log mon_jsonl; do
  run "+$option=afile/r.txt" +pass +mon_summary +mon_exit_status
  has "ERROR($option): cannot make the folder \"afile\" of \"afile/r.txt\": Not a directory"
  has "$result_failed"
  [ "$status" = 1 ] || bad "+$option=afile/r.txt: exit status $status"
done
[ -p fifo.xml ] && [ -L link.xml ] && [ -d folder.xml ] && [ "$(cat target.xml)" = '<kept/>' ] ||
  bad "a refused path was changed: $(ls -l)"
# The log, the JSON record and standard output's file are refused by any of
# their names, and stay what they were.
for files in "+mon_log=same.log +mon_junit=same.log|the +mon_log file" \
             "+mon_jsonl=rec.jsonl +mon_junit=./rec.jsonl|the +mon_jsonl file" \
             "+mon_junit=out.txt|standard output"; do
  # shellcheck disable=SC2086
  run ${files%|*} +pass +mon_summary
  junit=$(echo "${files%|*}" | sed 's/.*+mon_junit=//')
  has "ERROR(mon_junit): \"$junit\" is ${files#*|} already"
  has "$result_failed"
done
grep -q 'disp\[top\]: Detected log file request' same.log && ! grep -q '<testsuites' same.log ||
  bad "the log was written over: $(cat same.log)"
! grep -q '<testsuites' rec.jsonl || bad "the record was written over"

# A result that cannot be written at the end (here: bigger than a file may
# be, 1024 bytes, with the long command line that it holds) fails the run
# with one line; the placeholder stands. Standard output goes to a pipe,
# which has no limit.
pad=+pad=$(printf 'x%.0s' $(seq 1 800))
set +e
# shellcheck disable=SC2086
(ulimit -f 1; trap '' XFSZ; exec ${SIM_WRAPPER:-} "${sim[@]}" +mon_junit=big.xml +pass +mon_summary \
   +mon_exit_status "$pad") 2>&1 | cat > out.txt
status=${PIPESTATUS[0]}
set -e
has 'ERROR(mon_junit): cannot write "big.xml": File too large'
has "$result_failed"
[ "$status" = 1 ] || bad "a result too big: exit status $status"
expect big.xml error type=NOT_FINISHED

# A path that another run holds is never written: the result goes beside it
# with the process id, and the run fails.
run +mon_junit=held.xml +pass
run +mon_junit=held.xml +pass +mon_exit_status
beside=$(ls held.*.xml)
has "ERROR(mon_junit): \"held.xml\" is there already and not this run's: the result goes to \"$beside\""
[ "$status" = 1 ] || bad "a held path: exit status $status"
expect held.xml passed
expect "$beside" failure type=USAGE
[[ $beside =~ ^held\.[0-9]+\.xml$ ]] || bad "beside a held path: $beside"

# The seed from the common seed plusargs; +mon_seed first, then +seed.
while read -r seed plusargs; do
  # shellcheck disable=SC2086
  run +mon_junit=seed.xml $plusargs +pass
  expect seed.xml passed "test=top-seed-$seed" "property.seed=$seed"
  rm seed.xml
done <<'EOF'
5 +random_seed=5
6 +ntb_random_seed=6
7 +verilator+seed+7
8 +mon_seed=8 +seed=9 +random_seed=10
11 +ntb_random_seed=12 +seed=11
EOF
# The command line is in the file under every host.
run +mon_junit=cmd.xml +pass +mon_seed=3
grep -q '<property name="command_line" value="[^"]* +pass +mon_seed=3"/>' cmd.xml ||
  bad "the command line: $(grep command_line cmd.xml)"

# A signature's site does not depend on where the tree lies: compiled by its
# absolute path and run in a folder below, the testbench gives the signature
# of its compile by name.
if [ "$mode" != dpi ]; then
  run +v=3 +mon_summary
  grep '^MONITOR SIGNATURE: ' out.txt > relative.sig || bad "no signature line"
  iverilog -o "$work/absolute.vvp" "$work/junit_tb.v"
  mkdir -p runs/one
  (cd runs/one && ${SIM_WRAPPER:-} "${sim[@]/#sim.vvp/$work/absolute.vvp}" +maxerror=5 +maxwarning=5 +v=3 \
     +mon_summary) > out.txt 2>&1 || true
  grep '^MONITOR SIGNATURE: ' out.txt | diff -u relative.sig - || bad "the signature depends on the path"
  grep -q ' junit_tb.v:12 ' relative.sig || bad "the site: $(cat relative.sig)"
fi

# Valid UTF-8 always: a byte that is not UTF-8 in the suite's name and in a
# message, and texts cut short, only at a character's boundary.
long=$(printf '\303\251%.0s' $(seq 1 200))
run +mon_junit=utf8.xml "+mon_suite=caf$(printf '\351')" +pass +utf8 +mon_summary
expect utf8.xml failure "suite=caf$(printf '\357\277\275')"
grep -a '^MONITOR SIGNATURE: ' out.txt > signature.txt || bad "no signature line"
run +mon_junit=long.xml "+mon_suite=$long" +mon_seed=1 +pass +utf8 +mon_summary
expect long.xml failure
grep -a '^MONITOR SIGNATURE: ' out.txt >> signature.txt || bad "no signature line"
/usr/bin/python3 - utf8.xml long.xml signature.txt <<'EOF' || failed=1
import sys
for path in sys.argv[1:]:
    try:
        open(path, encoding="utf-8").read()
    except UnicodeDecodeError as e:
        print(f"{path} is not UTF-8: {e}")
        sys.exit(1)
EOF
exit "$failed"
