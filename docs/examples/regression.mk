# A regression with make -j: one run per seed, each writing its own files
# into results/, then the roll-up over the folder, which expects a run of
# every seed.
#
#   make -j "$(nproc)" -f regression.mk [SEEDS="1 2 3"] [MONITOR_DIR=DIR]
SEEDS       ?= $(shell seq 1 20)
MONITOR_DIR ?= .
export KESTRANE_MONITOR_OPTIONS := +mon_summary +mon_exit_status \
  +mon_junit=results/{test}.xml +mon_jsonl=results/{test}.jsonl +mon_log=results/{test}.log

report: $(SEEDS:%=results/seed-%.done)
	kestrane-rollup --expect $(words $(SEEDS)) -o merged.xml results

sim.vvp: regression.v
	iverilog -o $@ $<

# A failing run is a result for the roll-up, not an error for make: the run's
# own files say how it ended, and a run that left none is counted by the
# roll-up's --expect. A seed run again replaces its own files of before.
results/seed-%.done: sim.vvp
	@mkdir -p results
	@rm -f results/regression-seed-$*.*
	timeout -k 60 600 vvp -n -M $(MONITOR_DIR) -m monitor sim.vvp +seed=$* > /dev/null || true
	@touch $@
