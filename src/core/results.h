// The result file of a run for CI tools: +mon_junit=PATH, with the suite and
// test names (+mon_suite, +mon_test) and the seed (+mon_seed, else +seed= or
// +verilator+seed+).
#ifndef KESTRANE_CORE_RESULTS_H
#define KESTRANE_CORE_RESULTS_H

// The start-up pass hands over the options as read (each NULL when absent):
// the placeholder is written at once, the result at the end of the run. A
// file that cannot be written is a usage error.
void results_set_junit(const char *p_path, const char *p_suite, const char *p_test,
                       const char *p_seed, const char *p_log_path);

#endif
