# The SystemVerilog cases of the DPI-C library under the memory checkers:
# every variant's model run under valgrind memcheck (the library as built in
# $(BUILD)), in each Verilator that make test runs, and under
# AddressSanitizer and UndefinedBehaviorSanitizer with the library built
# with them and the sanitizer runtime preloaded into the model, which is not,
# in Debian's Verilator (the asan build installs no other: its models would
# be built again for the same library code). Leak checks stay off:
# Verilator's model keeps what it allocates to the end, and the monitor's
# unit table lives for the whole run.
# Any standard error output fails a case. The test presets choose the cases;
# what goes in front of the model is put together here, where the paths of the
# machine's sanitizer runtime are known.
.PHONY: dpi-memcheck dpi-asan
dpi-memcheck: build
	@scripts/ensure-deps.sh valgrind
	@SIM_WRAPPER="valgrind -q --error-exitcode=97 --leak-check=no" \
	  $(call preset_in,BUILD) ctest --preset dpi -j $(JOBS) $(CTEST_ARGS)

dpi-asan: asan-build
	@SIM_WRAPPER="env LD_PRELOAD=$$(g++ -print-file-name=libasan.so) ASAN_OPTIONS=detect_leaks=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" \
	  $(call preset_in,ASAN_BUILD) ctest --preset asan-dpi -j $(JOBS) $(CTEST_ARGS)

CI_EXTRA_TARGETS += dpi-memcheck dpi-asan
