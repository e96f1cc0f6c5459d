#!/usr/bin/env bash
# The roll-up group of the benchmarks: kestrane-rollup against jq doing the
# same grouping of failing runs by signature, on a generated regression of
# 2,000 runs with 500 records each (gen_regress.py), in one run: wall time,
# the median of several runs of each taken in turn (the roll-up with one
# thread too, for the record). Then the peak resident
# memory of the roll-up (GNU time) at 50 and 500 records per run with the
# same runs and signatures, and with 60 times the signatures. Then 100,000
# result files of 300 signatures: the roll-up's wall time against jq -s
# counting the same JSON records, and its peak memory; and the page (--html)
# of 100,000 runs of 1,000 signatures: its time and size.
#
#   rollup.sh ROLLUP ROWS_FILE
#
# BENCH_ROLLUP_RUNS sets the number of timed runs of each (5, at least 3).
set -euo pipefail
rollup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
rows=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
here=$(cd "$(dirname "$0")" && pwd)
runs=${BENCH_ROLLUP_RUNS:-5}
if [ "$runs" -lt 3 ]; then
  echo "rollup.sh: BENCH_ROLLUP_RUNS must be at least 3" >&2
  exit 2
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/bench-rollup-XXXXXX")
trap 'rm -rf "$work"' EXIT
cd "$work"
"$here/gen_regress.py" r500 2000 500 16
"$here/gen_regress.py" r50 2000 50 16
"$here/gen_regress.py" s1000 2000 50 1000

# What jq is asked: the failing runs' signatures, grouped, most runs first.
cat > group.jq <<'JQ'
[inputs | select(.type == "SUMMARY" and .result != "PASSED") | .signature]
| group_by(.hash) | map({hash: .[0].hash, runs: length}) | sort_by(-.runs)
| .[] | "\(.runs) \(.hash)"
JQ
files=(r500/*.jsonl)
run_jq() { jq -nr -f group.jq "${files[@]}"; }
run_rollup() { "$rollup" "$@" r500 || [ $? = 1 ]; }

# Both find the same groups.
run_jq | sort > jq.groups
run_rollup | grep -E '^ +[0-9]+  [0-9a-f]{8}  ' | awk '{ print $1, $2 }' | sort > rollup.groups
if [ ! -s jq.groups ] || ! cmp -s jq.groups rollup.groups; then
  echo "rollup.sh: kestrane-rollup and jq group the runs differently:" >&2
  diff jq.groups rollup.groups >&2 || true
  exit 1
fi

wall() {
  local TIMEFORMAT='%3R' t
  t=$( { time "$@" > /dev/null; } 2>&1 )
  echo "$t"
}
for _ in $(seq "$runs"); do
  wall run_jq >> jq.times
  wall run_rollup >> rollup.times
  wall run_rollup -j 1 >> rollup1.times
done
median() { sort -n "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

peak_kb() {
  /usr/bin/time -f '%M' -o rss "$rollup" "$1" > /dev/null || [ $? = 1 ]
  tail -n 1 rss
}
# 100,000 files of 3 records each (two messages and the summary).
"$here/gen_regress.py" f100k 100000 3 300
"$here/gen_regress.py" h100k 100000 3 1000
count_jq() { find f100k -name '*.jsonl' -print0 | xargs -0 jq -s length | awk '{ n += $1 } END { print n }'; }
[ "$(count_jq)" = 300000 ] || { echo "rollup.sh: jq -s did not count 300,000 records" >&2; exit 1; }
run_big() { "$rollup" "$@" || [ $? = 1 ]; }
for _ in $(seq "$runs"); do
  wall count_jq >> jq100k.times
  wall run_big f100k >> rollup100k.times
  wall run_big h100k >> plain1000.times
  wall run_big --html page.html h100k >> html1000.times
done
/usr/bin/time -f '%M' -o rss100k "$rollup" f100k > /dev/null || [ $? = 1 ]

awk -v r="$(median rollup100k.times)" -v j="$(median jq100k.times)" -v n="$runs" -v jobs="$(nproc)" \
    -v m="$(tail -n 1 rss100k)" -v h="$(median html1000.times)" -v p="$(median plain1000.times)" \
    -v bytes="$(stat -c %s page.html)" 'BEGIN {
  ratio = r / j
  printf "rollup\t100,000 files, 300 signatures: kestrane-rollup / jq -s counting the records (wall, median of %d, %d threads)\t%.3f s\t%.3f s\t%.3f\t<= 0.10\t%s\n", n, jobs, r, j, ratio, (ratio <= 0.10) ? "met" : "MISSED"
  printf "rollup\tpeak memory, 100,000 files, 300 signatures\t%d KiB\t-\t-\t<= 100 MB\t%s\n", m, (m * 1024 <= 100e6) ? "met" : "MISSED"
  printf "rollup\tthe page of 100,000 runs, 1,000 signatures: with --html / without (%d bytes)\t%.3f s\t%.3f s\t%.2f\t-\t-\n", bytes, h, p, h / p
}' > big.rows

awk -v r="$(median rollup.times)" -v r1="$(median rollup1.times)" -v j="$(median jq.times)" -v n="$runs" \
    -v m50="$(peak_kb r50)" -v m500="$(peak_kb r500)" -v s1000="$(peak_kb s1000)" \
    -v jobs="$(nproc)" 'BEGIN {
  ratio = r / j
  printf "rollup\t2,000 runs x 500 records, 16 signatures: kestrane-rollup / jq (wall, median of %d, %d threads)\t%.3f s\t%.3f s\t%.3f\t<= 0.10\t%s\n", n, jobs, r, j, ratio, (ratio <= 0.10) ? "met" : "MISSED"
  printf "rollup\tthe same, kestrane-rollup -j 1 / jq\t%.3f s\t%.3f s\t%.3f\t-\t-\n", r1, j, r1 / j
  ratio = m500 / m50
  printf "rollup\tpeak memory, 2,000 runs x 500 records / x 50 records, 16 signatures\t%d KiB\t%d KiB\t%.2f\t<= 1.25\t%s\n", m500, m50, ratio, (ratio <= 1.25) ? "met" : "MISSED"
  printf "rollup\tpeak memory, 2,000 runs x 50 records, 1,000 signatures / 16\t%d KiB\t%d KiB\t%.2f\t-\t-\n", s1000, m50, s1000 / m50
}' > "$rows"
cat big.rows >> "$rows"
