// The table of sinks, for the files of this folder: each sink is a record
// of what it does with each kind of output, and one row of the table
// (sinks.cpp), in this order: standard output (sinks.cpp), standard output
// in colour (color.cpp), the log and the JSON-lines record (file_sinks.cpp).
// A new sink is a file with its row, and the row's place in the table.
//
// A message reaches every row that is on; so does a record, where the row
// takes records. Of the rows that write standard output, one is on at a
// time: the last one that opened on. A row lays out a message's bytes
// itself (staging.h), so that each can write them its own way.
#ifndef KESTRANE_SINKS_SINK_TABLE_H
#define KESTRANE_SINKS_SINK_TABLE_H

#include <cstdarg>

#include "sinks/printed_message.h"
#include "sinks/text_out.h"

struct Sink {
  bool stdout_row;  // writes standard output
  bool on;          // changed through sink_switch
  // Sets on as p_choice asks; NULL: stays as it is.
  void (*open)(const SinkChoice &p_choice);
  void (*message)(const PrintedMessage &p_msg);
  // A record that is no message (the report's); NULL: takes none.
  void (*record)(const TextOut &p_record);
  // A line without a tag string, p_format over p_args; NULL: takes none.
  // Every row that takes them is handed each one, on or off: the log hands
  // on a failed write at the end of a line even after it gave up its file.
  void (*direct)(const char *p_format, va_list p_args);
  // Writes out what it holds.
  void (*flush)();
  // Closes what it writes; NULL: nothing to close.
  void (*close)();
  // What p_path names of what it writes ("the +mon_log file"), by its path
  // or another name of it; NULL: none. NULL for a row without a file.
  const char *(*named)(const char *p_path);
  // The line that says a write failed, its own text, while it waits to be
  // handed on (hand_on_failures): at the end of the message or direct line
  // whose write failed, or of the flush, so that it never splits a line of
  // standard output.
  const char *failure;
};

extern Sink g_stdout_sink;
extern Sink g_color_sink;
extern Sink g_log_sink;
extern Sink g_jsonl_sink;

// Switches p_row on or off.
void sink_switch(Sink &p_row, bool p_on);
// p_row's write failed: p_line, which says so, waits in the row until it is
// handed on.
void sink_failure(Sink &p_row, const char *p_line);
// Hands each waiting line of a failed write to the failure handler
// (sinks_use), or prints it when there is none.
void hand_on_failures();

#endif
