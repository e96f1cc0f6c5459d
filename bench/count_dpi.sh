#!/usr/bin/env bash
# Counts, with callgrind, the instructions per call of the DPI-C library in a
# Verilator --binary model of bench/dpi/loop.sv. Each variant runs at two loop
# counts; the difference of the whole program's instructions, divided by the
# difference of the counts, with the empty body's subtracted, is the cost of
# one run of the body. Writes table rows.
#
#   count_dpi.sh LIBMONITOR_DPI ROWS_FILE
#
# DPI_VERILATOR names the verilator program (verilator on the PATH when
# unset), DPI_MAKEFLAGS what its make is given besides, and DPI_VERSION the
# version that the rows name.
set -euo pipefail
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
lib=$(abs "$1") rows=$2
here=$(cd "$(dirname "$0")" && pwd) src=$(cd "$(dirname "$0")/.." && pwd)
low=1000 high=5000
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-dpi-callgrind-XXXXXX")
trap 'rm -rf "$work"' EXIT
variants=(EMPTY FLOOR OFF WANTED SHOWN DISPLAY)
for v in "${variants[@]}"; do
  (cd "$work" && "${DPI_VERILATOR:-verilator}" --binary --vpi -O3 --top-module top -DBENCH_$v --Mdir "obj_$v" \
     +incdir+"$src/verilog" "$src/verilog/kestrane_monitor_pkg.sv" "$here/dpi/loop.sv" \
     "$here/dpi/bare.cpp" -CFLAGS "-I$src/include -O2" \
     -LDFLAGS "-L$(dirname "$lib") -lmonitor_dpi -Wl,-rpath,$(dirname "$lib")" \
     ${DPI_MAKEFLAGS:+-MAKEFLAGS "$DPI_MAKEFLAGS"} > "build_$v.log" 2>&1) &
done
for job in $(jobs -p); do
  wait "$job" || { cat "$work"/build_*.log >&2; exit 1; }
done

instructions() {
  local out=$work/$1-$2
  valgrind --tool=callgrind --callgrind-out-file="$out.cg" "$work/obj_$1/Vtop" "+n=$2" \
    +maxerror=1 +maxwarning=5 > /dev/null 2> "$out.log" || { cat "$out.log" >&2; exit 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$out.cg"
}
for v in "${variants[@]}"; do
  a=$(instructions "$v" $low)
  b=$(instructions "$v" $high)
  eval "d_$v=$((b - a))"
done
# shellcheck disable=SC2154
label=${DPI_VERSION:+ $DPI_VERSION}
awk -v label="$label" -v calls=$((high - low)) -v e="$d_EMPTY" -v f="$d_FLOOR" -v off="$d_OFF" -v wanted="$d_WANTED" \
    -v shown="$d_SHOWN" -v display="$d_DISPLAY" 'BEGIN {
  row("DPI-C" label ": `DISPMON, tag off / bare DPI call", (off - e) / calls, (f - e) / calls, 1.50)
  row("DPI-C" label ": dispmon_wanted, tag off / bare DPI call", (wanted - e) / calls, (f - e) / calls, 1.50)
  row("DPI-C" label ": dispmon, shown / $display of the same line", (shown - e) / calls, (display - e) / calls, 0.60)
}
function row(what, v, base, limit,   r) {
  r = v / base
  printf "callgrind\t%s\t%.0f instr\t%.0f instr\t%.2f\t<= %.2f\t%s\n", what, v, base, r, limit, (r <= limit) ? "met" : "MISSED"
}' > "$rows"

# The write calls of the whole process (strace), to a file: the shown
# dispmon with a log and a JSON record, flushed once per time step and by
# default (once per message), against the $display of the same lines and
# against one write per file at each flush: each time step's, the start-up
# pass's and the end of the run's.
write_n=${BENCH_DPI_WRITE_N:-20000} write_per_step=100
writes() {
  local variant=$1
  shift
  (cd "$work" && rm -f run.log run.jsonl &&
     strace -f -qq -e trace=write -o "$work/strace.txt" "$work/obj_$variant/Vtop" "+n=$write_n" \
       +per_step=$write_per_step "$@" > "$work/out.txt" 2> "$work/err") ||
    { cat "$work/err" >&2; exit 1; }
  grep -c 'write(' "$work/strace.txt"
}
files=(+mon_log=run.log +mon_jsonl=run.jsonl)
w_step=$(writes SHOWN "${files[@]}" +mon_flush=step)
w_default=$(writes SHOWN "${files[@]}")
w_display=$(writes DISPLAY)
awk -v label="$label" -v step="$w_step" -v default_="$w_default" -v display="$w_display" \
    -v n="$write_n" -v steps=$((write_n / write_per_step)) 'BEGIN {
  row("writes: DPI-C" label " dispmon, log and record, +mon_flush=step / 3 per flush", step, 3 * (steps + 2), "<= 1.00", 1.00)
  row("writes: DPI-C" label " dispmon, log and record, +mon_flush=step / $display", step, display, "-", 0)
  row("writes: DPI-C" label " dispmon, log and record, default flush / 3 per message", default_, 3 * n, "-", 0)
}
function row(what, v, base, target, limit,   r) {
  r = v / base
  printf "writes\t%s\t%d\t%d\t%.2f\t%s\t%s\n", what, v, base, r, target, limit ? ((r <= limit) ? "met" : "MISSED") : "-"
}' >> "$rows"

# Wall time of the shown dispmon against $display, with +mon_flush=step, to a
# file and to /dev/null: medians of interleaved runs at N = 200000 in time
# steps of 100 messages, the empty body subtracted.
wall_n=${BENCH_DPI_WALL_N:-200000} wall_runs=${BENCH_WALL_RUNS:-7}
median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
wall_seconds() {
  local variant=$1 dest=$2 TIMEFORMAT='%3R' t
  case $dest in
    null) t=$( { time "$work/obj_$variant/Vtop" "+n=$wall_n" +per_step=100 +mon_flush=step \
                   > /dev/null 2> "$work/err"; } 2>&1 ) ;;
    file) t=$( { time "$work/obj_$variant/Vtop" "+n=$wall_n" +per_step=100 +mon_flush=step \
                   > "$work/out.txt" 2> "$work/err"; } 2>&1 ) ;;
  esac
  echo "$t"
}
for ((r = 1; r <= wall_runs; r++)); do
  for dest in null file; do
    for v in EMPTY SHOWN DISPLAY; do
      wall_seconds "$v" "$dest" >> "$work/wall-$dest-$v.times"
    done
  done
done
for dest in null file; do
  e=$(median "$work/wall-$dest-EMPTY.times")
  c=$(median "$work/wall-$dest-SHOWN.times")
  d=$(median "$work/wall-$dest-DISPLAY.times")
  case $dest in
    null) what="wall: DPI-C$label dispmon shown / \$display, to /dev/null, +mon_flush=step" ;;
    file) what="wall: DPI-C$label dispmon shown / \$display, to a file, +mon_flush=step" ;;
  esac
  awk -v n="$wall_n" -v e="$e" -v c="$c" -v d="$d" -v what="$what" 'BEGIN {
    per = 1e9 / n; v = (c - e) * per; base = (d - e) * per; r = v / base
    printf "simulator\t%s\t%.1f ns\t%.1f ns\t%.2f\t<= 1.00\t%s\n", what, v, base, r, (r <= 1.00) ? "met" : "MISSED"
  }' >> "$rows"
done
