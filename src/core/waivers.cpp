// The lists of waivers and required counts, in the order they were given.
#include "core/waivers.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/callsite.h"
#include "core/lifecycle.h"
#include "core/numbers.h"
#include "core/scopes.h"
#include "core/usage.h"
#include "sinks/sinks.h"

// Outside the unnamed namespace because the inline require_note in the header reads it, to save
// the call when nothing is required.
size_t g_nrequired = 0;

namespace {

// Each entry owns its text and pattern, which waivers_reset frees; the unit record is only pointed
// to.
Waiver *g_waivers = nullptr;
size_t g_nwaivers = 0;
// Entries allocated, as against g_nwaivers entries in use; g_required_size is the same for the
// required counts.
size_t g_waivers_size = 0;
Requirement *g_required = nullptr;
size_t g_required_size = 0;
// Stamped into each new waiver and required count, so that waivers_close_test can find those of
// its test; 0 outside any test.
uint32_t g_test = 0;

// Room for one more entry of a list; false after a reported failure.
template <typename T>
bool make_room(T *&p_list, size_t p_used, size_t &p_size, const char *p_what) {
  if (mon_room_for_one(p_list, p_used, p_size, 8)) return true;
  say_out_of_memory("to record %s", p_what);
  return false;
}

// An owned copy of p_text, NULL for NULL or ""; *p_failed when the copy
// could not be made.
char *optional_copy(const char *p_text, bool *p_failed) {
  // An empty text becomes NULL, so that waiver_take has one test for "any". As NULL is thus a good
  // result, a failed copy needs the separate flag.
  if (!p_text || !*p_text) return nullptr;
  char *l_copy = mon_strdup(p_text);
  if (!l_copy) *p_failed = true;
  return l_copy;
}

// Reads a decimal integer that fills [p_pos, p_end).
bool read_number(const char *p_pos, const char *p_end, int *p_value) {
  if (p_pos == p_end) return false;
  DecimalText l_read = read_decimal(p_pos, false);
  // The number must end exactly at p_end: "48x" is refused, not read as 48.
  if (!l_read.ok || l_read.end != p_end) return false;
  *p_value = decimal_as_int(l_read);
  return true;
}

bool unit_name_ok(const char *p_unit) { return p_unit && *p_unit; }

}  // namespace

bool waiver_args_valid(const char *p_who, const char *p_unit, int p_tag) {
  if (!unit_name_ok(p_unit)) {
    usage_line("waiver not valid", "ERROR(%s): unit name is empty or not readable", p_who);
    return false;
  }
  if (p_tag != kTagWarning && p_tag != kTagError) {
    usage_line("waiver not valid", "ERROR(%s): tag should be 48 or 49 (%d)", p_who, p_tag);
    return false;
  }
  return true;
}

// Everything that can fail comes before the entry is written, so a failure leaves the waivers
// already given as they were. Either copy may be NULL when the other fails, which free accepts.
bool waiver_add(const char *p_unit, int p_tag, const char *p_text, const char *p_pattern) {
  UnitInfo *l_unit = unit_record(p_unit);
  if (!l_unit) {
    say_out_of_memory("to record a waiver");
    return false;
  }
  if (!make_room(g_waivers, g_nwaivers, g_waivers_size, "a waiver")) return false;
  bool l_failed = false;
  char *l_text = optional_copy(p_text, &l_failed);
  char *l_pattern = optional_copy(p_pattern, &l_failed);
  if (l_failed) {
    free(l_text);
    free(l_pattern);
    say_out_of_memory("to record a waiver");
    return false;
  }
  l_unit->named = true;
  g_waivers[g_nwaivers++] = Waiver{l_unit, p_tag, l_text, l_pattern, 0, g_test, false};
  g_message_rules = true;
  return true;
}

// "cpu:48:late@top.*" gives unit "cpu", tag 48, text "late" and pattern "top.*". The results point
// into p_value, which must outlive their use, and p_value may already be cut when this returns
// false. The tag's range is not checked here; waiver_args_valid does that.
bool waiver_parse(char *p_value, const char **p_unit, int *p_tag, const char **p_text,
                  const char **p_pattern) {
  // The scope comes after the last '@', the text after the second ':'.
  char *l_at = strrchr(p_value, '@');
  *p_pattern = nullptr;
  // The scope is cut off before any ':' is looked for, so a colon inside the pattern is not taken
  // for a separator. Any '@' counts, so a text that contains one needs a scope after it.
  if (l_at) {
    *l_at = '\0';
    if (!l_at[1]) return false;
    *p_pattern = l_at + 1;
  }
  char *l_colon = strchr(p_value, ':');
  if (!l_colon || l_colon == p_value) return false;
  *l_colon = '\0';
  char *l_tag = l_colon + 1;
  char *l_text = strchr(l_tag, ':');
  // The second ':' is not overwritten; read_number is told where the tag ends instead. Without a
  // text the tag runs to the end of the string.
  char *l_tag_end = l_text ? l_text : l_tag + strlen(l_tag);
  if (!read_number(l_tag, l_tag_end, p_tag)) return false;
  *p_unit = p_value;
  *p_text = l_text && l_text[1] ? l_text + 1 : nullptr;
  return true;
}

// Looks at neither text nor pattern, so true means only that a waiver may match; waiver_take
// decides once the text is there.
bool waiver_exists_for(const UnitInfo *p_unit, int p_tag) {
  if (p_tag != kTagWarning && p_tag != kTagError) return false;
  for (size_t i = 0; i < g_nwaivers; ++i) {
    const Waiver &w = g_waivers[i];
    if (w.unit == p_unit && w.tag == p_tag && !w.closed) return true;
  }
  return false;
}

// Stops at the first match in the order given, so a message raises the taken count of one waiver
// at most, even when several would match.
bool waiver_take(const UnitInfo *p_unit, int p_tag, const char *p_text) {
  for (size_t i = 0; i < g_nwaivers; ++i) {
    Waiver &w = g_waivers[i];
    if (w.unit != p_unit || w.tag != p_tag || w.closed) continue;
    if (w.text && !strstr(p_text, w.text)) continue;
    if (w.pattern) {
      // The instance is asked for only once unit, tag and text have matched. Without an instance
      // name, a waiver with a pattern does not match.
      const char *l_instance = current_instance_name();
      if (!l_instance || !glob_match(w.pattern, l_instance)) continue;
    }
    ++w.taken;
    return true;
  }
  return false;
}

size_t waiver_count() { return g_nwaivers; }
const Waiver *waiver_at(size_t p_index) { return &g_waivers[p_index]; }

// The checks form one chain, so a call with several bad arguments reports, and counts, only the
// first.
bool require_args_valid(const char *p_who, const char *p_unit, int p_tag, int p_count) {
  // A requirement dropped would let a run pass that it was meant to fail:
  // each of these is a usage error.
  const char *l_kind = "required count not valid";
  if (!unit_name_ok(p_unit)) {
    usage_line(l_kind, "ERROR(%s): unit name is empty or not readable", p_who);
  } else if (p_tag < -1 || p_tag >= kNumTags) {
    usage_line(l_kind, "ERROR(%s): tag should be -1 (any) or between 0 and 49 (%d)", p_who, p_tag);
  } else if (p_count < 1) {
    usage_line(l_kind, "ERROR(%s): count should be 1 or more (%d)", p_who, p_count);
  } else {
    return true;
  }
  return false;
}

// Looks for an open requirement of the same unit, tag and test before adding one: 5 and then 3
// keeps 5, a later 8 raises it to 8, and the messages seen so far stay counted. The same unit and
// tag in another test get an entry of their own. The pointer returned leads into the list, so do
// not keep it across a later call that may grow the list.
const Requirement *require_add(const char *p_unit, int p_tag, int p_count) {
  UnitInfo *l_unit = unit_record(p_unit);
  if (!l_unit) {
    say_out_of_memory("to record a required count");
    return nullptr;
  }
  for (size_t i = 0; i < g_nrequired; ++i) {
    Requirement &r = g_required[i];
    if (r.unit != l_unit || r.tag != p_tag || r.test != g_test || r.closed) continue;
    if (p_count > r.needed) r.needed = p_count;
    return &r;
  }
  if (!make_room(g_required, g_nrequired, g_required_size, "a required count")) return nullptr;
  g_required[g_nrequired] = Requirement{l_unit, p_tag, p_count, 0, g_test, false};
  g_message_rules = true;
  // Answers kept for the question of the macros must now let such a
  // message through, suppressed or not, so that it is counted.
  filter_changed();
  return &g_required[g_nrequired++];
}

bool require_counts(const UnitInfo *p_unit, int p_tag) {
  if (!p_unit) return false;
  for (size_t i = 0; i < g_nrequired; ++i) {
    const Requirement &r = g_required[i];
    if (r.unit == p_unit && (r.tag < 0 || r.tag == p_tag)) return true;
  }
  return false;
}

// A second ':' decides what the first number is: "cpu:100" is a count of 100 for any tag,
// "cpu:48:100" the same count for tag 48. An empty field, as in "cpu:48:", is refused by
// read_number.
bool require_parse(char *p_value, const char **p_unit, int *p_tag, int *p_count) {
  char *l_first = strchr(p_value, ':');
  if (!l_first || l_first == p_value) return false;
  *l_first = '\0';
  char *l_second = strchr(l_first + 1, ':');
  *p_tag = -1;
  const char *l_count = l_first + 1;
  if (l_second) {
    if (!read_number(l_first + 1, l_second, p_tag)) return false;
    l_count = l_second + 1;
  }
  if (!read_number(l_count, l_count + strlen(l_count), p_count)) return false;
  *p_unit = p_value;
  return true;
}

// Unlike waiver_take this does not stop at a match: a message at tag 48 raises both a requirement
// for tag 48 and one for any tag.
void require_count_message(const UnitInfo *p_unit, int p_tag) {
  for (size_t i = 0; i < g_nrequired; ++i) {
    Requirement &r = g_required[i];
    if (r.unit == p_unit && (r.tag < 0 || r.tag == p_tag) && !r.closed) ++r.seen;
  }
}

size_t require_count() { return g_nrequired; }
const Requirement *require_at(size_t p_index) { return &g_required[p_index]; }

void waivers_in_test(uint32_t p_serial) { g_test = p_serial; }

// Entries are marked, not removed, so verdict_of can still check a test's required counts by its
// serial after this. Those given outside any test carry serial 0.
void waivers_close_test(uint32_t p_serial) {
  for (size_t i = 0; i < g_nwaivers; ++i) {
    if (g_waivers[i].test == p_serial) g_waivers[i].closed = true;
  }
  for (size_t i = 0; i < g_nrequired; ++i) {
    if (g_required[i].test == p_serial) g_required[i].closed = true;
  }
}

// The strings go first, as the array holds the only pointers to them. Sizes are zeroed with the
// lists, so the next entry allocates afresh. Pointers got from waiver_at, require_at or
// require_add are invalid after this.
void waivers_reset() {
  for (size_t i = 0; i < g_nwaivers; ++i) {
    free(g_waivers[i].text);
    free(g_waivers[i].pattern);
  }
  free(g_waivers);
  free(g_required);
  g_waivers = nullptr;
  g_required = nullptr;
  g_nwaivers = g_waivers_size = g_nrequired = g_required_size = 0;
  g_message_rules = false;
}
