// The JUnit XML result of a run (+mon_junit=PATH), for CI tools: a
// placeholder that reads as an error ("the simulation did not finish") as
// soon as the option is read, replaced at the end of the run by the result.
// All of the library's XML writing is here, always valid UTF-8.
//
// A result file is never put over another run's: the placeholder is made new
// (with the folders of its path), and where a file is there already the
// run's file goes beside it, with the process id in its name. The result is
// written beside its place first and then renamed over the run's own
// placeholder, so that a reader never sees half a file. Nothing is written
// over anything but a regular file, nor over the log, the JSON record or the
// file of standard output.
#ifndef KESTRANE_SINKS_JUNIT_H
#define KESTRANE_SINKS_JUNIT_H

#include <cstddef>
#include <cstdint>

#include "core/run_result.h"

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
  const char *message;       // the failure's message: its signature's line (and one
                             // example text on a second line), or the result
  const char *const *lines;  // the body: the result and the first failing messages
  size_t nlines;
  const char *log_path;      // named in <system-out>; NULL for none
  // The process's own words (the program and all its arguments), written as
  // the property command_argv, a JSON array of strings; none when argc is 0.
  const char *const *argv;
  size_t argc;
  // The tests inside the run, each a <testcase> of its own in place of the
  // run's; the run's own comes after them only when run_case.
  const struct JunitCase *cases;
  size_t ncases;
  bool run_case;
};

// One test inside the run, as its <testcase>.
struct JunitCase {
  const char *classname;
  const char *name;
  double seconds;
  bool failed;
  const char *failure_type;  // ERRORS, LIMIT, EXPECTED, USAGE
  const char *message;       // the signature's line, or the result
  const char *result;        // the body's line
};

// Where the file of a path goes: kOwn at the path, kBeside beside it, as a
// line said (a file of another run is at the path); kFailed nowhere, as a
// line said.
enum class JunitPlace { kOwn, kBeside, kFailed };

// Writes the placeholder of p_path, at p_path or beside it.
JunitPlace junit_write_placeholder(const char *p_path, const char *p_suite, const char *p_test,
                                   const char *p_timestamp, const char *p_hostname);
// Makes sure that the result of p_path can go where its placeholder went:
// kBeside when another run's file took that place since, kFailed when
// nothing can be written.
JunitPlace junit_check_place(const char *p_path);
// The path that the file of p_path goes to (p_path itself before any write).
const char *junit_place_path(const char *p_path);
// Replaces the placeholder of p_path with the result p_run. False after a
// failed write, which was reported with one line naming the path and the
// reason.
bool junit_write_result(const char *p_path, const JunitRun &p_run);

#endif
