// Expected warnings and errors: the testbench declares how many messages of a
// unit at tag 48 or 49 it expects (optionally only those whose text contains a
// given text), and each matching message is taken from the list instead of
// being counted. An expected message is printed under its own label when its
// tag is on, reaches no limit, and is taken from the list when its tag is off.
//
// Invariant: every expectation has 0 <= seen <= declared; a unit's
// expect_open[tag - 48] is the sum of declared - seen over its expectations at
// that tag, and g_expect_open the sum over the whole list, so it is 0 exactly
// when nothing is open. A message of any tag other than 48 and 49 never looks
// at the list, and a warning or error looks at it only while its unit has an
// expectation open.
#ifndef KESTRANE_CORE_EXPECT_H
#define KESTRANE_CORE_EXPECT_H

#include <cstddef>
#include <cstdint>

#include "core/units.h"

struct Expectation {
  UnitInfo *unit;    // the unit's record
  int32_t tag;       // kTagWarning or kTagError
  char *text;        // owned copy; NULL matches any text
  int64_t declared;  // sum of the counts declared so far (lowered by a withdrawal)
  int64_t seen;      // messages taken from this expectation
  int64_t closed;    // declared - seen when a test ended with it open: counted
                     // missing there, and taken out of declared
  uint32_t test;     // the test that declared into it last (test_cases.h); 0: none
};

extern int64_t g_expect_open;

// Whether an open expectation of p_unit (NULL: a unit without a record) at
// p_tag exists: the caller then renders the message, even when its tag is
// off, and offers it to expect_take.
inline bool expect_open_for(const UnitInfo *p_unit, int32_t p_tag) {
  return g_expect_open != 0 && p_unit && (p_tag == kTagWarning || p_tag == kTagError) &&
         p_unit->extra && p_unit->extra->expect_open[p_tag - kTagWarning] != 0;
}

// Takes the message p_text of p_unit at p_tag from the list when an open
// expectation matches it, and says whether it did. An expectation with a text
// is preferred to one without; among several, the first declared wins.
bool expect_take(UnitInfo *p_unit, int32_t p_tag, const char *p_text);

// Adds p_count (at least 0) expected messages to the expectation of the unit
// named p_unit, p_tag and p_text (NULL or "" for any text); 0 withdraws what
// is still open there. The arguments are checked by the caller, and the unit
// table is built.
void expect_add(const char *p_unit, int32_t p_tag, int64_t p_count, const char *p_text);

// Whether p_unit, p_tag and p_count may be declared: a unit name, tag 48 or
// 49 and a count of 0 or more; otherwise one line says what is wrong.
bool expect_args_valid(const char *p_unit, int p_tag, int p_count);

// Reads one item unit:tag:count[:text] of +mon_expect, cut in place; false
// when it does not have that form.
bool expect_parse_item(char *p_item, const char **p_unit, int *p_tag, int *p_count,
                       const char **p_text);

// The list in the order of first declaration, for the end-of-run report.
size_t expect_count();
const Expectation *expect_at(size_t p_index);
// Expected messages declared and not seen, over the whole list.
int64_t expect_missing();

// The declarations from now on are of the test p_serial (0: of none).
void expect_in_test(uint32_t p_serial);
// Ends the expectations that the test p_serial declared into: what is still
// open there is withdrawn; the number of messages that were missing.
int64_t expect_close_test(uint32_t p_serial);

// Forgets every expectation, as at load. The library keeps its expectations
// to the end of the run; only a fuzz target, which runs many runs in one
// process, calls this.
void expect_reset();

#endif
