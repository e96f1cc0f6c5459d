#!/usr/bin/env bash
# What a JUnit result records of its run, through one loader: the revision
# (+mon_revision=TEXT, else GIT_COMMIT; also in the JSON summary), the working
# folder and the process's words (command_argv, each word whole), and the
# failure's text cut to +mon_junit_text bytes with a closing line that counts
# the lines left out and names the log.
#
#   run_result_facts.sh MODE LIBRARY DIR
#
# MODE cadpli or vpi runs DIR/facts_tb.v in Icarus with the library LIBRARY;
# MODE dpi runs the Verilator model LIBRARY of tests/dpi/cases/result_facts.sv.
set -euo pipefail
mode=$1 lib=$(cd "$(dirname "$2")" && pwd)/$(basename "$2") dir=$(cd "$3" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/facts-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
if [ "$mode" = dpi ]; then
  sim=("$lib")
else
  cp "$dir/facts_tb.v" .
  iverilog -o sim.vvp facts_tb.v
  case $mode in
    cadpli) sim=(vvp -n -mcadpli sim.vvp "-cadpli=$lib:monitor_pli_boot") ;;
    vpi) sim=(vvp -n -M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" sim.vvp) ;;
  esac
fi
failed=0
# Every run writes its report: the result line and the JSON summary.
# SIM_WRAPPER, when set, is put in front of the simulator (a memory checker
# that execs it, so that the process's words stay the simulator's).
sim+=(+mon_summary)
run() { ${SIM_WRAPPER:-} "${sim[@]}" "$@" > out.txt 2>&1 || true; }

# check FILE KEY=VALUE...: property.NAME=VALUE (NAME=- for none),
# argv=JSON (the words of command_argv), body=TEXT (the failure's whole text),
# summary.revision=VALUE (of the JSON summary in FILE.jsonl; - for none).
check() {
  /usr/bin/python3 - "$@" <<'PY' || { cat out.txt; failed=1; }
import json, sys, xml.etree.ElementTree as ET
path, want = sys.argv[1], dict(a.split("=", 1) for a in sys.argv[2:])
suite = ET.parse(path).getroot().find("testsuite")
props = {p.get("name"): p.get("value") for p in suite.find("properties")}
bad = []
for key, value in want.items():
    if key.startswith("property."):
        got = props.get(key[9:], "-")
    elif key == "argv":
        got, value = json.loads(props.get("command_argv", "null")), json.loads(value)
    elif key == "body":
        element = suite.find("testcase/failure")
        got = element.text if element is not None else None
    elif key == "summary.revision":
        with open(path[:-4] + ".jsonl") as records:
            got = json.loads(records.read().splitlines()[-1]).get("revision", "-")
    if got != value:
        bad.append(f"{key}: {got!r}, expected {value!r}")
if bad:
    print(f"{path}:", *bad, sep="\n  ")
    sys.exit(1)
PY
}
# The words as a JSON array, for argv=.
words() { /usr/bin/python3 -c 'import json, sys; print(json.dumps(sys.argv[1:]))' "$@"; }

# The revision: GIT_COMMIT, unless +mon_revision says otherwise; none without
# either. The working folder is where the run started.
GIT_COMMIT=4f2a9c1 run +mon_junit=git.xml +mon_jsonl=git.jsonl
check git.xml property.revision=4f2a9c1 summary.revision=4f2a9c1 "property.working_folder=$(pwd -P)" \
  "argv=$(words "${sim[@]}" +mon_junit=git.xml +mon_jsonl=git.jsonl)"
GIT_COMMIT=4f2a9c1 run +mon_junit=own.xml +mon_jsonl=own.jsonl "+mon_revision=release 2 ü"
check own.xml "property.revision=release 2 ü" "summary.revision=release 2 ü"
grep -qx '0: disp\[top\]: Revision "release 2 ü" written into the results (+mon_revision)' out.txt ||
  { echo "no notice of +mon_revision:"; cat out.txt; failed=1; }
env -u GIT_COMMIT ${SIM_WRAPPER:-} "${sim[@]}" +mon_junit=none.xml +mon_jsonl=none.jsonl "+mon_test=a b'c" > out.txt 2>&1 || true
check none.xml property.revision=- summary.revision=- \
  "argv=$(words "${sim[@]}" +mon_junit=none.xml +mon_jsonl=none.jsonl "+mon_test=a b'c")"

# The failure's text: the result line and the first 20 failing lines, then the
# count of the others; with +mon_junit_text, as many lines as fit in BYTES, the
# closing line included, which names the log.
prefix=$(grep -m1 'check 1 failed$' out.txt | sed 's/check 1 failed$//')
[ -n "$prefix" ] || { echo "no failing line in the output"; cat out.txt; failed=1; }
body() {  # body RESULT SHOWN LEFT_OUT WHERE
  printf '%s\n' "MONITOR RESULT: FAILED ($1 errors)"
  for i in $(seq 1 "$2"); do printf '%s\n' "${prefix}check $i failed"; done
  printf '%s\n' "... $3 more lines left out: see $4"
}
run +mon_junit=many.xml +n=30 +maxerror=100
check many.xml "body=$(body 30 20 10 "the simulator's output")"$'\n'
run +mon_junit=cut.xml +n=30 +maxerror=100 +mon_junit_text=400 +mon_log=cut.log
expected=$(body 30 9 21 "the log cut.log")$'\n'
[ "${#expected}" -le 400 ] && [ $((${#expected} + ${#prefix} + 16)) -gt 400 ] ||
  { echo "the expected text of cut.xml is not the most that fits in 400 bytes"; failed=1; }
check cut.xml "body=$expected"
grep -qx '0: disp\[top\]: A failure.s text in the JUnit result at most 400 bytes (+mon_junit_text)' out.txt ||
  { echo "no notice of +mon_junit_text:"; cat out.txt; failed=1; }
# Without a line left out, no closing line.
run +mon_junit=two.xml +n=2 +maxerror=5
check two.xml "body=MONITOR RESULT: FAILED (2 errors)"$'\n'"${prefix}check 1 failed"$'\n'"${prefix}check 2 failed"$'\n'

# A size out of range or not a number: one line, a usage error, the default.
# Each run's result goes where no earlier run's is.
for size in 255 1048577 4k ""; do
  rm -f bad.xml
  run +mon_junit=bad.xml +n=0 "+mon_junit_text=$size"
  grep -qx "0: disp\[top\]: Invalid size \"+mon_junit_text=$size\": give a number of bytes from 256 to 1048576; a failure's text in the JUnit result stays at most 4096 bytes" out.txt &&
    grep -qx "MONITOR RESULT: FAILED (1 usage error)" out.txt ||
    { echo "+mon_junit_text=$size:"; cat out.txt; failed=1; }
done
exit $failed
