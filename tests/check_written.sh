#!/usr/bin/env bash
# Checks the files that a simulation run must have written.
#
#   check_written.sh PREFIX RUN_DIR LABEL
#
# For each expected file PREFIX.file.FILE, RUN_DIR/FILE must exist with the
# same contents, and a FILE ending in .jsonl must parse line by line as JSON.
# LABEL names the run in the messages. With SIM_UPDATE set, a differing
# expected file is replaced by the written one. Exits 1 when a check fails.
set -uo pipefail
prefix=$1 run=$2 label=$3
failed=0
for expected in "$prefix".file.*; do
  [ -e "$expected" ] || continue
  written=${expected#"$prefix".file.}
  if [ ! -f "$run/$written" ]; then
    echo "the run wrote no $written"
    failed=1
    continue
  fi
  if ! diff -u "$expected" "$run/$written"; then
    echo "$written of $label differs from $(basename "$expected")"
    failed=1
    [ -n "${SIM_UPDATE:-}" ] && cp "$run/$written" "$expected" && echo "updated $(basename "$expected")"
  fi
  case $written in
    *.jsonl)
      if ! python3 -c 'import json,sys; [json.loads(l) for l in sys.stdin]' < "$run/$written"; then
        echo "$written of $label is not JSON, line by line"
        failed=1
      fi ;;
  esac
done
exit "$failed"
