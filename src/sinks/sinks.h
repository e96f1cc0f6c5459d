// The sinks: where a printed message goes. Standard output first, then the
// log file (+mon_log) and the JSON-lines record (+mon_jsonl); the end-of-run
// report's text and record are written here too (report_text.h), and every
// JSON text the library writes (json.h).
//
// The layer writes what it is handed and nothing else: of the core it
// includes only the types of what it writes (core/run_result.h), nothing of the
// entry layer or the hosts, and it asks the simulator for nothing.
// The line writer hands each printed message to the sinks once, whole; a
// message the filter dropped never reaches a sink. Each sink is one row of
// a table (sink_table.h), a record of what it does with a message, a record
// and a direct line, and it lays out its own bytes: so standard output can
// be coloured while the log gets the plain text. Lines the library writes
// without a tag string go out through out_printf, to standard output and the
// log. A sink writes only its own file, so one sink can never change what
// another writes; each writes every message, record and direct line in one
// piece and checks it.
#ifndef KESTRANE_SINKS_SINKS_H
#define KESTRANE_SINKS_SINKS_H

#include <cstdarg>
#include <cstddef>

#include "sinks/printed_message.h"
#include "sinks/text_out.h"

// The allocator for texts built in memory (realloc's contract), and the
// handler of each file given up after a failed write: it gets the line that
// says so ("ERROR(mon_log): writing "PATH" failed: REASON\n") to print;
// without one (NULL) the sinks print it.
void sinks_use(void *(*p_realloc)(void *, size_t), void (*p_failed)(const char *p_line));

// Opens the sinks as p_choice says. A file that cannot be opened is reported
// with one line naming the path and the reason, and the run goes on without
// that sink; so is a FIFO with no reader (the open does not wait). A path
// that names the file of standard output or standard error, or a record path
// that names the log file, by its path or another name of it (a link,
// "./run.log"), is refused, since two writers of one file would cut each
// other's lines apart; a character device (/dev/null) may be shared. The
// files stay open until the process ends or close_sinks.
void sinks_open(const SinkChoice &p_choice);

// Makes the folders of p_path that are not there, as every file of a run
// is put: true when they are all there; else false after one line, which
// p_option ("mon_junit") begins, said which could not be made and why.
bool make_folders(const char *p_option, const char *p_path);

// What p_path names of the files the sinks write, by its path or another
// name of it: "the +mon_log file", "the +mon_jsonl file", "standard output"
// or "standard error" (a regular file or a FIFO that a standard stream
// writes); NULL for none of them.
const char *sink_file_named(const char *p_path);

// Which sinks are on.
bool sink_log_on();
bool sink_jsonl_on();
bool sink_color_on();

// Hands one printed message to every sink that is on.
void sinks_message(const PrintedMessage &p_msg);

// printf to standard output and the log: for every line the library writes
// without a tag string.
void out_printf(const char *p_format, ...) __attribute__((format(printf, 1, 2)));
void out_vprintf(const char *p_format, va_list p_args) __attribute__((format(printf, 1, 0)));

// Writes one record that is no message (the end-of-run report) to the
// JSON-lines file, when it is on: whole, or, when memory ran out for it, not
// at all and the file is given up.
void sinks_write_record(const TextOut &p_record);

// Flushes standard output and writes out what the log and the record hold,
// so that the files have what standard output has. The process's exit writes
// out what came after the last flush.
void sinks_flush();

// Closes the files of the sinks, after writing out what they hold; a message
// printed later reaches standard output only. Without a call, the end of the
// process closes them.
void close_sinks();

#endif
