#!/usr/bin/env bash
# A log and a JSON-lines record that fill up part way through the run.
#
#   run.sh MODE LIBRARY KIND
#
# runs many_messages.v through MODE (cadpli or vpi) with +mon_log and
# +mon_jsonl in a place where writes fail after a few kilobytes: KIND limit
# is a file-size limit (ulimit -f, always possible), KIND report a limit in
# bytes that a first run, without one, puts inside the end-of-run report, and
# KIND tmpfs a small tmpfs mounted for the test (root only: the test is
# skipped, with exit status 77, where it cannot be mounted). Whatever fills up first, standard output must
# say so with one line per file, the run must fail with usage errors and
# exit 1, every line of the record must be whole JSON, and the log must be
# standard output's own lines, cut at a message boundary. SIM_WRAPPER, when
# set, is put in front of vvp, as by run_case.sh.
set -euo pipefail
mode=$1 lib=$2 kind=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/small-fs-XXXXXX")
mounted=
cleanup() {
  [ -n "$mounted" ] && umount "$work/fs"
  rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/fs"
lib=$(cd "$(dirname "$lib")" && pwd)/$(basename "$lib")
iverilog -g2012 -o "$work/sim.vvp" "$here/many_messages.v"
load=()
case $mode in
  cadpli) load=(-mcadpli "$work/sim.vvp" "-cadpli=$lib:monitor_pli_boot") ;;
  vpi) load=(-M "$(dirname "$lib")" -m "$(basename "$lib" .vpi)" "$work/sim.vvp") ;;
esac
# The options with the files in folder $1 (of two letters, so that the
# notices have the same length in every folder).
options() {
  plusargs=(+mon_log="$work/$1/run.log" +mon_jsonl="$work/$1/run.jsonl" +mon_summary
            +mon_exit_status +maxerror=5 +maxwarning=5)
}
options fs
status=0
case $kind in
  limit)
    # 16 blocks a file (of 1024 bytes in bash); standard output goes to a
    # pipe, which has no limit.
    set +e
    (ulimit -f 16; trap '' XFSZ; exec ${SIM_WRAPPER:-} vvp -n "${load[@]}" "${plusargs[@]}") 2> "$work/err" |
      cat > "$work/out"
    status=${PIPESTATUS[0]}
    set -e
    ;;
  report)
    # The log's file takes all but the last 150 bytes, a few rows of the
    # report; the record's file is far larger and fails among the messages.
    mkdir "$work/wh"
    options wh
    ${SIM_WRAPPER:-} vvp -n "${load[@]}" "${plusargs[@]}" > /dev/null 2>&1 || true
    limit=$(( $(stat -c %s "$work/wh/run.log") - 150 ))
    options fs
    set +e
    python3 -c 'import os, resource, signal, sys
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (int(sys.argv[1]), int(sys.argv[1])))
os.execvp(sys.argv[2], sys.argv[2:])' "$limit" ${SIM_WRAPPER:-} vvp -n "${load[@]}" "${plusargs[@]}" 2> "$work/err" |
      cat > "$work/out"
    status=${PIPESTATUS[0]}
    set -e
    ;;
  tmpfs)
    if ! mount -t tmpfs -o size=16k tmpfs "$work/fs" 2> /dev/null; then
      echo "a tmpfs cannot be mounted here: skipped"
      exit 77
    fi
    mounted=1
    ${SIM_WRAPPER:-} vvp -n "${load[@]}" "${plusargs[@]}" > "$work/out" 2> "$work/err" || status=$?
    ;;
  *) echo "unknown kind $kind" >&2; exit 2 ;;
esac
python3 "$here/check_small_fs.py" "$work/out" "$status" "$work/fs/run.log" "$work/fs/run.jsonl"
