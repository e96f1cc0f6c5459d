// A printed message as the line writer hands it to the sinks, and what the
// sinks are opened with. Types only.
#ifndef KESTRANE_SINKS_PRINTED_MESSAGE_H
#define KESTRANE_SINKS_PRINTED_MESSAGE_H

#include <cstddef>
#include <cstdint>

// One printed message, whole, as the line writer hands it on: what it is
// made of, before the line state cuts it into output lines.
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
  bool waived;             // a waived warning or error: not counted, no limit
  bool recorded;           // a recorded message (+mon_recorder), printed later than its call
  bool at_line_start;      // the line state before it: standard output at the start of a line
  uint64_t time_ticks;     // the simulation time of the message
  const char *time_text;   // the time as the tag string shows it, at its start
  const char *file;        // the call's source file, or NULL
  int line;                // its line, 0 without a file
};

// Whether standard output stands at the start of a line after p_msg: the
// $dispmon form and a recorded message end their line, a $writemon text
// that ends in a newline does too.
inline bool message_ends_line(const PrintedMessage &p_msg) {
  return p_msg.add_newline || p_msg.recorded ||
         (p_msg.text_len && p_msg.text[p_msg.text_len - 1] == '\n');
}

// How +mon_color colours standard output: never (the default), always, or
// when standard output is a terminal and NO_COLOR is unset or empty.
enum class SinkColor { kNever, kAuto, kAlways };

// What the sinks are opened with.
struct SinkChoice {
  const char *log_path;    // +mon_log, or NULL for none
  const char *jsonl_path;  // +mon_jsonl, or NULL for none
  SinkColor color;
};

#endif
