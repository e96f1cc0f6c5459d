// The recorder (+mon_recorder=N[,BYTES[,all]]): every unit keeps, in a ring
// of its own, the last N messages at tags 1 to 47 that its enables
// suppressed, and prints them just before its next shown error, so that a
// run with debug off still shows what led up to the error.
//
// A record keeps what its call needs to be rendered later, not its text: the
// call's time, its instance, its location, the format and a copy of each
// value: the words of a value of bits read through its call site's kept
// handle, else the value's text as its conversion reads it (a direct call
// from C keeps its rendered text). Rendering waits until a ring is printed, so the values
// shown are those of the moment of the call.
//
// The rings hold at most N records each, and, with BYTES, at most BYTES
// bytes of records together: the oldest record goes first. A ring is emptied
// when it is printed. In the `all` mode an error prints the records of every
// unit, in the order of their calls. Recorded lines are printed with the
// label "(recorded)", with their own time and instance; they are not counted,
// never taken by an expectation, and change nothing of the verdict.
//
// Records never move: each is one block, linked into its unit's ring and
// into the list of all records in call order.
#ifndef KESTRANE_CORE_RECORDER_H
#define KESTRANE_CORE_RECORDER_H

#include <cstdarg>
#include <cstddef>
#include <cstdint>

#include "core/units.h"

// True while the recorder is on: the one test the suppressed path makes.
extern bool g_recorder_on;

// What +mon_recorder asks for.
struct RecorderChoice {
  uint32_t depth;     // records kept per unit, 1 to 100000
  uint64_t bytes;     // cap of all rings together; 0 for none
  bool all;           // an error prints every unit's records
};

constexpr uint32_t kRecorderMaxDepth = 100000;

// Reads the value of +mon_recorder, "N", "N,BYTES" or "N,BYTES,all" (BYTES 0:
// no cap); false for anything else.
bool recorder_choice_parse(const char *p_value, RecorderChoice *p_choice);
// Turns the recorder on as p_choice says.
void recorder_start(const RecorderChoice &p_choice);

// Whether a suppressed message of p_unit at p_tag is recorded.
inline bool recorder_takes(int p_tag) { return p_tag >= 1 && p_tag < kTagWarning; }

// Records the suppressed message of the current $dispmon or $writemon call:
// p_format over its arguments p_start to p_nump, of p_unit (its record, or
// NULL to find it by p_unit_name). Nothing is kept when the arguments run
// out (such a message would print nothing) or memory runs short.
// p_values, when given, are the call site's kept value handles: those
// values are kept as their bits.
struct SiteValues;
void recorder_keep_task(UnitInfo *p_unit, const char *p_unit_name, int p_tag,
                        const char *p_format, int p_nump, int p_start, int p_add_newline,
                        const SiteValues *p_values = nullptr);
// Records a suppressed direct call from C: p_fmt over p_args.
void recorder_keep_formatted(UnitInfo *p_unit, const char *p_unit_name, int p_tag,
                             int p_add_newline, const char *p_fmt, va_list p_args)
    __attribute__((format(printf, 5, 0)));

// An error of p_unit (NULL: a unit without a record) is about to be shown:
// prints its ring, or in the `all` mode every ring, and empties what it
// printed.
void recorder_before_error(UnitInfo *p_unit);
// Prints and empties the ring of the unit named p_unit; "all" prints every
// ring, merged in call order.
void recorder_dump_unit(const char *p_unit);
// Prints and empties every ring, merged in call order: at an internal finish
// and at the monitor's own end of the run for a fault.
void recorder_dump_all();

// The most bytes and records the rings held together at one time.
uint64_t recorder_peak_bytes();
uint64_t recorder_peak_records();

#endif
