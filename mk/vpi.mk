# The native VPI module under AddressSanitizer and UndefinedBehaviorSanitizer:
# every end-to-end case that loads monitor.vpi, with the sanitizer runtime
# preloaded into vvp (which is not built with it). Leak detection stays off
# there: vvp unloads its modules at exit, so the unit table, which lives for
# the whole run, would show as a leak, and vvp leaks itself. Any standard
# error output fails a case (the test preset sets SIM_STDERR_FAILS).
.PHONY: test-vpi-asan
test-vpi-asan: asan-build
	@asan=$$(ldd $(ASAN_BUILD)/monitor.vpi | awk '/libasan/ { print $$3 }'); \
	if [ -z "$$asan" ]; then echo "$(ASAN_BUILD)/monitor.vpi is not linked with libasan" >&2; exit 1; fi; \
	SIM_WRAPPER="env LD_PRELOAD=$$asan ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1" \
	  $(call preset_in,ASAN_BUILD) ctest --preset asan-vpi -j $(JOBS) $(CTEST_ARGS)

CI_EXTRA_TARGETS += test-vpi-asan
