// The sinks beside standard output: the log file (+mon_log) and the
// JSON-lines record (+mon_jsonl).
//
// The line writer hands each printed message to sink_message once, after
// standard output has it; a message the filter dropped never reaches a sink.
// Lines the library writes without a tag string go out through out_printf,
// which copies them to the log too. A sink writes only its own file, so one
// sink can never change what another writes; each is flushed as standard
// output is, after every message.
#ifndef KESTRANE_SINKS_H
#define KESTRANE_SINKS_H

#include <cstddef>
#include <cstdio>

struct PrintedMessage;

// Reads the options of this layer and of the time and location texts, in
// this order: +mon_log and +mon_jsonl (the files are opened first, so that
// every notice after them reaches them), +mon_time, +mon_where. Called once
// by the start-up options pass.
void read_where_and_when_options();

// Whether any sink beside standard output is on.
bool sinks_on();

// Hands one printed message to every sink that is on. p_bytes (p_len bytes)
// are what standard output got; NULL when they went out piece by piece, and
// were handed to sink_log_piece on the way.
void sink_message(const PrintedMessage &p_msg, const char *p_bytes, size_t p_len);

// Copies a piece of a message that standard output got on its own to the log.
void sink_log_piece(const char *p_bytes, size_t p_len);

// printf to standard output, copied to the log: for every line the library
// writes without a tag string.
int out_printf(const char *p_format, ...) __attribute__((format(printf, 1, 2)));

// The file of the JSON-lines record, for a record that is no message (the
// end-of-run report); NULL while the record is off. The writer ends its
// record with a newline and flushes.
FILE *json_record_file();

// Flushes and closes the files of the sinks; a message printed later reaches
// standard output only. Part of the end of the run.
void close_sinks();

// Writes p_text (p_len bytes, any bytes) to p_out as a JSON string with its
// quotes: '"', '\\' and control characters escaped, valid UTF-8 as it is, and
// each byte that is not part of valid UTF-8 as the character of that value
// (\u0080 to \u00ff), so that any standard JSON parser reads every line.
void json_write_string(FILE *p_out, const char *p_text, size_t p_len);

#endif
