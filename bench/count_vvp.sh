#!/usr/bin/env bash
# Counts, with callgrind, the instructions per task call inside vvp, for each
# loader of the monitor: through cadpli (the PLI 1.0 library) and as the VPI
# module. Each variant of bench/sim/loop.v runs at two loop counts; the
# difference of the whole program's instructions, divided by the difference
# of the counts, with the empty loop's subtracted, is the cost of one call.
# Unlike wall time, the counts are the same from run to run. Writes table
# rows.
#
# The rows by number of values (0, 1, 4, 16, 32; testbenches of
# sim/values_loop.sh) subtract, from each call, the loop whose call is the
# bare task $bench_bare with the same arguments at the same time: what is
# left is the work of the task itself, beyond the simulator's dispatch of it.
#
#   count_vvp.sh LIBMONITOR MONITOR_VPI LIBFLOOR ROWS_FILE
set -euo pipefail
abs() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
lib=$(abs "$1") vpi=$(abs "$2") floor=$(abs "$3") rows=$4
here=$(cd "$(dirname "$0")" && pwd)
low=1000 high=5000
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-vvp-callgrind-XXXXXX")
trap 'rm -rf "$work"' EXIT
variants=(EMPTY FLOOR OFF ON DISPLAY REC)
for v in "${variants[@]}"; do
  iverilog -g2012 -DBENCH_$v -o "$work/$v.vvp" "$here/sim/loop.v"
done

# The floor task is a PLI 1.0 application under cadpli with either loader.
load() {
  case $1 in
    cadpli) echo "-mcadpli $work/$2.vvp -cadpli=$lib:monitor_pli_boot -cadpli=$floor:bench_floor_boot" ;;
    vpi) echo "-M $(dirname "$vpi") -m $(basename "$vpi" .vpi) -mcadpli $work/$2.vvp -cadpli=$floor:bench_floor_boot" ;;
  esac
}

# Instructions of a whole vvp run of variant $2 through loader $1 at count $3,
# with the plusarg $4 when given. The variant REC runs with the recorder on.
instructions() {
  local out=$work/$1-$2-$3${4:+-jsonl}
  local extra=()
  [ "$2" = REC ] && extra=(+mon_recorder=1000)
  # shellcheck disable=SC2046
  valgrind --tool=callgrind --callgrind-out-file="$out.cg" vvp -n $(load "$1" "$2") "+n=$3" "${extra[@]}" ${4:+"$4"} \
    > /dev/null 2> "$out.log" || { cat "$out.log" >&2; exit 1; }
  awk '/^(summary|totals):/ { print $2; exit }' "$out.cg"
}

for loader in cadpli vpi; do
  for v in "${variants[@]}"; do
    a=$(instructions $loader "$v" $low)
    b=$(instructions $loader "$v" $high)
    eval "d_$v=$((b - a))"
  done
  # The shown message with a +mon_jsonl record of each: the record's cost.
  a=$(instructions $loader ON $low "+mon_jsonl=$work/$loader-$low.jsonl")
  b=$(instructions $loader ON $high "+mon_jsonl=$work/$loader-$high.jsonl")
  d_JSONL=$((b - a))
  # shellcheck disable=SC2154
  awk -v loader=$loader -v calls=$((high - low)) -v e="$d_EMPTY" -v f="$d_FLOOR" -v off="$d_OFF" \
      -v on="$d_ON" -v disp="$d_DISPLAY" -v rec="$d_REC" -v jsonl="$d_JSONL" 'BEGIN {
    row(loader ": $dispmon, tag off / floor task", (off - e) / calls, (f - e) / calls, 0.80)
    row(loader ": $dispmon, tag off, two values recorded / floor task", (rec - e) / calls, (f - e) / calls, 2.00)
    row(loader ": $dispmon, tag on / $display", (on - e) / calls, (disp - e) / calls, 0.80)
    row(loader ": +mon_jsonl record / the shown message", (jsonl - on) / calls, (on - e) / calls, 1.00)
  }
  function row(what, v, base, limit,   r) {
    r = v / base
    printf "callgrind\t%s\t%.0f instr\t%.0f instr\t%.2f\t<= %.2f\t%s\n", what, v, base, r, limit, (r <= limit) ? "met" : "MISSED"
  }' >> "$rows.tmp"
done

# The rows by number of values. The runs are independent: several at a time.
value_counts=(0 1 4 16 32)
value_variants=(BARE BARE_DISP FLOOR OFF ON DISPLAY)
for k in "${value_counts[@]}"; do
  for v in "${value_variants[@]}"; do
    "$here/sim/values_loop.sh" "$k" "$v" > "$work/V$k$v.v"
    iverilog -g2012 -o "$work/V$k$v.vvp" "$work/V$k$v.v"
  done
done
export -f instructions load
export work lib vpi floor
jobs=()
for loader in cadpli vpi; do
  for k in "${value_counts[@]}"; do
    for v in "${value_variants[@]}"; do
      for count in $low $high; do jobs+=("$loader V$k$v $count"); done
    done
  done
done
printf '%s\n' "${jobs[@]}" |
  xargs -P "${BENCH_JOBS:-$(nproc)}" -L 1 bash -c 'instructions "$0" "$1" "$2" > "$work/$0-$1-$2.count"'
per_call() { echo $(( $(cat "$work/$1-$2-$high.count") - $(cat "$work/$1-$2-$low.count") )); }
for loader in cadpli vpi; do
  for k in "${value_counts[@]}"; do
    awk -v loader=$loader -v k="$k" -v calls=$((high - low)) -v bare="$(per_call $loader "V${k}BARE")" \
        -v bare_disp="$(per_call $loader "V${k}BARE_DISP")" -v f="$(per_call $loader "V${k}FLOOR")" \
        -v off="$(per_call $loader "V${k}OFF")" -v on="$(per_call $loader "V${k}ON")" \
        -v disp="$(per_call $loader "V${k}DISPLAY")" 'BEGIN {
      what = loader ": " k " values, beyond a bare task: "
      row(what "$dispmon off / floor task", (off - bare) / calls, (f - bare) / calls, 0.20)
      row(what "$dispmon on / $display", (on - bare) / calls, (disp - bare_disp) / calls, k == 32 ? 0.60 : 0.50)
    }
    function row(what, v, base, limit,   r) {
      r = v / base
      printf "callgrind\t%s\t%.0f instr\t%.0f instr\t%.2f\t<= %.2f\t%s\n", what, v, base, r, limit, (r <= limit) ? "met" : "MISSED"
    }' >> "$rows.tmp"
  done
done
mv "$rows.tmp" "$rows"
