#!/bin/sh
# The same regression with GNU parallel on one machine: one job per seed, as
# many at once as it has cores, each writing its own files into results/;
# then the roll-up over the folder, whose exit status this script ends with.
#
#   MONITOR_DIR=DIR ./regression_parallel.sh
export KESTRANE_MONITOR_OPTIONS='+mon_summary +mon_exit_status +mon_junit=results/{test}.xml +mon_jsonl=results/{test}.jsonl +mon_log=results/{test}.log'
mkdir -p results
iverilog -o sim.vvp regression.v
seq 1 20 | parallel -j "$(nproc)" \
  timeout -k 60 600 vvp -n -M "${MONITOR_DIR:-.}" -m monitor sim.vvp +seed={} '> /dev/null'
kestrane-rollup -o merged.xml results
