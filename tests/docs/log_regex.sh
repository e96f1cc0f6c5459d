#!/usr/bin/env bash
# The guide's regular expression for one tagged line (the block after
# "<!-- log-regex -->" in output-format.md) matches every tagged line of the
# checked-in expected outputs, in ticks and under +mon_time, and its groups
# give the time, the type, the unit, the instance and the text.
#
#   log_regex.sh SOURCE_DIR
set -euo pipefail
src=$1
guide=$src/docs/guide/output-format.md
re=$(awk 'found && /^```$/ { if (++fence == 2) exit; next } found && fence == 1 { print }
          /^<!-- log-regex -->$/ { found = 1 }' "$guide")
[ -n "$re" ] || { echo "no regular expression after <!-- log-regex --> in $guide"; exit 1; }
failed=0
# A tagged line: a time (ticks, or a number with a unit) and ": ", then a
# unit and an instance in brackets; instances that hold brackets (generate
# blocks) are left out, as the guide says.
tagged() {
  grep -hE '^[0-9]+(\.[0-9]+)?[a-z]*: (([A-Z]+)?( ?\([a-z]+\))?: )?[^[ ]*\[[^][]*\]: ' "$@" || true
}
outs=("$src"/docs/examples/*.out "$src"/tests/sim/cases/*.out "$src"/tests/dpi/cases/*.out)
lines=$(tagged "${outs[@]}")
[ -n "$lines" ] || { echo "no tagged lines found"; exit 1; }
missed=$(grep -vE -- "$re" <<< "$lines" || true)
if [ -n "$missed" ]; then
  echo "tagged lines the guide's regular expression does not match:"
  head -n 20 <<< "$missed"
  failed=1
fi
grep -qE '^[0-9]+\.[0-9]+ns: ' <<< "$lines" || { echo "no +mon_time line was checked"; failed=1; }
# The groups, on lines of both forms.
check_groups() {
  local line=$1 want=$2 got
  got=$(sed -E "s/$re/\\1|\\4|\\6|\\7|\\8|\\9/" <<< "$line")
  [ "$got" = "$want" ] || { echo "groups of \"$line\": $got, expected $want"; failed=1; }
}
check_groups '6.234ns: ERROR: tb[top]: rounded: to 1 ps' '6.234ns|ERROR||tb|top|rounded: to 1 ps'
check_groups '60: WARNING (expected): exp[u0.u1]: late' '60|WARNING|expected|exp|u0.u1|late'
check_groups '0: disp[top]: Can'"'"'t find valid +maxerror arg' '0|||disp|top|Can'"'"'t find valid +maxerror arg'
check_groups '12s: cpu[cpu0]: [x]: y' '12s|||cpu|cpu0|[x]: y'
check_groups '10: ERROR (waived): dma[top]: timeout' '10|ERROR|waived|dma|top|timeout'
check_groups '30: (recorded): link[top]: idle' '30||recorded|link|top|idle'
check_groups '20: DBG (recorded): link[top]: sent' '20|DBG|recorded|link|top|sent'
[ "$failed" -eq 0 ] && echo "the guide's regular expression matches $(wc -l <<< "$lines") tagged lines"
exit "$failed"
