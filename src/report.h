// The result of the run and the end-of-run report (+mon_summary), and the
// exit status that follows the result (+mon_exit_status).
#ifndef KESTRANE_REPORT_H
#define KESTRANE_REPORT_H

constexpr int kMaxVerdictReasons = 8;
constexpr int kVerdictReasonSize = 64;

// The result of the run so far: failed, with its reasons in report order.
struct Verdict {
  bool failed;
  int nreasons;
  char reasons[kMaxVerdictReasons][kVerdictReasonSize];
};

// Reads +mon_summary and +mon_exit_status; runs once, inside the start-up
// options pass.
void read_report_options();
// Decides the result from the counts, the dropped errors and the finish
// state. A run fails when an error was shown, when an error was dropped
// because its tag was off, when a finish is pending, when the monitor ended
// the run, or when expected messages are missing; warnings alone do not fail
// it.
Verdict run_verdict();
// The end-of-run step of the report: prints the report when +mon_summary
// asked for it, and sets the exit status when +mon_exit_status asked for it.
// The caller has put standard output at the start of a line.
void report_at_end_of_run();
// Whether the result decided by the end-of-run step no longer holds: C code
// sent a message, or declared an expected one, after it.
bool report_result_changed();
// After report_result_changed said so: prints the result line anew
// (+mon_summary), so that the last result line is the run's result, and sets
// the exit status from it (+mon_exit_status; a status of 1 stays). The caller
// has put standard output at the start of a line.
void report_result_again();
// Whether +mon_summary asked for the report.
bool report_wanted();

#endif
