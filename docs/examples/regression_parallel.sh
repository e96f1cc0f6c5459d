#!/bin/sh
# The same regression with GNU parallel on one machine: one job per seed, as
# many at once as it has cores, each writing its own files into results/;
# then the roll-up over the folder, which expects 20 runs and whose exit
# status this script ends with. Each regression starts with an empty folder.
#
#   MONITOR_DIR=DIR ./regression_parallel.sh
export KESTRANE_MONITOR_OPTIONS='+mon_summary +mon_exit_status +mon_junit=results/{test}.xml +mon_jsonl=results/{test}.jsonl +mon_log=results/{test}.log'
rm -rf results && mkdir results
iverilog -o sim.vvp regression.v
seq 1 20 | parallel -j "$(nproc)" \
  timeout -k 60 600 vvp -n -M "${MONITOR_DIR:-.}" -m monitor sim.vvp +seed={} '> /dev/null'
kestrane-rollup --expect 20 -o merged.xml results
