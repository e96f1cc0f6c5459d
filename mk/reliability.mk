# Reliability checks: fuzzing, and the end-to-end suite under memory checkers.
#
#   make fuzz            each fuzz target for FUZZ_SECONDS (default 60)
#   make fuzz-ci         each fuzz target for FUZZ_CI_SECONDS (default 30), side by side
#   make sim-asan        every Icarus case with the library built with ASan and UBSan
#   make sim-memcheck    every Icarus case under valgrind memcheck
FUZZ_BUILD      ?= build-fuzz
SIM_ASAN_BUILD  ?= build-sim-asan
MEMCHECK_BUILD  ?= build-memcheck
FUZZ_SECONDS    ?= 60
FUZZ_CI_SECONDS ?= 30
FUZZ_TARGETS    := fuzz_format fuzz_monitor_spec fuzz_hasher fuzz_expect fuzz_json fuzz_scopes

REL_DIR := $(CURDIR)/tests/reliability

.PHONY: fuzz fuzz-ci fuzz-build sim-asan sim-memcheck

fuzz-build: deps
	@scripts/ensure-deps.sh clang libclang-rt-14-dev
	@$(call preset_in,FUZZ_BUILD) cmake --preset fuzz >/dev/null
	@$(call preset_in,FUZZ_BUILD) cmake --build --preset fuzz -j $(JOBS)

fuzz: fuzz-build
	@tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-ci: fuzz-build
	@tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_CI_SECONDS) $(FUZZ_TARGETS)

# vvp itself is not instrumented, so the sanitizer runtime is preloaded into
# it, with keep_loaded, which keeps VPI modules mapped to the end so that what
# they hold stays reachable. Leaks of vvp's own are suppressed by name; every
# other report, and any output on standard error, fails the case. The test
# presets choose the cases (every one that runs through tests/sim/run_case.sh)
# and set SIM_STDERR_FAILS; the wrappers are put together here, where the
# paths of the build folder and of the sanitizer runtime are known.
sim-asan: deps
	@$(call preset_in,SIM_ASAN_BUILD) cmake --preset sim-asan >/dev/null
	@$(call preset_in,SIM_ASAN_BUILD) cmake --build --preset sim-asan -j $(JOBS)
	@SIM_WRAPPER="env LD_PRELOAD=$$(g++ -print-file-name=libasan.so):$(abspath $(SIM_ASAN_BUILD))/libkeep_loaded.so \
	    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
	    LSAN_OPTIONS=suppressions=$(REL_DIR)/vvp.lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" \
	  $(call preset_in,SIM_ASAN_BUILD) ctest --preset sim-asan -j $(JOBS) $(CTEST_ARGS)

# Definitely lost blocks count as errors; those that vvp allocates in its own
# code are suppressed by the checked-in file. keep_loaded as above.
sim-memcheck: deps
	@scripts/ensure-deps.sh valgrind
	@$(call preset_in,MEMCHECK_BUILD) cmake --preset memcheck >/dev/null
	@$(call preset_in,MEMCHECK_BUILD) cmake --build --preset memcheck -j $(JOBS)
	@SIM_WRAPPER="env LD_PRELOAD=$(abspath $(MEMCHECK_BUILD))/libkeep_loaded.so \
	    valgrind -q --error-exitcode=97 --leak-check=full \
	    --show-leak-kinds=definite --errors-for-leak-kinds=definite \
	    --suppressions=$(REL_DIR)/vvp.supp --num-callers=40" \
	  $(call preset_in,MEMCHECK_BUILD) ctest --preset memcheck -j $(JOBS) $(CTEST_ARGS)

CI_EXTRA_TARGETS += fuzz-ci sim-asan sim-memcheck
