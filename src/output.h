// The line writer: tagged output under the line state, and the limits.
#ifndef KESTRANE_OUTPUT_H
#define KESTRANE_OUTPUT_H

#include <cstddef>

// One printed message, whole, as the line writer hands it on: what it is
// made of, before the line state cut it into output lines.
struct PrintedMessage {
  const char *tag_string;  // the prefix every line that starts an output line gets
  size_t tag_len;
  const char *text;        // the rendered text, newlines included
  size_t text_len;
  const char *unit;
  int tag;
  int type;                // MON_TYPE_WARNING .. MON_TYPE_DBG
  const char *instance;    // the instance text shown in the brackets
  int add_newline;         // 1: the $dispmon form; 0: the $writemon form
  bool expected;           // an expected warning or error: not counted, no limit
};

// Writes one message of p_unit at p_tag with the tag string of p_mon_type,
// counts it against the limits and checks them. p_output is not changed. An
// expected warning or error (p_expected) gets the expected label and is
// neither counted nor checked against the limits.
void print_tagged_line(const char *p_prefix, const char *p_unit, int p_tag, const char *p_output,
                       int p_mon_type, int p_add_newline, bool p_expected = false);

// Ends the simulation because the monitor cannot go on (exhausted memory, a
// broken unit table): the run counts as ended by the monitor, and the process
// exits with status 1 where the simulator allows it, unless a limit already
// ended it. The message that says why was written before.
void end_run_on_fault();

// The one end-of-run routine, run when the simulation ends, however it ends:
// the end-of-run report and exit status, the final flush of standard output,
// then the closing of the log and JSON sinks.
void monitor_end_of_run();
// A message sent, or an expectation declared, after the end-of-run step
// (from C code's own end-of-simulation callback that runs after the
// monitor's) can change the result: then the result line is printed again,
// on a fresh line, and the exit status follows it.
void after_late_message();
// Has monitor_end_of_run called when the simulation ends; registers it once.
// False when the simulator cannot call back at the end.
bool need_end_of_run();

#endif
