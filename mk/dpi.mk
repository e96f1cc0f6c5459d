# The SystemVerilog cases of the DPI-C library under the memory checkers:
# every variant's model run under valgrind memcheck (the library as built in
# $(BUILD)), and under AddressSanitizer and UndefinedBehaviorSanitizer with
# the library built with them and the sanitizer runtime preloaded into the
# model, which is not. Leak checks stay off: Verilator's model keeps what it
# allocates to the end, and the monitor's unit table lives for the whole run.
# Any standard error output fails a case.
.PHONY: dpi-memcheck dpi-asan
dpi-memcheck: build
	@scripts/ensure-deps.sh valgrind
	@cd $(BUILD) && SIM_WRAPPER="valgrind -q --error-exitcode=97 --leak-check=no" \
	  ctest --output-on-failure -j $(JOBS) -L dpi $(CTEST_ARGS)

dpi-asan: deps
	@cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMONITOR_SANITIZE=ON >/dev/null
	@cmake --build $(ASAN_BUILD) -j $(JOBS)
	@cd $(ASAN_BUILD) && \
	  SIM_WRAPPER="env LD_PRELOAD=$$(g++ -print-file-name=libasan.so) ASAN_OPTIONS=detect_leaks=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" \
	  ctest --output-on-failure -j $(JOBS) -L dpi $(CTEST_ARGS)

CI_EXTRA_TARGETS += dpi-memcheck dpi-asan
