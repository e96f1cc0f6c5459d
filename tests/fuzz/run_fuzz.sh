#!/usr/bin/env bash
# Runs fuzz targets side by side for a bounded time each, starting from the
# checked-in seed corpora, and fails when any of them finds a crash, a
# sanitizer report, a leak or a broken check.
#
#   run_fuzz.sh BUILD_DIR SECONDS TARGET...
#
# Each target's corpus grows in a scratch directory; the seeds stay as they
# are. Crashing inputs are kept in BUILD_DIR/fuzz-artifacts/. One summary line
# per target (runs, seconds, corpus size) goes to standard output and to
# BUILD_DIR/fuzz-stats.txt.
set -euo pipefail
build=$1 seconds=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
artifacts=$build/fuzz-artifacts
mkdir -p "$artifacts"
work=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-XXXXXX")
trap 'rm -rf "$work"' EXIT

declare -A seeds=([fuzz_format]=format [fuzz_monitor_spec]=monitor_spec [fuzz_hasher]=hasher
                 [fuzz_expect]=expect [fuzz_json]=json [fuzz_scopes]=scopes)
pids=()
for target in "$@"; do
  mkdir -p "$work/$target"
  "$build/tests/fuzz/$target" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 \
    -max_len=4096 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
    "$work/$target" "$here/corpus/${seeds[$target]}" > "$work/$target.log" 2>&1 &
  pids+=($!)
done

failed=0
: > "$build/fuzz-stats.txt"
i=0
for target in "$@"; do
  status=0
  wait "${pids[$i]}" || status=$?
  i=$((i + 1))
  log=$work/$target.log
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  secs=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  corpus=$(find "$work/$target" -type f | wc -l)
  line="$target: ${runs:-?} runs in ${secs:-?} s, $corpus new corpus inputs, exit $status"
  echo "$line" | tee -a "$build/fuzz-stats.txt"
  if [ "$status" -ne 0 ] || grep -qE 'ERROR: (AddressSanitizer|LeakSanitizer|libFuzzer)|runtime error:' "$log"; then
    echo "--- $target failed; its log:"
    tail -60 "$log"
    failed=1
  fi
done
exit "$failed"
