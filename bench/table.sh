#!/usr/bin/env bash
# Prints the rows of the benchmark groups (tab-separated: group, measure,
# value, baseline, ratio, target, verdict) as one aligned table, and ends with
# the number of targets missed.
#
#   table.sh ROWS_FILE...
set -euo pipefail
awk -F '\t' '
  BEGIN {
    n = 1
    split("group|measure|value|baseline|ratio|target|result", h, "|")
    for (i = 1; i <= 7; i++) { cell[1, i] = h[i]; w[i] = length(h[i]) }
  }
  NF == 7 {
    n++
    for (i = 1; i <= 7; i++) {
      cell[n, i] = $i
      if (length($i) > w[i]) w[i] = length($i)
    }
    if ($7 == "MISSED") missed++
    if ($7 == "met") met++
  }
  END {
    for (r = 1; r <= n; r++) {
      line = ""
      for (i = 1; i <= 7; i++) {
        # Text columns to the left, figures to the right.
        f = (i <= 2) ? "%-" w[i] "s" : "%" w[i] "s"
        line = line sprintf(f, cell[r, i]) (i < 7 ? "  " : "")
      }
      print line
      if (r == 1) {
        rule = ""
        for (i = 1; i <= 7; i++) rule = rule sprintf("%" w[i] "s", "") (i < 7 ? "  " : "")
        gsub(/ /, "-", rule)
        print rule
      }
    }
    printf "\ntargets met: %d, missed: %d\n", met, missed
  }' "$@"
