// The monitor state, the unit records and the filter.
#include "core/units.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/lifecycle.h"
#include "sinks/sinks.h"

const char *modulename = "monitor";
const char kDispUnit[] = "disp";

namespace {

char default_unit_name[] = "default";
// The enables of the table's entry for "default", looked up once when the
// table is built (entering it takes no memory, so a table always has it).
const UnitEnables *g_default = nullptr;
// Records entered into the table; starts at 1 so that a zero-filled UnitRef
// never matches.
uint32_t g_made = 1;

}  // namespace

std::atomic<uint32_t> g_filter_generation{1};

// Tags 1 to 29 (debug and info) start suppressed; everything else is shown.
monitor_state_t ms = {
    0,        // global_errors
    0,        // global_warnings
    1,        // max_warnings
    1,        // max_errors
    1,        // external_finish
    0,        // finish_pending
    0,        // finish_type
    1,        // newLine
    nullptr,  // unit_tbl
    {{},                                                           // entry
     default_unit_name,
     &ms.default_enables,
     nullptr,                                                      // extra
     true,                                                         // configured
     false,                                                        // named
     false,                                                        // spoke
     {}},                                                          // counts
    {{1,                                                           // tag 0
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // tags 1-19
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                // tags 20-29
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,        // tags 30-47
      1, 1},                                                       // tags 48, 49
     {0, 0}},                                                      // off_by_limit
};

void units_create_table() {
  ms.unit_tbl = ht_new(256);
  if (!ms.unit_tbl) return;  // reported by ht_new; the next need tries again
  ht_put_entry(ms.unit_tbl, &ms.default_unit.entry, default_unit_name, &ms.default_unit);
  ++g_made;
  filter_changed();
  const auto *l_default = static_cast<const UnitInfo *>(ht_get(ms.unit_tbl, default_unit_name));
  g_default = l_default ? l_default->enables : nullptr;
}

int tag2mon_type(int32_t p_tag) {
  if (p_tag >= 30 && p_tag <= 47) return MON_TYPE_PLAIN;
  if (p_tag == 0) return MON_TYPE_PLAIN;
  if (p_tag <= 19) return MON_TYPE_DBG;
  if (p_tag <= 29) return MON_TYPE_INFO;
  if (p_tag == kTagWarning) return MON_TYPE_WARNING;
  if (p_tag == kTagError) return MON_TYPE_ERROR;
  return MON_TYPE_NONE;
}

UnitInfo *unit_find(const char *p_unit) {
  return static_cast<UnitInfo *>(ht_get(ms.unit_tbl, p_unit));
}

namespace {

// A new record for p_unit, to be entered into the table: configured with
// the default unit's current enables (in the same block), or unconfigured.
// NULL when memory runs out.
UnitInfo *new_record(const char *p_unit, bool p_configured) {
  size_t l_length = strlen(p_unit);
  size_t l_enables = p_configured ? sizeof(UnitEnables) : 0;
  auto *l_info = static_cast<UnitInfo *>(mon_malloc(sizeof(UnitInfo) + l_enables + l_length + 1));
  if (!l_info) return nullptr;
  *l_info = UnitInfo{};
  char *l_after = reinterpret_cast<char *>(l_info + 1);
  l_info->unit = l_after + l_enables;
  memcpy(l_info->unit, p_unit, l_length + 1);
  l_info->configured = p_configured;
  l_info->enables = &ms.default_enables;
  if (p_configured) {
    l_info->enables = reinterpret_cast<UnitEnables *>(l_after);
    *l_info->enables = ms.default_enables;
  }
  return l_info;
}

// Enters p_info into the table, as its own entry.
void enter(UnitInfo *p_info) {
  ht_put_entry(ms.unit_tbl, &p_info->entry, p_info->unit, p_info);
  ++g_made;
  filter_changed();
}

[[noreturn]] void unit_info_out_of_memory() {
  out_printf("ERROR(%s):No memory to allocate unit info", modulename);
  exit(1);
}

}  // namespace

UnitInfo *unit_record(const char *p_unit) {
  if (!ms.unit_tbl) return nullptr;
  if (UnitInfo *l_found = unit_find(p_unit)) return l_found;
  UnitInfo *l_info = new_record(p_unit, false);
  if (l_info) enter(l_info);
  return l_info;
}

uint32_t units_made() { return g_made; }

namespace {

// The look-up of unit_kept, out of line so that its answers from the kept
// reference need no frame.
[[gnu::noinline]] UnitInfo *unit_look_up(UnitRef *p_ref, const char *p_unit, bool p_make) {
  UnitInfo *l_found = p_make ? unit_record(p_unit) : unit_find(p_unit);
  p_ref->record = l_found;
  p_ref->made = l_found ? 0 : g_made;
  return l_found;
}

}  // namespace

UnitInfo *unit_kept(UnitRef *p_ref, const char *p_unit, bool p_make) {
  if (p_ref->record) return p_ref->record;
  // A unit without a record, looked up while nothing new was entered, still
  // has none; a unit that must get one is asked again.
  if (!p_make && p_ref->made == g_made) return nullptr;
  return unit_look_up(p_ref, p_unit, p_make);
}

UnitInfo *unit_configure(const char *p_unit) {
  UnitInfo *l_unit = unit_find(p_unit);
  filter_changed();
  if (l_unit && !l_unit->configured) {
    auto *l_enables = static_cast<UnitEnables *>(mon_malloc(sizeof(UnitEnables)));
    if (!l_enables) unit_info_out_of_memory();
    *l_enables = *ms.default_unit.enables;
    l_unit->enables = l_enables;
    l_unit->configured = true;
  }
  if (l_unit) return l_unit;
  l_unit = UnitInfo_new(p_unit);
  enter(l_unit);
  return l_unit;
}

int unit_mon_type(const UnitInfo *p_unit, int32_t p_tag) {
  // A unit has enables for tags 0 to 49 only; any other tag shows nothing.
  if (p_tag < 0 || p_tag >= kNumTags) return MON_TYPE_NONE;
  if (!ms.unit_tbl) {
    out_printf("ERROR(%s):Unit hash not set up right!\n", modulename);
    end_run_on_fault();
    return MON_TYPE_NONE;
  }
  // An unconfigured record reads the default unit's enables through its own
  // pointer; a unit without a record, g_default's, which a table always has.
  const UnitEnables *l_enables = p_unit ? p_unit->enables : g_default;
  if (l_enables->enable[p_tag] == 0) return MON_TYPE_NONE;
  return tag2mon_type(p_tag);
}

int mon_type_for(const char *p_unit, int32_t p_tag) {
  return unit_mon_type(unit_find(p_unit), p_tag);
}

bool tag_off_by_limit(const UnitInfo *p_unit, int32_t p_tag) {
  if (p_tag != kTagWarning && p_tag != kTagError) return false;
  const UnitEnables *l_enables = p_unit ? p_unit->enables : &ms.default_enables;
  return l_enables->enable[p_tag] == 0 && l_enables->off_by_limit[p_tag - kTagWarning] != 0;
}

UnitInfo *UnitInfo_new(const char *p_unitname) {
  UnitInfo *l_info = new_record(p_unitname, true);
  if (!l_info) unit_info_out_of_memory();
  return l_info;
}

int UnitInfo_cmp(const void *p_a, const void *p_b) {
  const UnitInfo *a = *static_cast<const UnitInfo *const *>(p_a);
  const UnitInfo *b = *static_cast<const UnitInfo *const *>(p_b);
  return strcmp(a->unit, b->unit);
}

UnitExtra *unit_extra_make(UnitInfo *p_unit) {
  p_unit->extra = static_cast<UnitExtra *>(mon_malloc(sizeof(UnitExtra)));
  if (p_unit->extra) *p_unit->extra = UnitExtra{};
  return p_unit->extra;
}

void units_free_record(UnitInfo *p_unit) {
  if (p_unit == &ms.default_unit) {
    // The record itself is static; an expectation or a requirement of the
    // default unit still gave it an extra block.
    free(p_unit->extra);
    p_unit->extra = nullptr;
    return;
  }
  // Enables of their own block were given after the record was made.
  if (p_unit->configured && p_unit->enables != reinterpret_cast<UnitEnables *>(p_unit + 1)) {
    free(p_unit->enables);
  }
  free(p_unit->extra);
  free(p_unit);
}

UnitInfo **units_sorted() {
  return static_cast<UnitInfo **>(ht_sorted_list(ms.unit_tbl, UnitInfo_cmp));
}
