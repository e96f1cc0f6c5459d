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
// The table's entry for "default", looked up once when the table is built;
// NULL when the table could not take it.
const UnitInfo *g_default = nullptr;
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
    {default_unit_name,
     {1,                                                           // tag 0
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,     // tags 1-19
      0, 0, 0, 0, 0, 0, 0, 0, 0, 0,                                // tags 20-29
      1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,        // tags 30-47
      1, 1},                                                       // tags 48, 49
     {0, 0},                                                       // off_by_limit
     true,                                                         // configured
     false,                                                        // named
     false,                                                        // spoke
     {},                                                           // counts
     {0, 0},                                                       // expect_open
     {nullptr, nullptr, 0}},                                       // recorded
};

void units_create_table() {
  ms.unit_tbl = ht_new(256);
  if (!ms.unit_tbl) return;  // reported by ht_new; the next need tries again
  ht_put(ms.unit_tbl, default_unit_name, &ms.default_unit);
  ++g_made;
  filter_changed();
  g_default = static_cast<const UnitInfo *>(ht_get(ms.unit_tbl, default_unit_name));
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

// A new record for p_unit, which is entered into the table: configured with
// the default unit's current enables, or unconfigured. NULL when memory runs
// out or the table cannot take it.
UnitInfo *new_record(const char *p_unit, bool p_configured) {
  size_t l_length = strlen(p_unit);
  auto *l_info = static_cast<UnitInfo *>(mon_malloc(sizeof(UnitInfo) + l_length + 1));
  if (!l_info) return nullptr;
  *l_info = UnitInfo{};
  l_info->unit = reinterpret_cast<char *>(l_info + 1);
  memcpy(l_info->unit, p_unit, l_length + 1);
  l_info->configured = p_configured;
  if (p_configured) {
    memcpy(l_info->enable, ms.default_unit.enable, sizeof l_info->enable);
    memcpy(l_info->off_by_limit, ms.default_unit.off_by_limit, sizeof l_info->off_by_limit);
  }
  return l_info;
}

// Enters p_info into the table; false, with the record freed, when the table
// could not take it (reported by ht_put).
bool enter(UnitInfo *p_info) {
  ht_put(ms.unit_tbl, p_info->unit, p_info);
  if (ht_get(ms.unit_tbl, p_info->unit) == p_info) {
    ++g_made;
    filter_changed();
    return true;
  }
  free(p_info);
  return false;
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
  return l_info && enter(l_info) ? l_info : nullptr;
}

uint32_t units_made() { return g_made; }

UnitInfo *unit_kept(UnitRef *p_ref, const char *p_unit, bool p_make) {
  if (p_ref->record) return p_ref->record;
  // A unit without a record, looked up while nothing new was entered, still
  // has none; a unit that must get one is asked again.
  if (!p_make && p_ref->made == g_made) return nullptr;
  UnitInfo *l_found = p_make ? unit_record(p_unit) : unit_find(p_unit);
  p_ref->record = l_found;
  p_ref->made = l_found ? 0 : g_made;
  return l_found;
}

UnitInfo *unit_configure(const char *p_unit) {
  UnitInfo *l_unit = unit_find(p_unit);
  filter_changed();
  if (l_unit && !l_unit->configured) {
    memcpy(l_unit->enable, ms.default_unit.enable, sizeof l_unit->enable);
    memcpy(l_unit->off_by_limit, ms.default_unit.off_by_limit, sizeof l_unit->off_by_limit);
    l_unit->configured = true;
  }
  if (l_unit) return l_unit;
  l_unit = UnitInfo_new(p_unit);
  return enter(l_unit) ? l_unit : nullptr;
}

int unit_mon_type(const UnitInfo *p_unit, int32_t p_tag) {
  // A unit has enables for tags 0 to 49 only; any other tag shows nothing.
  if (p_tag < 0 || p_tag >= kNumTags) return MON_TYPE_NONE;
  const UnitInfo *l_enables = p_unit && p_unit->configured ? p_unit : g_default;
  if (!l_enables || !ms.unit_tbl) {
    out_printf("ERROR(%s):Unit hash not set up right!\n", modulename);
    end_run_on_fault();
    return MON_TYPE_NONE;
  }
  if (l_enables->enable[p_tag] == 0) return MON_TYPE_NONE;
  return tag2mon_type(p_tag);
}

int mon_type_for(const char *p_unit, int32_t p_tag) {
  return unit_mon_type(unit_find(p_unit), p_tag);
}

bool tag_off_by_limit(const UnitInfo *p_unit, int32_t p_tag) {
  if (p_tag != kTagWarning && p_tag != kTagError) return false;
  const UnitInfo *l_enables = p_unit && p_unit->configured ? p_unit : &ms.default_unit;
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

UnitInfo **units_sorted() {
  return static_cast<UnitInfo **>(ht_sorted_list(ms.unit_tbl, UnitInfo_cmp));
}
