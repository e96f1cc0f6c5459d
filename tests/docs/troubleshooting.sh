#!/usr/bin/env bash
# The guide's troubleshooting table quotes vvp's own lines for each way of
# failing to load the monitor: each failure is made here, and the line it
# prints must stand in the guide word for word, as must
# the exit status that counts the unresolved calls.
#
#   troubleshooting.sh CHAPTER LIBRARY
#
# CHAPTER is the guide's chapter that holds the table.
set -euo pipefail
guide=$1 lib=$2
[ -f "$guide" ] || { echo "no such chapter: $guide"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/troubleshooting-XXXXXX")
trap 'rm -rf "$work"' EXIT
cp "$lib" "$work/libmonitor.so"
cat > "$work/tb.v" <<'VERILOG'
module top;
  initial begin
    $dispmon("tb", 0, "one");
    $dispmon("tb", 0, "two");
    $ch_dispmon("tb", 1, 1);
  end
endmodule
VERILOG
(cd "$work" && iverilog -o sim.vvp tb.v)
# The guide writes a backtick inside a code-free table cell as \`.
text=$(sed 's/\\`/`/g' "$guide")
failed=0
# check WHAT quoted|silent VVP_ARGS...: with "quoted", vvp must print a line
# of its own (on standard output or standard error) besides the lines of the
# unresolved calls, and the guide must quote it.
check() {
  local what=$1 kind=$2
  shift 2
  local status=0
  (cd "$work" && vvp -n "$@") > "$work/out" 2> "$work/err" || status=$?
  if [ "$status" != 3 ]; then
    echo "$what: vvp exited with $status, not with the 3 unresolved calls"
    failed=1
  fi
  local line
  line=$(cat "$work/out" "$work/err" |
    grep -v -e 'Program not runnable' -e 'is not defined by any module' | head -n 1 || true)
  if [ "$kind" = quoted ] && [ -z "$line" ]; then
    echo "$what: vvp printed no line of its own on standard output"
    failed=1
  elif [ -n "$line" ] && ! grep -qF -- "\"$line\"" <<< "$text"; then
    echo "$what: the guide does not quote \"$line\""
    failed=1
  fi
  grep -qxF "sim.vvp: Program not runnable, 3 errors." "$work/out" ||
    { echo "$what: no \"Program not runnable\" line"; failed=1; }
}
check "no -M" quoted -m monitor sim.vvp
check "bare -cadpli path" quoted -mcadpli sim.vvp -cadpli=libmonitor.so:monitor_pli_boot
check "wrong bootstrap" quoted -mcadpli sim.vvp -cadpli=./libmonitor.so:monitor_boot
check "no -mcadpli" silent sim.vvp -cadpli=./libmonitor.so:monitor_pli_boot
[ "$failed" -eq 0 ] && echo "every load failure prints what the guide quotes"
exit "$failed"
