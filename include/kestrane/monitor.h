/* The Kestrane monitor: tagged, filtered message output for Verilog testbenches.
 *
 * This is the C interface for other PLI application code in the simulator
 * process. Messages name a unit and a tag from 0 to 49; the unit's enables
 * decide whether a message is shown, and a shown message gets the prefix
 * "<time>: <SEVERITY>: <unit>[<instance>]: ". */
#ifndef KESTRANE_MONITOR_H
#define KESTRANE_MONITOR_H

#include <stdarg.h>
#include <stddef.h>

#include "monitor_export.h"
#include "monitor_types.h"

#ifdef __cplusplus
extern "C" {
#endif

struct t_tfcell;

/* Direct calls with a printf-style format. cDispmon ends the message with a
 * newline, cWritemon leaves the line open. Both return 0. */
MON_API int cDispmon(const char *p_unitName, int p_tag, const char *p_format, ...) MON_NOEXCEPT
    MON_PRINTF(3, 4);
MON_API int cWritemon(const char *p_unitName, int p_tag, const char *p_format, ...) MON_NOEXCEPT
    MON_PRINTF(3, 4);
MON_API void cDomon(int p_add_newline, const char *p_unitName, int p_tag, const char *p_format,
                    va_list p_args) MON_NOEXCEPT MON_PRINTF(4, 0);

/* 1 when a message of p_unitName at p_tag would be shown now, or would be
 * taken by an open expectation (dispmon_expect); 0 when the filter drops it
 * or the tag is outside 0 to 49. Code that builds its text at some cost can
 * ask first. Builds the unit table if nobody has yet. */
MON_API int cDispmonEnabled(const char *p_unitName, int p_tag) MON_NOEXCEPT;

/* 1 when a message of p_unitName at p_tag would be shown now, taken by an
 * open expectation, or kept by the recorder (+mon_recorder): code that builds
 * its text only when it is wanted asks this, so that the recorder gets the
 * messages it keeps. */
MON_API int cDispmonWanted(const char *p_unitName, int p_tag) MON_NOEXCEPT;

/* Prints the recorded messages of p_unit (+mon_recorder), oldest first, and
 * empties its ring; "all" prints every unit's, in the order of their calls.
 * Does nothing while the recorder is off. */
MON_API int dispmon_recorder(const char *p_unit) MON_NOEXCEPT;

/* Switches tags of one unit, or of all units with the name "all": value 1 turns
 * on l_tag and every tag above it, value 0 turns off l_tag alone. Returns 0. */
MON_API int ch_dispmon(const char *l_unit_name, int l_tag, int l_value) MON_NOEXCEPT;

/* Declares that the next p_count messages of p_unit at p_tag (48 or 49) are
 * expected; with a p_text (NULL for any), only those whose text contains it.
 * Declarations with the same unit, tag and text add up; a p_count of 0
 * withdraws what is still open there. An expected message is printed with the
 * label "WARNING (expected): " or "ERROR (expected): ", is not counted and
 * reaches no limit; one beyond the declared count is a real one again.
 * Returns 0. */
MON_API int dispmon_expect(const char *p_unit, int p_tag, int p_count,
                           const char *p_text) MON_NOEXCEPT;

/* Changes the enables of one unit (or of every unit, "all") as ch_dispmon
 * does, for the instances whose full path (as %m gives it) matches the glob
 * p_pattern only: '*' matches any run of characters, dots included, '?' one
 * character. The last matching rule decides; with none, the unit's own
 * enables do. Returns 0. */
MON_API int ch_dispmon_scope(const char *p_pattern, const char *p_unit, int p_tag,
                             int p_value) MON_NOEXCEPT;

/* Waives the warnings (p_tag 48) or errors (49) of p_unit, those containing
 * p_text and sent from an instance matching p_pattern (each NULL or "" for
 * any). A waived message that no open expectation takes is printed with the
 * label "WARNING (waived): " or "ERROR (waived): ", is not counted, reaches
 * no limit and does not fail the run. Returns 0. */
MON_API int dispmon_waive(const char *p_unit, int p_tag, const char *p_text,
                          const char *p_pattern) MON_NOEXCEPT;

/* Requires at least p_count messages of p_unit at p_tag (-1 for any tag),
 * shown or not, by the end of the run; otherwise the run fails. Returns 0. */
MON_API int dispmon_require(const char *p_unit, int p_tag, int p_count) MON_NOEXCEPT;

/* A message with its origin, for code whose messages come from elsewhere than
 * the current task call (a Python logger, a model in C): p_text is printed as
 * it is, '%' included; p_file and p_line (NULL and 0: none) are the call's
 * location that +mon_where, the JSON record and the signature name; p_instance
 * (NULL: the current task call's) is shown whole in the brackets and is the
 * path that +mon_scope patterns and waivers match. Filtered, typed, counted
 * and checked against the limits as cDispmon is. Returns 0. */
MON_API int cDispmonAt(const char *p_unit, int p_tag, const char *p_file, int p_line,
                       const char *p_instance, const char *p_text) MON_NOEXCEPT;

/* cDispmonWanted for a message of p_instance (NULL: the current task call's),
 * as cDispmonAt would send it: the scope rules answer for that instance. */
MON_API int cDispmonWantedAt(const char *p_unit, int p_tag, const char *p_instance) MON_NOEXCEPT;

/* The address of the enables epoch: a counter that changes whenever an
 * enable, a unit, a scope rule, a limit's state or the test in progress
 * changes, so that an answer of cDispmonEnabled kept with the epoch it was
 * had in stays right while the counter reads the same. It is never 0. It
 * may be read from any thread, at any time, without a call. */
MON_API const volatile unsigned int *kestrane_enables_epoch(void) MON_NOEXCEPT;

/* Tests inside one run. kestrane_test_begin starts a test (ending one that is
 * still open), named p_name (NULL or empty: "test N"); a name used before in
 * the run gets " (2)", " (3)"... kestrane_test_begin_in names its suite too
 * (the JUnit classname; NULL or empty: the run's, +mon_suite). Counts,
 * expectations, waivers and required counts declared in the test, the limits
 * and the signature are the test's from then on; a limit reached in the test
 * fails the test, not the run's later tests. kestrane_test_end ends the open
 * test: 1 when it failed, 0 when it passed, -1 when no test was open. */
MON_API void kestrane_test_begin(const char *p_name) MON_NOEXCEPT;
MON_API void kestrane_test_begin_in(const char *p_suite, const char *p_name) MON_NOEXCEPT;
MON_API int kestrane_test_end(void) MON_NOEXCEPT;

/* Has p_fn(p_data) called once, when a limit is reached in a test while the
 * mode is internal finish (the run then goes on: ending the test is the
 * caller's); NULL withdraws it. It runs on the thread of the message that
 * reached the limit, under the monitor's lock: it must not call the monitor
 * nor wait for another thread. */
MON_API void kestrane_on_test_limit(void (*p_fn)(void *), void *p_data) MON_NOEXCEPT;

/* What kestrane_read_status fills: the counts, the verdict and the signature
 * so far, of the run or of a test. */
#define KESTRANE_STATUS_RUN 0  /* the run so far */
#define KESTRANE_STATUS_TEST 1 /* the open test, else the last one ended */
struct kestrane_status {
  unsigned int size;     /* sizeof(struct kestrane_status), set by the caller */
  int in_test;           /* 1 while the test is open (KESTRANE_STATUS_TEST) */
  int failed;            /* 1 when the verdict so far is a failure */
  int errors, warnings;  /* counted */
  int muted_errors;      /* errors dropped because their tag was off */
  int usage_errors;
  int simulator_errors;
  int missing_expected;  /* expected messages not seen (of a test: at its end) */
  int limit_reached;     /* 0, FINISH_TYPE_ERRORS or FINISH_TYPE_WARNINGS */
  char name[256];        /* the test's name; the run's test name for the run */
  char suite[256];       /* its suite */
  char result[512];      /* "PASSED" or "FAILED (reasons)" */
  char signature[512];   /* "HASH TYPE [UNIT] [FILE:LINE] TEXT"; empty: none */
};
/* Fills *p_out for p_which (KESTRANE_STATUS_RUN or KESTRANE_STATUS_TEST).
 * Returns 0; -1 when p_out is NULL or its size too small, or when no test
 * was begun yet for KESTRANE_STATUS_TEST. */
MON_API int kestrane_read_status(int p_which, struct kestrane_status *p_out) MON_NOEXCEPT;

/* Renders a format of the $dispmon language over the current task call's
 * arguments start..nump. The result is malloc'd and freed by the caller; NULL
 * when the format wants more arguments than there are. */
MON_API char *dispmon_parse(const char *fmt, int nump, int start, const char *unit) MON_NOEXCEPT;

/* Number of task arguments that fmt takes; reports each invalid conversion of
 * the task call being checked. */
MON_API size_t monitor_nfmtargs(const char *fmt) MON_NOEXCEPT;

/* Task handlers: checktf of $dispmon and $writemon, then the calltfs. */
MON_API int monitor_checktf(void) MON_NOEXCEPT;
MON_API int do_dispmon_mon(void) MON_NOEXCEPT;
MON_API int do_writemon_mon(void) MON_NOEXCEPT;
MON_API int check_num_dispmon_errors(void) MON_NOEXCEPT;
MON_API int do_ch_dispmon(void) MON_NOEXCEPT;
MON_API int parse_ch_dispmon(void) MON_NOEXCEPT;
MON_API int check_mon(void) MON_NOEXCEPT;
MON_API int enable_dispmon_finish(void) MON_NOEXCEPT;
/* $dispmon_expect(unit, tag, count[, text]): its checktf and calltf. */
MON_API int dispmon_expect_checktf(void) MON_NOEXCEPT;
MON_API int do_dispmon_expect(void) MON_NOEXCEPT;
/* The calltfs of $ch_dispmon_scope, $dispmon_waive and $dispmon_require. */
MON_API int do_ch_dispmon_scope(void) MON_NOEXCEPT;
MON_API int do_dispmon_waive(void) MON_NOEXCEPT;
MON_API int do_dispmon_require(void) MON_NOEXCEPT;
/* $dispmon_recorder(unit): its calltf. */
MON_API int do_dispmon_recorder(void) MON_NOEXCEPT;
/* The system function $dispmon_enabled(unit, tag): its calltf, and its
 * sizetf (32, the width of its value). */
MON_API int do_dispmon_enabled(void) MON_NOEXCEPT;
MON_API int dispmon_enabled_sizetf(void) MON_NOEXCEPT;

/* $kestrane_test_begin(name[, suite]) and $kestrane_test_end[(failed)]:
 * their calltfs. */
MON_API int do_kestrane_test_begin(void) MON_NOEXCEPT;
MON_API int do_kestrane_test_end(void) MON_NOEXCEPT;

/* For the library itself: the entry points of this copy of the library while
 * it serves the process (its tasks are registered), else NULL. A second copy
 * loaded into the same process finds the first through it and hands its calls
 * on, so that the process has one monitor. */
struct monitor_copy;
MON_API const struct monitor_copy *monitor_serving_copy(void) MON_NOEXCEPT;
/* For the library itself: hands the calls this copy holds (those that came
 * before any copy had booted) to the copy that serves, in order; called by
 * that copy once it has booted. */
MON_API void monitor_deliver_held(const struct monitor_copy *serving) MON_NOEXCEPT;

/* PLI 1.0 bootstrap: prints the boot line and returns the task table. A copy
 * of the library loaded after another one prints one line saying so instead,
 * and returns a table without tasks. */
MON_API struct t_tfcell *monitor_pli_boot(void) MON_NOEXCEPT;
MON_API extern char *veriuser_version_str;
MON_API extern int (*endofcompile_routines[])(void);
MON_API int err_intercept(int level, char *facility, char *code) MON_NOEXCEPT;

#ifdef __cplusplus
}
#endif

#endif
