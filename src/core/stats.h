// Statistics of the run: the messages shown, by unit and message type, and
// the warnings and errors dropped because their tag was off, by why it was
// off. A unit's counts live in its record (units.h); the totals here.
// Counting a unit's message never makes it a configured unit, so its enables
// keep following the default unit.
#ifndef KESTRANE_CORE_STATS_H
#define KESTRANE_CORE_STATS_H

#include "core/units.h"

// The end-of-run report wants a row per unit from now on: every unit a
// message names gets a record to count in.
void stats_keep_units();
bool stats_units_kept();
// Says once, while rows are kept, that a unit's record could not be made
// for its counts; the totals are still counted.
void stats_row_missing();
// A message of p_unit (NULL: no record) was shown as p_mon_type.
void stats_shown(UnitInfo *p_unit, int p_mon_type);
// A warning or error (p_tag 48 or 49) of p_unit was dropped for p_why.
void stats_dropped(UnitInfo *p_unit, int p_tag, StatsDrop p_why);
// Counts a warning or error of p_unit that the filter dropped, with why its
// tag was off; other tags are not counted.
void count_dropped(UnitInfo *p_unit, int32_t p_tag);

// The counts over all units.
const MessageCounts &stats_totals();
// The records of the units with a message (and those for which p_also, when
// given, is true), in name order, as a malloc'd array ended by NULL that the
// caller frees; NULL when memory runs out (reported by the table).
UnitInfo **stats_units_sorted(bool (*p_also)(const UnitInfo *) = nullptr);

#endif
