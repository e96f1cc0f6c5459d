// Expected warnings and errors: the testbench declares how many messages of a
// unit at tag 48 or 49 it expects (optionally only those whose text contains a
// given text), and each matching message is taken from the list instead of
// being counted. An expected message is printed under its own label when its
// tag is on, reaches no limit, and is taken from the list when its tag is off.
//
// Invariant: every expectation has 0 <= seen <= declared, and g_expect_open is
// the sum of declared - seen over the list, so it is 0 exactly when nothing is
// open. A message of any tag other than 48 and 49 never looks at the list, and
// a warning or error looks at it only while g_expect_open is not 0.
#ifndef KESTRANE_EXPECT_H
#define KESTRANE_EXPECT_H

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "units.h"

struct Expectation {
  char *unit;        // owned copy
  int32_t tag;       // kTagWarning or kTagError
  char *text;        // owned copy; NULL matches any text
  int64_t declared;  // sum of the counts declared so far (lowered by a withdrawal)
  int64_t seen;      // messages taken from this expectation
};

extern int64_t g_expect_open;

// Whether an open expectation of p_unit at p_tag exists: the caller then
// renders the message, even when its tag is off, and offers it to expect_take.
bool expect_open_for_unit(const char *p_unit, int32_t p_tag);
inline bool expect_open_for(const char *p_unit, int32_t p_tag) {
  return g_expect_open != 0 && (p_tag == kTagWarning || p_tag == kTagError) &&
         expect_open_for_unit(p_unit, p_tag);
}

// Takes the message p_text of p_unit at p_tag from the list when an open
// expectation matches it, and says whether it did. An expectation with a text
// is preferred to one without; among several, the first declared wins.
bool expect_take(const char *p_unit, int32_t p_tag, const char *p_text);

// Adds p_count (at least 0) expected messages to the expectation of p_unit,
// p_tag and p_text (NULL or "" for any text); 0 withdraws what is still open
// there. The arguments are checked by the caller.
void expect_add(const char *p_unit, int32_t p_tag, int64_t p_count, const char *p_text);

// The list in the order of first declaration, for the end-of-run report.
size_t expect_count();
const Expectation *expect_at(size_t p_index);
// Expected messages declared and not seen, over the whole list.
int64_t expect_missing();
// The expectations' part of the end-of-run report: a table of every
// expectation with what was declared and seen; nothing when none was made.
void expect_print_report();
// The same part of the report's JSON record: ,"expectations":[...] with one
// object per expectation; nothing when none was made.
void expect_write_json(FILE *p_out);

// Forgets every expectation, as at load. The library keeps its expectations
// to the end of the run; only a fuzz target, which runs many runs in one
// process, calls this.
void expect_reset();

// Reads +mon_expect=unit:tag:count[:text],... ; runs from the start-up pass.
void read_expect_option();

#endif
