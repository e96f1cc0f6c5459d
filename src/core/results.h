// The result file of a run for CI tools: +mon_junit=PATH, with the suite and
// test names (+mon_suite, +mon_test) and the seed (+mon_seed, else one of the
// common seed plusargs: +seed=, +random_seed=, +ntb_random_seed=,
// +verilator+seed+).
#ifndef KESTRANE_CORE_RESULTS_H
#define KESTRANE_CORE_RESULTS_H

#include <cstddef>

// The names of the run, from +mon_suite, +mon_test and the seed as read
// (each NULL when absent): the suite defaults to the top-level module's name
// (as the simulator names it, else as the first call names its instance), the
// test to the suite with the seed, "SUITE-seed-N", or the suite alone.
void results_set_names(const char *p_suite, const char *p_test, const char *p_seed);

// p_path with {test}, {suite}, {seed} ("none" when no seed is known) and
// {pid} replaced, into p_out (p_size bytes); false, with p_out empty, when it
// does not fit.
bool results_expand_path(const char *p_path, char *p_out, size_t p_size);

// +mon_junit=PATH (expanded), with the log's path or NULL: the placeholder is
// written at once, and the notice that names it follows; the result is
// written at the end of the run, and again when the result changes after
// it. A file that cannot be written, and a path where another run's file is
// (the file then goes beside it), is a usage error. False when no
// placeholder was written. After results_start_junit, only the log's path
// and the notice are new.
bool results_set_junit(const char *p_path, const char *p_log_path);
// The placeholder of results_set_junit at the start of the simulation,
// without the notice, which the start-up pass gives later; once.
bool results_start_junit(const char *p_path);

// +mon_junit_text=BYTES: the most bytes of text in the failure element of the
// result, its closing line included.
constexpr size_t kJunitTextDefault = 4096;
constexpr size_t kJunitTextMin = 256;
constexpr size_t kJunitTextMax = 1048576;
void results_set_junit_text(size_t p_bytes);

#endif
