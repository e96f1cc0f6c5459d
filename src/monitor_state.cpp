// The monitor state and the unit filter.
//
// Units that nobody configured follow the default unit's enables as they are
// at the moment of the message; a configured unit holds its own copy, taken
// when it was created.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "alloc.h"
#include "callsite.h"
#include "copies.h"
#include "expect.h"
#include "host_services.h"
#include "options.h"
#include "output.h"
#include "sinks.h"
#include "stats.h"
#include "text.h"
#include "units.h"

const char *modulename = "monitor";

namespace {
char default_unit_name[] = "default";
}  // namespace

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
     {0, 0}},                                                      // off_by_limit
};

char *copy_text(char *buf, size_t size, const char *text, size_t len) {
  if (len >= size) return mon_strdup(text);
  memcpy(buf, text, len + 1);
  return buf;
}

void release_copy(char *copy, const char *buf) {
  if (copy != buf) free(copy);
}

const char *current_instance_name() {
  // A checked call site keeps the name it had when it was checked.
  if (const CallSite *l_site = callsite_current()) {
    if (l_site->instance) return l_site->instance;
  }
  // Icarus aborts in tf_mipname when no task call is current (a callback), so
  // ask tf_getinstance first: NULL means there is no instance name.
  if (!tf_getinstance()) return nullptr;
  return tf_mipname();
}

void init_unit_tbl() {
  ms.unit_tbl = ht_new(256);
  if (!ms.unit_tbl) return;  // reported by ht_new; the next need tries again
  ht_put(ms.unit_tbl, default_unit_name, &ms.default_unit);
  parse_dispmon_plusargs();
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

int mon_type_for(const char *p_unit, int32_t p_tag) {
  // A unit has enables for tags 0 to 49 only; any other tag shows nothing.
  if (p_tag < 0 || p_tag >= kNumTags) return MON_TYPE_NONE;
  auto *unit = static_cast<UnitInfo *>(ht_get(ms.unit_tbl, p_unit));
  if (!unit) unit = static_cast<UnitInfo *>(ht_get(ms.unit_tbl, default_unit_name));
  if (!unit) {
    out_printf("ERROR(%s):Unit hash not set up right!\n", modulename);
    end_run_on_fault();
    return MON_TYPE_NONE;
  }
  if (unit->enable[p_tag] == 0) return MON_TYPE_NONE;
  return tag2mon_type(p_tag);
}

int cDispmonEnabled(const char *p_unitName, int p_tag) noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) {
    return l_first->dispmon_enabled(p_unitName, p_tag);
  }
  // The table is built first, as for cDispmon, so the start-up notices come
  // out at the first call whatever its tag.
  if (!ms.unit_tbl) init_unit_tbl();
  if (!ms.unit_tbl || !p_unitName) return 0;
  // A message that an expectation awaits must reach the task even while its
  // tag is off, so that it is taken from the list.
  return mon_type_for(p_unitName, p_tag) != MON_TYPE_NONE || expect_open_for(p_unitName, p_tag);
}

namespace {
[[noreturn]] void unit_info_out_of_memory() {
  out_printf("ERROR(%s):No memory to allocate unit info", modulename);
  exit(1);
}
}  // namespace

// A new unit with a copy of the name and the default unit's current enables.
// Exhausted memory ends the process with exit status 1.
UnitInfo *UnitInfo_new(const char *p_unitname) {
  auto *info = static_cast<UnitInfo *>(mon_malloc(sizeof(UnitInfo)));
  if (!info) unit_info_out_of_memory();
  info->unit = mon_strdup(p_unitname);
  if (!info->unit) {
    free(info);
    unit_info_out_of_memory();
  }
  memcpy(info->enable, ms.default_unit.enable, sizeof info->enable);
  memcpy(info->off_by_limit, ms.default_unit.off_by_limit, sizeof info->off_by_limit);
  return info;
}

int UnitInfo_cmp(const void *p_a, const void *p_b) {
  const UnitInfo *a = *static_cast<const UnitInfo *const *>(p_a);
  const UnitInfo *b = *static_cast<const UnitInfo *const *>(p_b);
  return strcmp(a->unit, b->unit);
}

bool tag_off_by_limit(const char *p_unit, int32_t p_tag) {
  if (p_tag != kTagWarning && p_tag != kTagError) return false;
  auto *unit = static_cast<UnitInfo *>(ht_get(ms.unit_tbl, p_unit));
  if (!unit) unit = &ms.default_unit;
  return unit->enable[p_tag] == 0 && unit->off_by_limit[p_tag - kTagWarning] != 0;
}

void count_dropped(const char *p_unit, int32_t p_tag) {
  if (p_tag != kTagWarning && p_tag != kTagError) return;
  stats_dropped(p_unit, p_tag, tag_off_by_limit(p_unit, p_tag) ? kDroppedByLimit : kDroppedOtherwise);
}
