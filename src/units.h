// Units, their enables and the filter, and the monitor's global state.
//
// Invariants kept by every operation: each enable is 0 or 1, and enable[0] is
// 1 in every unit, so tag 0 messages are always shown. The unit table, once
// built, always holds "default" with the address of ms.default_unit.
//
// The one loop: the first operation that needs the unit table builds it
// (init_unit_tbl), building it runs the start-up options pass, that pass
// changes enables through ch_dispmon, and the changes write notices through
// cDispmon, which needs the unit table again. The table pointer is set before
// the pass, so the nested calls find it and do not build it again.
#ifndef KESTRANE_UNITS_H
#define KESTRANE_UNITS_H

#include <cstdint>

#include "hasher.h"
#include "monitor.h"

constexpr int kNumTags = 50;
constexpr int kTagWarning = 48;
constexpr int kTagError = 49;

typedef struct unit_info {
  char *unit;                  // owned copy of the name; "default" for the default unit
  uint32_t enable[kNumTags];  // one per tag: 0 suppressed, 1 shown
  // For the warning and error tags (index 0: tag 48, 1: tag 49): 1 while the
  // tag is off because the limit of an external finish switched it off, and
  // no change of enables has touched it since.
  uint8_t off_by_limit[2];
} UnitInfo;

typedef struct monitor_state {
  int32_t global_errors;
  int32_t global_warnings;
  int32_t max_warnings;
  int32_t max_errors;
  int32_t external_finish;  // 1: record a pending finish; 0: end the simulation
  int32_t finish_pending;
  int32_t finish_type;  // 0, FINISH_TYPE_ERRORS or FINISH_TYPE_WARNINGS
  int32_t newLine;      // 1 while standard output stands at the start of a line
  HASH_TBL *unit_tbl;
  UnitInfo default_unit;
} monitor_state_t;

extern monitor_state_t ms;
extern const char *modulename;

// Builds the unit table with the default unit, then runs the start-up
// options pass (see the loop above). On failure the table stays NULL.
void init_unit_tbl();
int tag2mon_type(int32_t p_tag);
// The message type of a message of p_unit at p_tag under the current enables;
// MON_TYPE_NONE when it is suppressed.
int mon_type_for(const char *p_unit, int32_t p_tag);
UnitInfo *UnitInfo_new(const char *p_unitname);
int UnitInfo_cmp(const void *p_a, const void *p_b);
// Whether tag p_tag (48 or 49) of p_unit, or of the default unit when p_unit
// was never configured, is off because a limit switched it off.
bool tag_off_by_limit(const char *p_unit, int32_t p_tag);
// Counts a warning or error of p_unit that the filter dropped; other tags
// are not counted.
void count_dropped(const char *p_unit, int32_t p_tag);

#endif
