# Front door of the build. CMake does the work; these targets also install
# what a fresh Debian machine is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
DEMO_BUILD ?= build-demo
MAKEFLAGS += --no-print-directory
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
DEPS       := cmake make g++ iverilog verilator libgtest-dev python3
DEMO_DEPS  := cmake make g++ iverilog
CTEST_ARGS ?=

.PHONY: all deps build test test-asan demo ci-extra clean

all: build

deps:
	@scripts/ensure-deps.sh $(DEPS)

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

# Every test: unit tests against the fake host, end-to-end runs in Icarus, and
# the SystemVerilog cases of the DPI-C library in Verilator.
test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS) $(CTEST_ARGS)

# The unit tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMONITOR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && ASAN_OPTIONS=allocator_may_return_null=1:detect_leaks=1 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure -j $(JOBS) -L unit $(CTEST_ARGS)

# The demo needs only the library and the VPI module: they are built in a
# folder of their own without the tests (so without GoogleTest), and the build
# shows one line unless it fails.
demo:
	@scripts/ensure-deps.sh $(DEMO_DEPS)
	@echo "Building the monitor in $(DEMO_BUILD)/ (log in $(DEMO_BUILD)/build.log)"
	@mkdir -p $(DEMO_BUILD) && \
	  { cmake -S . -B $(DEMO_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMONITOR_TESTS=OFF && \
	    cmake --build $(DEMO_BUILD) -j $(JOBS) --target monitor monitor_vpi; } \
	  > $(DEMO_BUILD)/build.log 2>&1 || { cat $(DEMO_BUILD)/build.log; exit 1; }
	@examples/demo/run.sh $(DEMO_BUILD)/monitor.vpi

# Targets that .ci/run also runs; files under mk/ add theirs to CI_EXTRA_TARGETS.
CI_EXTRA_TARGETS :=
-include mk/*.mk

ci-extra: $(CI_EXTRA_TARGETS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEMO_BUILD)
