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
FUZZ_TARGETS    := fuzz_format fuzz_monitor_spec fuzz_hasher fuzz_expect fuzz_json
# The Icarus cases run through tests/sim/run_case.sh, whatever their mode.
SIM_CASES_RE    := ^sim\.(cadpli|vpi)\.

REL_DIR := $(CURDIR)/tests/reliability

.PHONY: fuzz fuzz-ci fuzz-build sim-asan sim-memcheck

fuzz-build: deps
	@scripts/ensure-deps.sh clang libclang-rt-14-dev
	@CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DMONITOR_FUZZ=ON >/dev/null
	@cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_targets

fuzz: fuzz-build
	@tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_TARGETS)

fuzz-ci: fuzz-build
	@tests/fuzz/run_fuzz.sh $(FUZZ_BUILD) $(FUZZ_CI_SECONDS) $(FUZZ_TARGETS)

# vvp itself is not instrumented, so the sanitizer runtime is preloaded into
# it, with keep_loaded, which keeps VPI modules mapped to the end so that what
# they hold stays reachable. Leaks of vvp's own are suppressed by name; every
# other report, and any output on standard error, fails the case.
sim-asan: deps
	@cmake -S . -B $(SIM_ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMONITOR_SANITIZE=ON >/dev/null
	@cmake --build $(SIM_ASAN_BUILD) -j $(JOBS)
	@cd $(SIM_ASAN_BUILD) && SIM_STDERR_FAILS=1 \
	  SIM_WRAPPER="env LD_PRELOAD=$$(g++ -print-file-name=libasan.so):$(abspath $(SIM_ASAN_BUILD))/libkeep_loaded.so \
	    ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 \
	    LSAN_OPTIONS=suppressions=$(REL_DIR)/vvp.lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" \
	  ctest --output-on-failure -j $(JOBS) -R '$(SIM_CASES_RE)' $(CTEST_ARGS)

# Definitely lost blocks count as errors; those that vvp allocates in its own
# code are suppressed by the checked-in file. keep_loaded as above.
sim-memcheck: deps
	@scripts/ensure-deps.sh valgrind
	@cmake -S . -B $(MEMCHECK_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(MEMCHECK_BUILD) -j $(JOBS)
	@cd $(MEMCHECK_BUILD) && SIM_STDERR_FAILS=1 \
	  SIM_WRAPPER="env LD_PRELOAD=$(abspath $(MEMCHECK_BUILD))/libkeep_loaded.so \
	    valgrind -q --error-exitcode=97 --leak-check=full \
	    --show-leak-kinds=definite --errors-for-leak-kinds=definite \
	    --suppressions=$(REL_DIR)/vvp.supp --num-callers=40" \
	  ctest --output-on-failure -j $(JOBS) -R '$(SIM_CASES_RE)' $(CTEST_ARGS)

CI_EXTRA_TARGETS += fuzz-ci sim-asan sim-memcheck
