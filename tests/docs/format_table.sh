#!/usr/bin/env bash
# Runs every row of the guide's format table in Icarus and checks that the
# output column is what the monitor prints.
#
#   format_table.sh CHAPTER LIBRARY
#
# CHAPTER is the guide's chapter that holds the table, which follows
# the line "<!-- format-table -->". Each row is
#   | `FORMAT` | `ARGUMENTS` or - | `OUTPUT` | notes |
# and becomes $dispmon("f", 0, "FORMAT", ARGUMENTS) in module top, which must
# print the tagged line "0: f[top]: OUTPUT".
set -euo pipefail
guide=$1 lib=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/format-table-XXXXXX")
trap 'rm -rf "$work"' EXIT
lib=$(cd "$(dirname "$lib")" && pwd)/$(basename "$lib")

awk -v tb="$work/tb.v" -v want="$work/want" '
  function span(cell) {
    if (cell !~ /`/) return ""
    sub(/^[^`]*`/, "", cell); sub(/`[^`]*$/, "", cell); return cell
  }
  /^<!-- format-table -->$/ { on = 1; next }
  on && !/^\|/ { if (rows) exit; next }
  on && /^\|/ {
    if (++seen <= 2) next                      # header and rule
    n = split($0, cell, "|")
    fmt = span(cell[2]); args = span(cell[3]); out = span(cell[4])
    if (fmt == "" || out == "") { printf "format table row %d has no format or output: %s\n", seen, $0; bad = 1; next }
    rows++
    line = "    $dispmon(\"f\", 0, \"" fmt "\"" (args == "" ? "" : ", " args) ");"
    calls = calls line "\n"
    print "0: f[top]: " out > want
  }
  END {
    if (!rows) { print "no format table found"; exit 1 }
    printf "module top;\n  initial begin\n%s  end\nendmodule\n", calls > tb
    exit bad
  }
' "$guide"

iverilog -o "$work/tb.vvp" "$work/tb.v"
(cd "$work" && vvp -n -mcadpli tb.vvp "-cadpli=$lib:monitor_pli_boot" +maxerror=1000) > "$work/out"
# Lines of the unit "f" only: the check reports of invalid formats come first.
grep '^0: f\[top\]: ' "$work/out" > "$work/got" || true
if ! diff -u "$work/want" "$work/got"; then
  echo "the format table of $guide differs from what the monitor prints (- table, + printed)"
  exit 1
fi
echo "format table: $(wc -l < "$work/want") rows match"
