// The core: everything the monitor does between an entry point and the
// sinks. Units and their enables, the start-up options, the format engine,
// the line writer and the limits, call-site records, expectations,
// statistics and the verdict, time texts, call locations, and the lifecycle
// of the run. The core owns the two doors of the hosts: core/host.h, the
// interface a host implements (with the TF routines of veriuser.h), and
// core/for_hosts.h, what a host may ask of the core. It calls the hosts
// through the first and the sinks (src/sinks), never the entry layer above
// it nor a host's own files.
//
// This header: units, their enables and the filter, and the monitor's
// global state.
//
// Invariants kept by every operation: each enable is 0 or 1, and enable[0] is
// 1 in every unit, so tag 0 messages are always shown. The unit table, once
// built, holds "default" with the address of ms.default_unit, and a record
// for every unit the monitor keeps something of: configured units, made by
// an enable change, with enables of their own copied from the default unit
// when they were configured; and unconfigured ones, made for the counts of
// the report or for an expectation, which follow the default unit's enables
// as they are at the moment of the message. A message resolves its unit once, to its record, and every step
// after takes the record: the filter, the counts, the expectations. Records
// are never removed and never move, so a pointer to one stays good for the
// whole run.
#ifndef KESTRANE_CORE_UNITS_H
#define KESTRANE_CORE_UNITS_H

#include <atomic>
#include <cstdint>

#include "core/hasher_impl.h"
#include "core/host.h"
#include "kestrane/hasher.h"
#include "kestrane/monitor_types.h"
#include "core/run_result.h"

constexpr int kNumTags = 50;
constexpr int kTagWarning = 48;
constexpr int kTagError = 49;

// The monitor's own notices are messages of the unit "disp": the start-up
// notices and the one-unit enable changes at kTagNotice, the changes for all
// units at tag 0, a rejected monitor spec item as a warning, and the
// compile-time reports as errors.
extern const char kDispUnit[];
constexpr int kTagNotice = 30;

// The recorder's ring of a unit (recorder.h): its records, oldest first.
struct RecordedCall;
struct RecordedRing {
  RecordedCall *head;
  RecordedCall *tail;
  uint32_t count;
};

// The enables of a configured unit (and of the default unit).
struct UnitEnables {
  uint8_t enable[kNumTags];  // one per tag: 0 suppressed, 1 shown
  // For the warning and error tags (index 0: tag 48, 1: tag 49): 1 while the
  // tag is off because the limit of an external finish switched it off, and
  // no change of enables has touched it since.
  uint8_t off_by_limit[2];
};

// What few units use: awaited expectations and the recorder's ring, in a
// block of its own made on first use (unit_extra).
struct UnitExtra {
  int64_t expect_open[2];  // expected warnings (0) and errors (1) still awaited
  RecordedRing recorded;   // empty while the recorder is off
};

// A record is its own entry of the unit table, and the record and the copy of
// its name are one allocation, the name just after the record (and, for a
// unit configured when it was made, its enables between the two), released
// with the record's own free; enables given to an unconfigured record later,
// and the extra block, are blocks of their own (units_free_record).
typedef struct unit_info {
  hash_ent entry;              // the unit table's entry: the name as key, the record as data
  char *unit;                  // the name (the record's own copy); "default" for the default unit
  UnitEnables *enables;        // the configured unit's own; while unconfigured, the default unit's
  UnitExtra *extra;            // NULL until the unit needs one
  bool configured;             // false: follows the default unit's enables
  bool named;                  // named by a scope rule or a waiver
  bool spoke;                  // sent a message, shown or not (kept while g_message_rules)
  MessageCounts counts;        // the unit's messages, for the end-of-run report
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
  UnitEnables default_enables;  // the default unit's enables (default_unit.enables)
} monitor_state_t;

extern monitor_state_t ms;
extern const char *modulename;

// Creates the unit table with the default unit's entry; the table stays NULL
// when memory runs out (reported by the table). The start-up pass that
// follows is init_unit_tbl's (startup.h).
void units_create_table();

int tag2mon_type(int32_t p_tag);

// The record of p_unit, or NULL when the monitor has not met the unit (or
// has no unit table).
UnitInfo *unit_find(const char *p_unit);
// The record of p_unit, made unconfigured when there is none; NULL when
// memory runs out or there is no unit table.
UnitInfo *unit_record(const char *p_unit);
// How many records the table has taken since the start (the default unit's
// included): a unit without a record still has none while this stays the same.
uint32_t units_made();
// A unit's record as a caller keeps it between messages: once found, the
// record stays good for the run; a unit found without a record stays without
// one until units_made() changes. Zero-filled: nothing is known yet.
struct UnitRef {
  UnitInfo *record;
  uint32_t made;  // units_made() when the unit was found without a record; 0: never
};
// The record of p_unit (as unit_find, or unit_record when p_make) through
// the kept p_ref, which it brings up to date.
UnitInfo *unit_kept(UnitRef *p_ref, const char *p_unit, bool p_make);
// The configured record of p_unit: an unconfigured record takes the default
// unit's enables now; a new one is made (UnitInfo_new) and entered. NULL when
// the table cannot take it (reported by the table).
UnitInfo *unit_configure(const char *p_unit);

// The message type of a message of the unit p_unit (NULL: a unit without a
// record) at p_tag under the current enables; MON_TYPE_NONE when it is
// suppressed or the tag lies outside 0 to 49. A unit table without its
// default entry is reported, and the run ended.
int unit_mon_type(const UnitInfo *p_unit, int32_t p_tag);
// The same for a unit named p_unit.
int mon_type_for(const char *p_unit, int32_t p_tag);
// Whether tag p_tag (48 or 49) of p_unit (NULL: a unit without a record) is
// off because a limit switched it off.
bool tag_off_by_limit(const UnitInfo *p_unit, int32_t p_tag);

// The enables epoch: changes whenever an answer of the filter for tags 0 to
// 47 may change. A caller that keeps an answer keeps it with the epoch it was
// made in, and asks again once the epoch differs. Never 0, so that a
// zero-filled kept answer is never good. Changed under the monitor's lock;
// read without it (kestrane_enables_epoch).
extern std::atomic<uint32_t> g_filter_generation;

// An answer of the filter for tags 0 to 47 may change: an enable, a unit's
// record or its configured state, a scope rule. The epoch moves on, and the
// host is told, so that answers it keeps are asked again
// (host_filter_changed).
inline void filter_changed() {
  uint32_t l_next = g_filter_generation.load(std::memory_order_relaxed) + 1;
  g_filter_generation.store(l_next ? l_next : 1, std::memory_order_release);
  host_filter_changed();
}

// A new configured unit with a copy of the name and the default unit's
// current enables. Exhausted memory ends the process with exit status 1.
UnitInfo *UnitInfo_new(const char *p_unitname);
int UnitInfo_cmp(const void *p_a, const void *p_b);
// The extra block of p_unit, made (zero-filled) when it has none; NULL when
// memory runs out.
UnitExtra *unit_extra_make(UnitInfo *p_unit);
inline UnitExtra *unit_extra(UnitInfo *p_unit) {
  return p_unit->extra ? p_unit->extra : unit_extra_make(p_unit);
}
// Frees a record that is no longer in a table, with its blocks (the default
// unit's record is static: only its extra block is freed).
void units_free_record(UnitInfo *p_unit);
// Every record of the table, the default unit's included, in name order: a
// malloc'd array ended by NULL that the caller frees; NULL after the table
// reported exhausted memory.
UnitInfo **units_sorted();

#endif
