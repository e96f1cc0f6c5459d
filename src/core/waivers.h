// Waivers of known warnings and errors, and the activity a run requires.
//
// A waiver names a unit, a tag (48 or 49), optionally a text that the
// message must contain and a glob over the instance path (scopes.h). A
// warning or error that an open expectation (expect.h) does not take, and
// that a waiver matches, is printed with the waived label, is not counted,
// reaches no limit and does not fail the run; a dropped one is not counted as
// dropped. A waiver has no count: it takes every match, and the first waiver
// given that matches takes it.
//
// A required count names a unit, a tag (-1 for any) and a number: the run
// fails when fewer messages of that unit (and tag) were sent, shown or not,
// from the moment it was given on. A unit and tag have one required count:
// given again, it keeps its count and takes the larger number.
#ifndef KESTRANE_CORE_WAIVERS_H
#define KESTRANE_CORE_WAIVERS_H

#include <cstddef>
#include <cstdint>

#include "core/units.h"

struct Waiver {
  UnitInfo *unit;
  int tag;          // kTagWarning or kTagError
  char *text;       // owned; NULL: any text
  char *pattern;    // owned; NULL: any instance
  uint64_t taken;   // messages it took
  uint32_t test;    // the test it was given in (test_cases.h); 0: outside any test
  bool closed;      // its test ended: it takes nothing more
};

struct Requirement {
  UnitInfo *unit;
  int tag;          // -1: any tag
  int64_t needed;
  uint64_t seen;
  uint32_t test;    // the test it was given in; 0: outside any test
  bool closed;      // its test ended and checked it: the run's result does not
};

// Whether p_unit, p_tag may be waived: a unit name and tag 48 or 49;
// otherwise one line, under p_who, says what is wrong.
bool waiver_args_valid(const char *p_who, const char *p_unit, int p_tag);
// Adds a waiver (p_text and p_pattern NULL or "" for any). The arguments are
// checked and the unit table is built. False after a reported failure.
bool waiver_add(const char *p_unit, int p_tag, const char *p_text, const char *p_pattern);
// Reads one +mon_waive value UNIT:TAG[:TEXT][@PATTERN], cut in place; false
// when it does not have that form.
bool waiver_parse(char *p_value, const char **p_unit, int *p_tag, const char **p_text,
                  const char **p_pattern);

// Whether a waiver of p_unit at p_tag exists: the message must then be
// rendered, even when its tag is off, and offered to waiver_take.
bool waiver_exists_for(const UnitInfo *p_unit, int p_tag);
// Takes the message p_text of p_unit at p_tag, from the current call's
// instance, when a waiver matches it, and says whether it did.
bool waiver_take(const UnitInfo *p_unit, int p_tag, const char *p_text);

size_t waiver_count();
const Waiver *waiver_at(size_t p_index);

// Whether p_unit, p_tag (-1 or 0 to 49) and p_count (1 or more) may be
// required; otherwise one line, under p_who, says what is wrong, and it is a
// usage error.
bool require_args_valid(const char *p_who, const char *p_unit, int p_tag, int p_count);
// Adds a required count, or raises the number of the one p_unit and p_tag
// have already; the arguments are checked and the unit table is built. The
// required count, or NULL after a reported failure.
const Requirement *require_add(const char *p_unit, int p_tag, int p_count);
// Whether a required count counts the messages of p_unit (NULL: a unit
// without a record, which none counts) at p_tag.
bool require_counts(const UnitInfo *p_unit, int p_tag);
// Reads one +mon_require value UNIT[:TAG]:N, cut in place; *p_tag is -1
// without a tag. False when it does not have that form.
bool require_parse(char *p_value, const char **p_unit, int *p_tag, int *p_count);
// The number of required counts.
extern size_t g_nrequired;
// A message of p_unit at p_tag was sent: the required counts that match see it.
void require_count_message(const UnitInfo *p_unit, int p_tag);
inline void require_note(const UnitInfo *p_unit, int p_tag) {
  if (g_nrequired) require_count_message(p_unit, p_tag);
}

size_t require_count();
const Requirement *require_at(size_t p_index);

// The waivers and required counts given from now on belong to the test
// p_serial (0: to none); a test's are closed when it ends.
void waivers_in_test(uint32_t p_serial);
void waivers_close_test(uint32_t p_serial);

// Forgets every waiver and required count, as at load; only tests that run
// many runs in one process call it.
void waivers_reset();

#endif
