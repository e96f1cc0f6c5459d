// The end-of-run report's text on standard output (and the log), and its
// record in the JSON-lines file: written from what the core hands over, in
// the core's own types (core/run_result.h).
#ifndef KESTRANE_SINKS_REPORT_TEXT_H
#define KESTRANE_SINKS_REPORT_TEXT_H

#include "core/run_result.h"

// Prints the report: the table of units, the limits, the finish, the
// expected messages and the result line.
void report_text_print(const RunReport &p_report);
// Prints the result line alone: "MONITOR RESULT: PASSED" or
// "MONITOR RESULT: FAILED (reasons)".
void report_text_print_result(const Verdict &p_verdict);
// Writes the report as one record of the JSON-lines file, when it is on.
void report_text_write_record(const RunReport &p_report);

#endif
