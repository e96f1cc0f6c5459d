#!/usr/bin/env bash
# The simulator group of the benchmarks: each variant of bench/sim/loop.v in
# its own vvp process, standard output to /dev/null, timed (user + system CPU
# time of vvp) as the median of several runs, the runs of all variants taken in
# turn. The empty loop is subtracted from the others, which gives the cost of
# one task call; the rows compare the monitor with its baselines.
#
#   run_icarus.sh LIBMONITOR LIBFLOOR ROWS_FILE
#
# BENCH_N sets the loop count; without it the count is scaled so that every
# variant, the empty loop included, runs for at least BENCH_MIN_SECONDS (0.5).
# BENCH_RUNS sets the number of runs per variant (11, at least 5): one vvp
# process differs from the next by up to a tenth on a shared machine.
set -euo pipefail
lib=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
floor=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
rows=$3
here=$(cd "$(dirname "$0")" && pwd)
runs=${BENCH_RUNS:-11}
min_seconds=${BENCH_MIN_SECONDS:-0.5}
if [ "$runs" -lt 5 ]; then
  echo "run_icarus.sh: BENCH_RUNS must be at least 5" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/bench-icarus-XXXXXX")
trap 'rm -rf "$work"' EXIT
variants=(EMPTY FLOOR OFF ON DISPLAY)
for v in "${variants[@]}"; do
  iverilog -g2012 -DBENCH_$v -o "$work/$v.vvp" "$here/sim/loop.v"
done

# Both libraries are loaded in every variant, so the processes differ only in
# the loop body.
run_vvp() {
  vvp -n -mcadpli "$work/$1.vvp" "-cadpli=$lib:monitor_pli_boot" \
    "-cadpli=$floor:bench_floor_boot" "+n=$2" ${3:+"$3"}
}

# CPU seconds of one run with standard output to /dev/null.
cpu_seconds() {
  local TIMEFORMAT='%3U %3S' t
  t=$( { time run_vvp "$1" "$2" > /dev/null 2> "$work/err"; } 2>&1 ) || {
    echo "run_icarus.sh: variant $1 failed:" >&2
    cat "$work/err" >&2
    exit 1
  }
  if [ -s "$work/err" ]; then
    echo "run_icarus.sh: variant $1 wrote to standard error:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  awk -v t="$t" 'BEGIN { split(t, p, " "); printf "%.3f\n", p[1] + p[2] }'
}

# The shown $dispmon and $display must print the same text, and the floor
# task must have been found.
run_vvp ON 3 | grep 'cpu\[' > "$work/on.txt"
run_vvp DISPLAY 3 | grep 'cpu\[' > "$work/display.txt"
if [ "$(wc -l < "$work/on.txt")" -ne 3 ] || ! cmp -s "$work/on.txt" "$work/display.txt"; then
  echo "run_icarus.sh: \$dispmon and \$display do not print the same text:" >&2
  diff "$work/on.txt" "$work/display.txt" >&2 || true
  exit 1
fi
cpu_seconds FLOOR 1 > /dev/null

n=${BENCH_N:-}
if [ -z "$n" ]; then
  # The empty loop is the cheapest variant: scale N so that it, and so every
  # variant, runs for BENCH_MIN_SECONDS, with half as much again to spare.
  trial=1000000
  t=$(cpu_seconds EMPTY $trial)
  n=$(awk -v t="$t" -v trial=$trial -v want="$min_seconds" 'BEGIN {
    if (t < 0.01) t = 0.01
    n = trial * want * 1.5 / t
    n = int((n + 99999) / 100000) * 100000
    if (n < trial) n = trial
    print n }')
fi
echo "simulator group: N = $n iterations, $runs runs of each variant" >&2

for ((r = 1; r <= runs; r++)); do
  for v in "${variants[@]}"; do
    cpu_seconds "$v" "$n" >> "$work/$v.times"
  done
  echo "  run $r of $runs done" >&2
done

median() { sort -n "$1" | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'; }
for v in "${variants[@]}"; do
  eval "t_$v=$(median "$work/$v.times")"
done

# ns per call, the empty loop subtracted.
awk -v n="$n" -v e="$t_EMPTY" -v a="$t_FLOOR" -v b="$t_OFF" -v c="$t_ON" -v d="$t_DISPLAY" \
    -v min="$min_seconds" 'BEGIN {
  per = 1e9 / n
  row("b/a  $dispmon, tag off / floor task", (b - e) * per, (a - e) * per, 1.10)
  row("c/d  $dispmon, tag on / $display", (c - e) * per, (d - e) * per, 1.00)
  printf "simulator\tempty loop, per iteration (subtracted)\t%.1f ns\t-\t-\t-\t-\n", e * per
  if (e < min) printf "simulator\tshortest variant below %s s: raise BENCH_N\t%.3f s\t-\t-\t-\tMISSED\n", min, e
}
function row(what, v, base, limit,   r) {
  r = v / base
  printf "simulator\t%s\t%.1f ns\t%.1f ns\t%.2f\t<= %.2f\t%s\n", what, v, base, r, limit, (r <= limit) ? "met" : "MISSED"
}' > "$rows"
# Wall time of the shown $dispmon against $display, by where standard output
# goes: /dev/null with the default flush after every message, and a regular
# file and a pipe with +mon_flush=step. The variants of one destination run
# in turn, the empty loop subtracted.
wall_runs=${BENCH_WALL_RUNS:-7}
wall_n=${BENCH_WALL_N:-$((n / 4))}
wall_seconds() {
  local variant=$1 dest=$2 flush=$3 TIMEFORMAT='%3R' t
  case $dest in
    null) t=$( { time run_vvp "$variant" "$wall_n" $flush > /dev/null 2> "$work/err"; } 2>&1 ) ;;
    file) t=$( { time run_vvp "$variant" "$wall_n" $flush > "$work/out.txt" 2> "$work/err"; } 2>&1 ) ;;
    pipe) t=$( { time run_vvp "$variant" "$wall_n" $flush 2> "$work/err" | cat > /dev/null; } 2>&1 ) ;;
  esac
  echo "$t"
}
echo "wall-time group: N = $wall_n iterations, $wall_runs runs of each variant" >&2
for ((r = 1; r <= wall_runs; r++)); do
  for dest in null file pipe; do
    flush=
    [ "$dest" != null ] && flush=+mon_flush=step
    for v in EMPTY ON DISPLAY; do
      wall_seconds "$v" "$dest" "$flush" >> "$work/wall-$dest-$v.times"
    done
  done
  echo "  wall run $r of $wall_runs done" >&2
done
for dest in null file pipe; do
  e=$(median "$work/wall-$dest-EMPTY.times")
  c=$(median "$work/wall-$dest-ON.times")
  d=$(median "$work/wall-$dest-DISPLAY.times")
  case $dest in
    null) what="wall: \$dispmon on / \$display, to /dev/null" ;;
    file) what="wall: \$dispmon on / \$display, to a file, +mon_flush=step" ;;
    pipe) what="wall: \$dispmon on / \$display, to a pipe, +mon_flush=step" ;;
  esac
  # To /dev/null with the default flush the line writer's own cost shows
  # most: it must stay under nine tenths of $display's.
  limit=1.00
  [ "$dest" = null ] && limit=0.90
  awk -v n="$wall_n" -v e="$e" -v c="$c" -v d="$d" -v what="$what" -v limit="$limit" 'BEGIN {
    per = 1e9 / n; v = (c - e) * per; base = (d - e) * per; r = v / base
    printf "simulator\t%s\t%.1f ns\t%.1f ns\t%.2f\t<= %.2f\t%s\n", what, v, base, r, limit, (r <= limit) ? "met" : "MISSED"
  }' >> "$rows"
done

{
  echo "simulator group, CPU seconds of $runs runs at N = $n (median, lowest, highest):"
  for v in "${variants[@]}"; do
    echo "  $v $(median "$work/$v.times") $(sort -n "$work/$v.times" | sed -n '1p;$p' | tr '\n' ' ')"
  done
  echo "wall-time group, seconds of $wall_runs runs at N = $wall_n (median, lowest, highest):"
  for f in "$work"/wall-*.times; do
    echo "  $(basename "$f" .times) $(median "$f") $(sort -n "$f" | sed -n '1p;$p' | tr '\n' ' ')"
  done
} >&2
