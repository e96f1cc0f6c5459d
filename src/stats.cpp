// Statistics of the run. The rows per unit sit in a table of their own, keyed
// by unit name; the unit table never sees them.
//
// A row that cannot be made (exhausted memory) is reported once and left out;
// the totals are still counted.
#include "stats.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "alloc.h"
#include "hasher.h"
#include "monitor.h"
#include "sinks.h"
#include "units.h"

namespace {

MessageCounts g_totals{};
bool g_keep_units = false;
bool g_row_failed = false;
HASH_TBL *g_rows = nullptr;
int g_monitor_finish_status = 0;

void row_out_of_memory() {
  if (g_row_failed) return;
  g_row_failed = true;
  out_printf("ERROR(%s): Not enough memory for the statistics of a unit\n", modulename);
}

// The row of p_unit, made on first use; NULL when rows are not kept or after
// a reported failure.
MessageCounts *row_of(const char *p_unit) {
  if (!g_keep_units || !p_unit) return nullptr;
  if (!g_rows) {
    g_rows = ht_new(64);
    if (!g_rows) {
      row_out_of_memory();
      return nullptr;
    }
  }
  if (auto *l_row = static_cast<UnitStats *>(ht_get(g_rows, p_unit))) return &l_row->counts;
  auto *l_row = static_cast<UnitStats *>(mon_malloc(sizeof(UnitStats)));
  char *l_name = l_row ? mon_strdup(p_unit) : nullptr;
  if (!l_name) {
    free(l_row);
    row_out_of_memory();
    return nullptr;
  }
  l_row->unit = l_name;
  l_row->counts = MessageCounts{};
  ht_put(g_rows, l_name, l_row);
  if (ht_get(g_rows, l_name) != l_row) {  // the table could not take it (reported)
    free(l_name);
    free(l_row);
    return nullptr;
  }
  return &l_row->counts;
}

int row_cmp(const void *p_a, const void *p_b) {
  const UnitStats *a = *static_cast<const UnitStats *const *>(p_a);
  const UnitStats *b = *static_cast<const UnitStats *const *>(p_b);
  return strcmp(a->unit, b->unit);
}

}  // namespace

void stats_keep_units() { g_keep_units = true; }

void stats_shown(const char *p_unit, int p_mon_type) {
  if (p_mon_type <= MON_TYPE_NONE || p_mon_type > MON_TYPE_DBG) return;
  ++g_totals.shown[p_mon_type];
  if (MessageCounts *l_row = row_of(p_unit)) ++l_row->shown[p_mon_type];
}

void stats_dropped(const char *p_unit, int p_tag, StatsDrop p_why) {
  if (p_tag != kTagWarning && p_tag != kTagError) return;
  MessageCounts *l_row = row_of(p_unit);
  for (MessageCounts *c : {&g_totals, l_row}) {
    if (!c) continue;
    if (p_tag == kTagError) ++c->dropped_errors[p_why];
    else ++c->dropped_warnings[p_why];
  }
}

void stats_monitor_finished(int p_status) { g_monitor_finish_status = p_status; }

const MessageCounts &stats_totals() { return g_totals; }

int stats_monitor_finish_status() { return g_monitor_finish_status; }

UnitStats **stats_units_sorted() {
  if (!g_rows) return nullptr;
  return static_cast<UnitStats **>(ht_sorted_list(g_rows, row_cmp));
}
