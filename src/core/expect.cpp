// The list of expected warnings and errors, and the matching of messages.
//
// Entries are keyed by unit, tag and text; a later declaration with the same
// key adds to the entry, so the list holds one row per key, in the order of
// first declaration. Entries are never removed: a withdrawn one stays, with
// nothing open, for the end-of-run report.
#include "core/expect.h"

#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/lifecycle.h"
#include "core/numbers.h"
#include "core/usage.h"
#include "sinks/sinks.h"

int64_t g_expect_open = 0;

namespace {

Expectation *g_list = nullptr;
size_t g_used = 0;
size_t g_size = 0;
uint32_t g_test = 0;

bool same_text(const char *p_a, const char *p_b) {
  if (!p_a || !p_b) return p_a == p_b;
  return strcmp(p_a, p_b) == 0;
}

Expectation *find(const UnitInfo *p_unit, int32_t p_tag, const char *p_text) {
  for (size_t i = 0; i < g_used; ++i) {
    Expectation &e = g_list[i];
    if (e.tag == p_tag && e.unit == p_unit && same_text(e.text, p_text)) return &e;
  }
  return nullptr;
}

// A new entry at the end of the list; NULL after a reported failure.
Expectation *append(UnitInfo *p_unit, int32_t p_tag, const char *p_text) {
  // The unit's awaited counts live in its extra block.
  if (!unit_extra(p_unit)) {
    say_out_of_memory("to record an expected message");
    return nullptr;
  }
  if (!mon_room_for_one(g_list, g_used, g_size, 8)) {
    say_out_of_memory("to record an expected message");
    return nullptr;
  }
  char *l_text = p_text ? mon_strdup(p_text) : nullptr;
  if (p_text && !l_text) {
    say_out_of_memory("to record an expected message");
    return nullptr;
  }
  Expectation &e = g_list[g_used++];
  e.unit = p_unit;
  e.tag = p_tag;
  e.text = l_text;
  e.declared = 0;
  e.seen = 0;
  e.closed = 0;
  e.test = 0;
  return &e;
}

void add_open(Expectation *e, int64_t p_count) {
  e->unit->extra->expect_open[e->tag - kTagWarning] += p_count;
  g_expect_open += p_count;
}

// Reads a decimal integer that fills [p_pos, p_end): an optional sign, then
// digits only. Values beyond int are held at its limits.
bool read_number(const char *p_pos, const char *p_end, int *p_value) {
  DecimalText l_read = read_decimal(p_pos, false);
  if (!l_read.ok || l_read.end != p_end) return false;
  *p_value = decimal_as_int(l_read);
  return true;
}

}  // namespace

bool expect_take(UnitInfo *p_unit, int32_t p_tag, const char *p_text) {
  Expectation *l_any = nullptr;
  Expectation *l_taken = nullptr;
  for (size_t i = 0; i < g_used && !l_taken; ++i) {
    Expectation &e = g_list[i];
    if (e.seen == e.declared || e.tag != p_tag || e.unit != p_unit) continue;
    if (!e.text) {
      if (!l_any) l_any = &e;
    } else if (strstr(p_text, e.text)) {
      l_taken = &e;
    }
  }
  if (!l_taken) l_taken = l_any;
  if (!l_taken) return false;
  ++l_taken->seen;
  add_open(l_taken, -1);
  return true;
}

void expect_add(const char *p_unit, int32_t p_tag, int64_t p_count, const char *p_text) {
  if (p_text && !*p_text) p_text = nullptr;
  if (p_count == 0) {
    // A withdrawal: what is still open there is open no more.
    UnitInfo *l_unit = unit_find(p_unit);
    Expectation *e = l_unit ? find(l_unit, p_tag, p_text) : nullptr;
    if (!e) return;
    add_open(e, e->seen - e->declared);
    e->declared = e->seen;
    return;
  }
  UnitInfo *l_unit = unit_record(p_unit);
  if (!l_unit) {
    say_out_of_memory("to record an expected message");
    return;
  }
  Expectation *e = find(l_unit, p_tag, p_text);
  if (!e) e = append(l_unit, p_tag, p_text);
  if (!e) return;
  e->declared += p_count;
  e->test = g_test;
  add_open(e, p_count);
}

void expect_in_test(uint32_t p_serial) { g_test = p_serial; }

int64_t expect_close_test(uint32_t p_serial) {
  int64_t l_missing = 0;
  for (size_t i = 0; i < g_used; ++i) {
    Expectation &e = g_list[i];
    if (e.test != p_serial || e.seen >= e.declared) continue;
    l_missing += e.declared - e.seen;
    add_open(&e, e.seen - e.declared);
    e.closed += e.declared - e.seen;
    e.declared = e.seen;
  }
  return l_missing;
}

bool expect_args_valid(const char *p_unit, int p_tag, int p_count) {
  if (!p_unit) {
    usage_line("unit not readable", "ERROR(dispmon_expect): unit name is not readable");
    return false;
  }
  if (p_tag != kTagWarning && p_tag != kTagError) {
    usage_line("tag out of range", "ERROR(dispmon_expect): tag should be 48 or 49 (%d)", p_tag);
    return false;
  }
  if (p_count < 0) {
    usage_line("expected count below 0",
               "ERROR(dispmon_expect): count should be 0 or more (%d)", p_count);
    return false;
  }
  return true;
}

bool expect_parse_item(char *p_item, const char **p_unit, int *p_tag, int *p_count,
                       const char **p_text) {
  char *l_colon1 = strchr(p_item, ':');
  if (!l_colon1 || l_colon1 == p_item) return false;
  char *l_colon2 = strchr(l_colon1 + 1, ':');
  if (!l_colon2) return false;
  char *l_colon3 = strchr(l_colon2 + 1, ':');
  const char *l_count_end = l_colon3 ? l_colon3 : l_colon2 + strlen(l_colon2);
  if (!read_number(l_colon1 + 1, l_colon2, p_tag) ||
      !read_number(l_colon2 + 1, l_count_end, p_count)) {
    return false;
  }
  *l_colon1 = '\0';
  *p_unit = p_item;
  *p_text = l_colon3 ? l_colon3 + 1 : nullptr;
  return true;
}

void expect_reset() {
  for (size_t i = 0; i < g_used; ++i) {
    UnitExtra *l_extra = g_list[i].unit->extra;
    l_extra->expect_open[0] = l_extra->expect_open[1] = 0;
    free(g_list[i].text);
  }
  free(g_list);
  g_list = nullptr;
  g_used = 0;
  g_size = 0;
  g_expect_open = 0;
}

size_t expect_count() { return g_used; }

const Expectation *expect_at(size_t p_index) { return p_index < g_used ? &g_list[p_index] : nullptr; }

int64_t expect_missing() { return g_expect_open; }
