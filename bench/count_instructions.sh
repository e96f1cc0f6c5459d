#!/usr/bin/env bash
# Counts, with callgrind, the instructions of the suppressed-message path: the
# filter (mon_type_for) on an unconfigured and on a configured unit, and the
# whole $dispmon call whose tag is off (do_dispmon_mon against the bench host,
# whose TF routines are a few instructions each), also with the recorder on.
# Writes table rows.
#
#   count_instructions.sh FILTER_COUNT ROWS_FILE
set -euo pipefail
prog=$1 rows=$2
calls=10000
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-callgrind-XXXXXX")
trap 'rm -rf "$work"' EXIT

# Instructions per call of the function collected while running PATH.
per_call() {
  local path=$1 function=$2
  valgrind --tool=callgrind --callgrind-out-file="$work/$path.out" \
    --toggle-collect="$function" "$prog" "$path" "$calls" 2> "$work/$path.log" || {
    cat "$work/$path.log" >&2
    exit 1
  }
  awk -v calls=$calls '/^totals:/ { printf "%.0f\n", $2 / calls }' "$work/$path.out"
}

{
  for path in unconfigured configured; do
    count=$(per_call $path 'mon_type_for*')
    printf 'callgrind\tmon_type_for, %s unit, tag off\t%s instr\t-\t-\t<= 300\t%s\n' \
      "$path" "$count" "$( [ "$count" -le 300 ] && echo met || echo MISSED)"
  done
  count=$(per_call dispmon_off 'do_dispmon_mon*')
  printf 'callgrind\tdo_dispmon_mon, tag off, whole call (bench host)\t%s instr\t-\t-\t-\t-\n' "$count"
  # A checked call site under 100 scope rules for its unit, against none.
  base=$(per_call site_rules0 'do_dispmon_mon*')
  ruled=$(per_call site_rules100 'do_dispmon_mon*')
  printf 'callgrind\tdo_dispmon_mon, tag off, checked site: 100 scope rules / none\t%s instr\t%s instr\t%s\t<= 1.20\t%s\n' \
    "$ruled" "$base" "$(awk -v a="$ruled" -v b="$base" 'BEGIN { printf "%.2f", a / b }')" \
    "$(awk -v a="$ruled" -v b="$base" 'BEGIN { print (a <= 1.2 * b) ? "met" : "MISSED" }')"
  count=$(per_call recorded 'do_dispmon_mon*')
  printf 'callgrind\tdo_dispmon_mon, tag off, three values recorded (bench host)\t%s instr\t-\t-\t-\t-\n' "$count"
} > "$rows"
