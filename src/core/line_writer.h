// The line writer: tagged output under the line state.
//
// The line state ms.newLine is 1 while standard output stands at the start of
// a line; only the line writer changes it. Every line that starts an output
// line gets the tag string; a $writemon-form message leaves the line open and
// the next message continues it. Lines written directly (usage and internal
// errors, limit notices, the report) get no tag string, are not counted and
// leave the line state alone.
#ifndef KESTRANE_CORE_LINE_WRITER_H
#define KESTRANE_CORE_LINE_WRITER_H

#include <cstdint>

#include "core/units.h"

// What took a warning or error from the counts, for its label.
enum MessageMark { kMarkNone = 0, kMarkExpected = 1, kMarkWaived = 2 };

// Writes one message of p_unit (its record p_record, or NULL) at p_tag with
// the tag string of p_mon_type, and counts it: a warning or an error in the
// global counts, every type in the statistics. p_output is not changed. An
// expected or waived warning or error (p_mark, a MessageMark) gets its label
// and is not counted. The limits are the caller's to check.
void print_tagged_line(UnitInfo *p_record, const char *p_unit, int p_tag, const char *p_output,
                       int p_mon_type, int p_add_newline, int p_mark);

// While one lives, the message printed is one of the monitor's own reports
// counted apart (+mon_usage_apart): shown as usual but counted in no global
// count, toward no limit, and not as dropped.
class CountedApart {
 public:
  CountedApart();
  ~CountedApart();
  CountedApart(const CountedApart &) = delete;
  CountedApart &operator=(const CountedApart &) = delete;
};
bool counted_apart();

// A limit's notice ended the open line on screen: the line state is closed,
// so the next message starts a line with its tag string and the report does
// not end the line again.
// One recorded message (recorder.h), rendered, with its own time, instance
// (the full name) and location.
struct RecordedLine {
  const char *unit;
  int tag;
  const char *text;
  int add_newline;       // the form of its call
  const char *instance;  // NULL: a message sent outside any task call
  uint64_t ticks;
  const char *file;      // NULL: no location
  int line;
};

// Writes p_line with the recorded label as a whole line of its own, after
// ending a line that is open. It is not counted, and no limit applies.
void print_recorded_line(const RecordedLine &p_line);

// A limit's notice ended the open line on screen without changing the line
// state: the report does not end it again.
void line_ended_by_notice();

// Puts standard output at the start of a line for lines written directly
// after the messages (the report): ends a line that a message left open.
void fresh_line();

#endif
