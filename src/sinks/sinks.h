// The sinks: where a printed message goes. Standard output first, then the
// log file (+mon_log) and the JSON-lines record (+mon_jsonl); the end-of-run
// report's text and record are written here too (report_text.h), and every
// JSON text the library writes (json.h).
//
// The layer writes what it is handed and nothing else: it includes no header
// of the core, the entry or the hosts, and asks the simulator for nothing.
// The line writer hands each printed message to the sinks once, whole, after
// standard output has it; a message the filter dropped never reaches a sink.
// Lines the library writes without a tag string go out through out_printf,
// which copies them to the log too. A sink writes only its own file, so one
// sink can never change what another writes; each writes every message,
// record and direct line in one piece and checks it.
#ifndef KESTRANE_SINKS_SINKS_H
#define KESTRANE_SINKS_SINKS_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "sinks/text_out.h"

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
  bool waived;             // a waived warning or error: not counted, no limit
  uint64_t time_ticks;     // the simulation time of the message
  const char *time_text;   // the time as the tag string shows it
  const char *file;        // the call's source file, or NULL
  int line;                // its line, 0 without a file
  bool recorded;           // a recorded message (+mon_recorder), printed later than its call
};

// The allocator for texts built in memory (realloc's contract), and the
// handler of each file given up after a failed write: it gets the line that
// says so ("ERROR(mon_log): writing "PATH" failed: REASON\n") to print;
// without one (NULL) the sinks print it.
void sinks_use(void *(*p_realloc)(void *, size_t), void (*p_failed)(const char *p_line));

// Opens the log (p_log_path, or NULL for none) and the JSON-lines record
// (p_jsonl_path, or NULL). A file that cannot be opened is reported with one
// line naming the path and the reason, and the run goes on without that
// sink; so is a FIFO with no reader (the open does not wait). A path that
// names the file of standard output or standard error, or a record path that
// names the log file, by its path or another name of it (a link,
// "./run.log"), is refused, since two writers of one file would cut each
// other's lines apart; a character device (/dev/null) may be shared. The
// files stay open until the process ends or close_sinks.
void sinks_open(const char *p_log_path, const char *p_jsonl_path);

// Makes the folders of p_path that are not there, as every file of a run
// is put: true when they are all there; else false after one line, which
// p_option ("mon_junit") begins, said which could not be made and why.
bool make_folders(const char *p_option, const char *p_path);

// p_fd, or a copy of it above descriptors 0 to 2, which belong to the
// standard streams even while one of them is closed (p_fd is then closed);
// -1 with errno when the copy cannot be made. A negative p_fd is given back.
int fd_above_standard_streams(int p_fd);

// What p_path names of the files the sinks write, by its path or another
// name of it: "the +mon_log file", "the +mon_jsonl file", "standard output"
// or "standard error" (a regular file or a FIFO that a standard stream
// writes); NULL for none of them.
const char *sink_file_named(const char *p_path);

// Whether any sink beside standard output is on, and which.
bool sinks_on();
bool sink_log_on();
bool sink_jsonl_on();

// Writes p_len bytes of a message to standard output.
void sinks_write_stdout(const char *p_bytes, size_t p_len);
// Writes one piece of a message that goes out piece by piece (no buffer
// could be had for it whole) to standard output and to the log.
void sinks_write_piece(const char *p_bytes, size_t p_len);
// Hands one printed message to the sinks beside standard output. p_bytes
// (p_len bytes) are what standard output got; NULL when they went out piece
// by piece, and reached the log that way.
void sinks_write_message(const PrintedMessage &p_msg, const char *p_bytes, size_t p_len);

// printf to standard output, copied to the log: for every line the library
// writes without a tag string.
int out_printf(const char *p_format, ...) __attribute__((format(printf, 1, 2)));

// Writes one record that is no message (the end-of-run report) to the
// JSON-lines file, when it is on: whole, or, when memory ran out for it, not
// at all and the file is given up.
void sinks_write_record(const TextOut &p_record);

// Writes out what the log and the record hold: at each flush of standard
// output, so that the files have what it has. The process's exit writes out
// what came after the last one.
void sinks_flush();

// Closes the files of the sinks, after writing out what they hold; a message
// printed later reaches standard output only. Without a call, the end of the
// process closes them.
void close_sinks();

#endif
