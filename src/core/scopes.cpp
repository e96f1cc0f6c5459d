// The scope rules, in the order they were given, and their answers.
//
// Invariant: g_scope_generation counts the rules added and the resets. A
// kept answer (a ScopeMemo) of generation g_scope_generation holds every
// rule; one of an older generation since the last reset holds the first
// `applied` rules, and the rules after them are folded in when it is next
// asked, in order, so that a later rule still wins. One from before the
// last reset, or made for another unit, is made anew.
#include "core/scopes.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/callsite.h"
#include "core/hash.h"
#include "core/lifecycle.h"
#include "sinks/sinks.h"

bool g_message_rules = false;

unsigned g_scope_generation = 0;

namespace {

struct ScopeRule {
  char *pattern;          // owned
  const UnitInfo *unit;   // NULL: every unit
  uint64_t covers;        // bit T: the rule has a say on tag T
  uint64_t values;        // bit T: what it says, within covers
  bool matched;           // its pattern has matched a message's instance
};

ScopeRule *g_rules = nullptr;
size_t g_used = 0;
size_t g_size = 0;
unsigned g_reset_generation = 0;  // g_scope_generation at the last reset

uint64_t tag_bit(int p_tag) { return uint64_t{1} << p_tag; }

// The bits of the tags p_from to 49.
uint64_t tags_from(int p_from) {
  uint64_t l_all = tag_bit(kNumTags) - 1;
  return l_all & ~(tag_bit(p_from) - 1);
}

// Brings p_memo, the answer for the instance p_instance and the unit p_unit,
// up to date with every rule, and gives it.
const ScopeMemo &up_to_date(ScopeMemo &p_memo, const char *p_instance, const UnitInfo *p_unit) {
  if (p_memo.generation == g_scope_generation && p_memo.unit == p_unit) return p_memo;
  if (p_memo.generation == 0 || p_memo.generation < g_reset_generation || p_memo.unit != p_unit) {
    p_memo = ScopeMemo{0, 0, p_unit, 0, 0};
  }
  // A message outside any instance: no rule matches.
  for (size_t i = p_memo.applied; p_instance && i < g_used; ++i) {
    ScopeRule &r = g_rules[i];
    if (r.unit && r.unit != p_unit) continue;
    if (!glob_match(r.pattern, p_instance)) continue;
    r.matched = true;
    p_memo.values = (p_memo.values & ~r.covers) | (r.values & r.covers);
    p_memo.covers |= r.covers;
  }
  p_memo.applied = static_cast<uint32_t>(g_used);
  p_memo.generation = g_scope_generation;
  return p_memo;
}

// The answers kept for an instance and a unit that no call-site record
// keeps: a direct-mapped table, made at its first use; a new instance and
// unit take the place of the old ones.
struct KeptScope {
  char *instance;  // owned; NULL: empty
  ScopeMemo memo;
};
constexpr size_t kKeptScopes = 1024;
KeptScope *g_kept = nullptr;

void forget_kept_scopes() {
  if (!g_kept) return;
  for (size_t i = 0; i < kKeptScopes; ++i) free(g_kept[i].instance);
  free(g_kept);
  g_kept = nullptr;
}

// The answer for p_instance and p_unit, from the table, brought up to date;
// without memory for the table, made in p_fallback.
const ScopeMemo &kept_answer(const char *p_instance, const UnitInfo *p_unit,
                             ScopeMemo *p_fallback) {
  *p_fallback = ScopeMemo{};
  if (!p_instance) return up_to_date(*p_fallback, nullptr, p_unit);
  if (!g_kept) {
    g_kept = static_cast<KeptScope *>(mon_malloc(sizeof(KeptScope) * kKeptScopes));
    if (!g_kept) return up_to_date(*p_fallback, p_instance, p_unit);
    for (size_t i = 0; i < kKeptScopes; ++i) g_kept[i] = KeptScope{nullptr, ScopeMemo{}};
  }
  uint32_t l_hash = fnv1a(p_instance);
  l_hash ^= static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p_unit) >> 4);
  KeptScope &l_place = g_kept[(l_hash * 2654435761u) >> 22];
  if (!l_place.instance || l_place.memo.unit != p_unit ||
      strcmp(l_place.instance, p_instance) != 0) {
    char *l_copy = mon_strdup(p_instance);
    if (!l_copy) return up_to_date(*p_fallback, p_instance, p_unit);
    free(l_place.instance);
    l_place = KeptScope{l_copy, ScopeMemo{}};
  }
  return up_to_date(l_place.memo, l_place.instance, p_unit);
}

}  // namespace

bool glob_match(const char *p_pattern, const char *p_text) {
  // The last '*' met and the text position it stands for: on a mismatch, the
  // star takes one more character and the match goes on from there.
  const char *l_star = nullptr;
  const char *l_resume = nullptr;
  while (*p_text) {
    if (*p_pattern == '*') {
      l_star = p_pattern++;
      l_resume = p_text;
    } else if (*p_pattern == '?' || *p_pattern == *p_text) {
      ++p_pattern;
      ++p_text;
    } else if (l_star) {
      p_pattern = l_star + 1;
      p_text = ++l_resume;
    } else {
      return false;
    }
  }
  while (*p_pattern == '*') ++p_pattern;
  return *p_pattern == '\0';
}

bool scope_rule_add(const char *p_pattern, const char *p_unit, int p_tag, int p_value) {
  const UnitInfo *l_unit = nullptr;
  if (strcmp(p_unit, "all") != 0) {
    UnitInfo *l_record = unit_record(p_unit);
    if (!l_record) {
      say_out_of_memory("to record a scope rule");
      return false;
    }
    l_record->named = true;
    l_unit = l_record;
  }
  if (!mon_room_for_one(g_rules, g_used, g_size, 8)) {
    say_out_of_memory("to record a scope rule");
    return false;
  }
  char *l_pattern = mon_strdup(p_pattern);
  if (!l_pattern) {
    say_out_of_memory("to record a scope rule");
    return false;
  }
  ScopeRule &r = g_rules[g_used++];
  r.pattern = l_pattern;
  r.unit = l_unit;
  r.matched = false;
  if (p_value == 1) {
    // One unit: the tags below are switched off, as a change of its enables does.
    r.covers = l_unit ? tags_from(1) : tags_from(p_tag);
    r.values = tags_from(p_tag);
  } else {
    r.covers = tag_bit(p_tag);
    r.values = 0;
  }
  ++g_scope_generation;
  filter_changed();
  g_message_rules = true;
  return true;
}

int scope_mon_type(const UnitInfo *p_unit, int p_tag, int p_type, const CallSite *p_site) {
  // One compare for the range: a negative tag is a large unsigned one.
  if (g_used == 0 || static_cast<unsigned>(p_tag) >= static_cast<unsigned>(kNumTags)) {
    return p_type;
  }
  if (p_tag >= kTagWarning && tag_off_by_limit(p_unit, p_tag)) return p_type;
  ScopeMemo l_asked{};
  const ScopeMemo *l_memo = nullptr;
  const CallSite *l_site = p_site ? p_site : callsite_current();
  if (l_site && l_site->instance) {
    if (!l_site->scope) {
      l_site->scope = static_cast<ScopeMemo *>(mon_malloc(sizeof(ScopeMemo)));
      if (l_site->scope) *l_site->scope = ScopeMemo{};
    }
    // The site keeps the answer of its own literal unit, or else of the
    // unit it asked first; another unit's (a C call or a notice inside the
    // site's call, a unit that is no literal) is kept in the table.
    const ScopeMemo *l_kept = l_site->scope;
    if (l_kept && (l_kept->generation == 0 || l_kept->unit == p_unit ||
                   (l_site->unit && l_site->unit_ref.record == p_unit))) {
      l_memo = &up_to_date(*l_site->scope, l_site->instance, p_unit);
    } else {
      l_memo = &kept_answer(l_site->instance, p_unit, &l_asked);
    }
  } else {
    l_memo = &kept_answer(current_instance_name(), p_unit, &l_asked);
  }
  uint64_t l_bit = tag_bit(p_tag);
  if (!(l_memo->covers & l_bit)) return p_type;
  return (l_memo->values & l_bit) ? tag2mon_type(p_tag) : MON_TYPE_NONE;
}

size_t scope_rule_count() { return g_used; }

size_t scope_rules_unused(ReportScopeRule *p_out) {
  size_t l_n = 0;
  for (size_t i = 0; i < g_used; ++i) {
    const ScopeRule &r = g_rules[i];
    if (!r.matched) p_out[l_n++] = ReportScopeRule{r.pattern, r.unit ? r.unit->unit : nullptr};
  }
  return l_n;
}

void scope_rules_reset() {
  for (size_t i = 0; i < g_used; ++i) free(g_rules[i].pattern);
  free(g_rules);
  g_rules = nullptr;
  g_used = g_size = 0;
  forget_kept_scopes();
  g_reset_generation = ++g_scope_generation;
  filter_changed();
  g_message_rules = false;
}
