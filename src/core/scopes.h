// Enables by scope: rules that change the enables of a unit (or of every
// unit, "all") for the instances whose full path (as %m gives it) matches a
// glob pattern. '*' matches any run of characters, dots included, and '?'
// one character.
//
// A message of instance I, unit U and tag T follows the last rule whose
// pattern matches I, whose unit is U or "all", and which has a say on T; with
// no such rule the unit's own enables decide. A rule has a say on the tags a
// change of enables writes: value 1 at tag T writes T to 49 (and, for one
// unit, the tags 1 to T-1 too, which it switches off); value 0 writes T
// alone. Tag 0 is never written. A warning or error tag that a limit switched
// off stays off whatever the rules say.
//
// The answer for one call site and unit is kept in a block of the call-site
// record (callsite.h), made the first time the site asks: a site's instance
// never changes. An answer for an instance and unit without such a block (a
// DPI call, C code, the monitor's own notices) is kept in a small table of
// its own. A rule added later is folded into a kept answer when it is next
// asked, so that a message costs the rules added since the last one, not
// all of them.
#ifndef KESTRANE_CORE_SCOPES_H
#define KESTRANE_CORE_SCOPES_H

#include <cstddef>

#include "core/callsite.h"
#include "core/units.h"
#include "core/run_result.h"

// True once a rule exists that the road of a message must consult: a scope
// rule, or a required count (waivers.h). route_message tests it alone while
// nothing of the kind exists.
extern bool g_message_rules;

// Adds a rule for p_unit (a configured unit name, or "all") over the
// instances matching p_pattern; the arguments are checked by the caller. The
// unit gets a record, marked as named by a rule. False when memory runs out
// (reported).
bool scope_rule_add(const char *p_pattern, const char *p_unit, int p_tag, int p_value);

// Counts the rules added (and the resets): a call site's kept answer is
// up to date while its generation is this one.
extern unsigned g_scope_generation;

// The answer that p_site keeps for p_unit at p_tag, when it is still good and
// the tag is no warning or error (whose limits come first): true, with
// *p_type changed where a rule has its say. False: scope_mon_type decides.
inline bool scope_kept_answer(const CallSite *p_site, const UnitInfo *p_unit, int p_tag,
                              int *p_type) {
  if (!p_site || static_cast<unsigned>(p_tag) >= static_cast<unsigned>(kTagWarning)) return false;
  const ScopeMemo *l_memo = p_site->scope;
  if (!l_memo || l_memo->generation != g_scope_generation || l_memo->unit != p_unit) return false;
  uint64_t l_bit = uint64_t{1} << p_tag;
  if (l_memo->covers & l_bit) {
    *p_type = (l_memo->values & l_bit) ? tag2mon_type(p_tag) : MON_TYPE_NONE;
  }
  return true;
}

// The message type of a message of p_unit (its record; NULL for none) at
// p_tag for the instance of the current call, given p_type, what the unit's
// own enables decide. p_site: the current call's site record when the caller
// has it at hand (NULL: looked up).
int scope_mon_type(const UnitInfo *p_unit, int p_tag, int p_type,
                   const CallSite *p_site = nullptr);

// Whether p_text matches the glob p_pattern.
bool glob_match(const char *p_pattern, const char *p_text);

// The number of rules.
size_t scope_rule_count();

// Fills p_out (room for scope_rule_count() entries) with the rules whose
// pattern has matched the instance of no message of their unit so far, in
// the order given; gives their number.
size_t scope_rules_unused(ReportScopeRule *p_out);

// Forgets every rule, as at load; only tests that run many runs in one
// process call it.
void scope_rules_reset();

#endif
