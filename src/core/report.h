// The result of the run and the end-of-run report (+mon_summary), and the
// exit status that follows the result (+mon_exit_status).
#ifndef KESTRANE_CORE_REPORT_H
#define KESTRANE_CORE_REPORT_H

#include "core/usage.h"
#include "core/run_result.h"

// +mon_summary: the report is printed at the end of the run.
void report_set_summary();
// +mon_exit_status: a failed run exits with status 1.
void report_set_exit_status();
// +mon_fail_on_warning: any counted warning fails the run.
void report_set_fail_on_warning();
// Whether +mon_summary asked for the report.
bool report_wanted();

// A sink gave up its file after a failed write: prints p_line (which says
// so) on a line of its own and counts it as a usage error, also after the
// end-of-run step, where the result line follows again.
void report_sink_failed(const char *p_line);

// Decides the result from the counts, the dropped errors and the finish
// state. A run fails when an error was shown, when an error was dropped
// because its tag was off, when a finish is pending, when the monitor ended
// the run, when expected messages are missing, when a required count was
// not reached, when a usage error was counted, when the simulator counted
// errors of its own or ended the run itself ($stop, $fatal) where the host
// tells so, or when a signal ended it; warnings alone do not fail
// it unless +mon_fail_on_warning asked so. Waived messages are not counted,
// so they fail nothing.
Verdict run_verdict();

// The signature of a run with the result p_verdict: its first failing event,
// or for a failed run without one, a missing expectation or the first
// reason. NULL for a passed run or when no signature is kept.
const RunSignature *report_signature(const Verdict &p_verdict);

// Prints the report of the run so far, with its result p_verdict, and writes
// it as the last record of the JSON-lines file when that is on.
void print_report(const Verdict &p_verdict);

// A message sent, or an expectation declared, after the end-of-run step
// (from C code's own end-of-simulation callback that runs after the
// monitor's) can change the result: then the result line is printed again,
// on a fresh line, the report's record is written again to the JSON-lines
// file (with the counts and the result as they are now), the result files
// are written again (late_result_changed), and the exit status follows it.
void after_late_message();

#endif
