# Front door of the build. CMake does the work; these targets also install
# what a fresh Debian machine is missing.
BUILD      ?= build
ASAN_BUILD ?= build-asan
DEMO_BUILD ?= build-demo
MAKEFLAGS += --no-print-directory
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
DEPS       := cmake make g++ iverilog verilator libgtest-dev python3 python3-venv python3-junitparser nlohmann-json3-dev libpugixml-dev parallel
# Installed as root; without root the tests that need them say that they are
# skipped (the roll-up's page in a browser, the cluster label).
OPTIONAL_DEPS := chromium slurm-wlm munge
DEMO_DEPS  := cmake make g++ iverilog
CTEST_ARGS ?=

# Each build is a configure preset of CMakePresets.json with a build preset of
# the same name; the folder variables default to the presets' folders. One set
# from the command line or the environment (make test BUILD=/tmp/b) puts
# scripts/preset-in.sh in front of the preset commands, which runs them on
# that folder: $(call preset_in,BUILD) cmake --preset default.
preset_in = $(if $(filter file,$(origin $(1))),,scripts/preset-in.sh '$($(1))')

.PHONY: all deps build test asan-build test-asan demo ci-extra clean

all: build

deps:
	@scripts/ensure-deps.sh $(DEPS)
	@scripts/ensure-deps.sh --optional $(OPTIONAL_DEPS)

build: deps
	@$(call preset_in,BUILD) cmake --preset default >/dev/null
	@$(call preset_in,BUILD) cmake --build --preset default -j $(JOBS)

# Every test: unit tests against the fake host, end-to-end runs in Icarus, and
# the SystemVerilog cases of the DPI-C library in Verilator.
test: build
	@$(call preset_in,BUILD) ctest --preset default -j $(JOBS) $(CTEST_ARGS)

# Everything built with AddressSanitizer and UndefinedBehaviorSanitizer, for
# test-asan here and for the sanitizer runs under mk/.
asan-build: deps
	@$(call preset_in,ASAN_BUILD) cmake --preset asan >/dev/null
	@$(call preset_in,ASAN_BUILD) cmake --build --preset asan -j $(JOBS)

# The unit tests under the sanitizers; the test preset sets their options.
test-asan: asan-build
	@$(call preset_in,ASAN_BUILD) ctest --preset asan-unit -j $(JOBS) $(CTEST_ARGS)

# The demo needs only the library and the VPI module: they are built in a
# folder of their own without the tests (so without GoogleTest), and the build
# shows one line unless it fails.
demo:
	@scripts/ensure-deps.sh $(DEMO_DEPS)
	@echo "Building the monitor in $(DEMO_BUILD)/ (log in $(DEMO_BUILD)/build.log)"
	@mkdir -p $(DEMO_BUILD) && \
	  { $(call preset_in,DEMO_BUILD) cmake --preset demo && \
	    $(call preset_in,DEMO_BUILD) cmake --build --preset demo -j $(JOBS); } \
	  > $(DEMO_BUILD)/build.log 2>&1 || { cat $(DEMO_BUILD)/build.log; exit 1; }
	@examples/demo/run.sh $(DEMO_BUILD)/monitor.vpi

# Targets that .ci/run also runs; files under mk/ add theirs to CI_EXTRA_TARGETS.
CI_EXTRA_TARGETS :=
-include mk/*.mk

ci-extra: $(CI_EXTRA_TARGETS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(DEMO_BUILD)
