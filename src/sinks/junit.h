// The JUnit XML result of a run (+mon_junit=PATH), for CI tools: a
// placeholder that reads as an error ("the simulation did not finish") as
// soon as the option is read, replaced at the end of the run by the result.
// Each file is written beside PATH first and then renamed over it, so that a
// reader never sees half a file. All of the library's XML writing is here.
#ifndef KESTRANE_SINKS_JUNIT_H
#define KESTRANE_SINKS_JUNIT_H

#include <cstddef>
#include <cstdint>

#include "sinks/report_text.h"

// One <property> of the test suite.
struct JunitProperty {
  const char *name;
  const char *value;
};

// Everything the result file holds.
struct JunitRun {
  const char *suite;      // testsuite@name and testcase@classname
  const char *test;       // testcase@name
  const char *timestamp;  // ISO 8601, no zone
  const char *hostname;   // empty: not known
  double seconds;         // the run's wall-clock time
  const JunitProperty *properties;
  size_t nproperties;
  // The outcome: passed, a <failure> of failure_type, or an <error> (a run
  // the monitor ended for a fault, that a signal ended, or that the
  // simulator ended itself).
  bool failed;
  bool is_error;
  const char *failure_type;  // ERRORS, LIMIT, EXPECTED, USAGE; or the error's type
                             // (FAULT, INTERRUPTED, STOP, FATAL: a fatal
                             // error of the simulator's own)
  const char *message;       // the failure's message: its signature, or the result
  const char *const *lines;  // the body: the result and the first failing messages
  size_t nlines;
  const char *log_path;      // named in <system-out>; NULL for none
  // The process's own words (the program and all its arguments), written as
  // the property command_argv, a JSON array of strings; none when argc is 0.
  const char *const *argv;
  size_t argc;
};

// Writes the placeholder at p_path. False after a failed write, which was
// reported with one line naming the path and the reason.
bool junit_write_placeholder(const char *p_path, const char *p_suite, const char *p_test,
                             const char *p_timestamp, const char *p_hostname);
// Replaces the file at p_path with the result p_run; false as above.
bool junit_write_result(const char *p_path, const JunitRun &p_run);

#endif
