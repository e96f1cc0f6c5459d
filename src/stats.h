// Statistics of the run: the messages shown, by unit and message type, and
// the warnings and errors dropped because their tag was off, by why it was
// off. They live apart from the unit table: recording a unit here never makes
// it a configured unit, so its enables keep following the default unit.
//
// The totals are always kept; the rows per unit only once stats_keep_units
// has been called (by the start-up options that need them).
#ifndef KESTRANE_STATS_H
#define KESTRANE_STATS_H

#include <cstdint>

// Why the tag of a dropped warning or error was off.
enum StatsDrop {
  kDroppedByLimit = 0,    // switched off by the limit of an external finish
  kDroppedOtherwise = 1,  // by $ch_dispmon, a monitor spec or the start-up options
};

struct MessageCounts {
  uint64_t shown[6];             // indexed by message type; [MON_TYPE_NONE] stays 0
  uint64_t dropped_warnings[2];  // indexed by StatsDrop
  uint64_t dropped_errors[2];    // indexed by StatsDrop
};

struct UnitStats {
  char *unit;  // owned copy of the name
  MessageCounts counts;
};

// Keeps a row per unit from now on.
void stats_keep_units();
// A message of p_unit was shown as p_mon_type.
void stats_shown(const char *p_unit, int p_mon_type);
// A warning or error (p_tag 48 or 49) of p_unit was dropped for p_why.
void stats_dropped(const char *p_unit, int p_tag, StatsDrop p_why);
// The status the monitor records when it ends the run for a fault rather than
// at a limit; the process exits with status 1 then.
constexpr int kFinishByFault = 3;

// The monitor ended the run: at a limit, with p_status that of its notice,
// or for a fault, with kFinishByFault.
void stats_monitor_finished(int p_status);

// The counts over all units.
const MessageCounts &stats_totals();
// The status of the monitor's own end of the run, or 0 when it did not end it.
int stats_monitor_finish_status();
// The rows per unit in name order, as a malloc'd array ended by NULL that the
// caller frees (the rows stay); NULL when no rows are kept or memory runs out.
UnitStats **stats_units_sorted();

#endif
