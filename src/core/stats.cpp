/*
 * Adds shown messages and dropped warnings or errors to the run's totals and, given a unit, to
 * that unit's own counts in the same call. count_dropped picks the reason for a drop and hands on
 * to stats_dropped. stats_units_sorted later reads the unit counts back.
 */
#include "core/stats.h"

#include <cstdlib>
#include <initializer_list>

#include "sinks/sinks.h"

namespace {

MessageCounts g_totals{};
bool g_keep_units = false;
bool g_row_failed = false;

}  // namespace

void stats_keep_units() { g_keep_units = true; }

bool stats_units_kept() { return g_keep_units; }

void stats_row_missing() {
  if (!g_keep_units || g_row_failed) return;
  g_row_failed = true;
  out_printf("ERROR(%s): Not enough memory for the statistics of a unit\n", modulename);
}

void stats_shown(UnitInfo *p_unit, int p_mon_type) {
  // The type indexes the shown arrays, so a value outside the range, MON_TYPE_NONE included, is
  // not counted.
  if (p_mon_type <= MON_TYPE_NONE || p_mon_type > MON_TYPE_DBG) return;
  ++g_totals.shown[p_mon_type];
  if (p_unit) ++p_unit->counts.shown[p_mon_type];
}

void stats_dropped(UnitInfo *p_unit, int p_tag, StatsDrop p_why) {
  if (p_tag != kTagWarning && p_tag != kTagError) return;
  for (MessageCounts *c : {&g_totals, p_unit ? &p_unit->counts : nullptr}) {
    if (!c) continue;
    if (p_tag == kTagError) ++c->dropped_errors[p_why];
    else ++c->dropped_warnings[p_why];
  }
}

void count_dropped(UnitInfo *p_unit, int32_t p_tag) {
  if (p_tag != kTagWarning && p_tag != kTagError) return;
  stats_dropped(p_unit, p_tag, tag_off_by_limit(p_unit, p_tag) ? kDroppedByLimit : kDroppedOtherwise);
}

const MessageCounts &stats_totals() { return g_totals; }

UnitInfo **stats_units_sorted(bool (*p_also)(const UnitInfo *)) {
  UnitInfo **l_units = units_sorted();
  if (!l_units) return nullptr;
  // Filters in place: l_out never passes u, so no unread entry is overwritten and the closing NULL
  // fits.
  UnitInfo **l_out = l_units;
  for (UnitInfo **u = l_units; *u; ++u) {
    if (counts_any((*u)->counts) || (p_also && p_also(*u))) *l_out++ = *u;
  }
  *l_out = nullptr;
  return l_units;
}
