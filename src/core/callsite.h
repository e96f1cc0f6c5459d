// Call-site records: what the compile-time check learnt about one $dispmon or
// $writemon call site, kept for the run-time calls of that site, so that they
// need not ask the simulator again for what cannot change.
//
// A record is keyed by tf_getinstance() of the call, filled when the
// simulator checks the call, and lives until the end of the simulation. A
// call site without a record (a simulator that skips the check, or no memory
// for the record) works as if records did not exist.
#ifndef KESTRANE_CORE_CALLSITE_H
#define KESTRANE_CORE_CALLSITE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/units.h"
// What the scope rules (scopes.h) say for a site's instance and one unit: bit
// T of covers when a rule has a say on tag T, and its value in values, over
// the first `applied` rules. generation: the rules' generation it was
// brought up to date in; 0: not asked yet.
struct ScopeMemo {
  unsigned generation;
  uint32_t applied;
  const void *unit;
  uint64_t covers;
  uint64_t values;
};

struct FormatPieces;

// The value arguments of a call site (4 on) whose bits the host reads
// through a kept handle (host_arg_bits): count of them, then count handles,
// NULL for an argument read through host_arg_text, then count shapes, each
// the value's width (0: not known before it is read) and, in the top bit,
// whether it is signed. One block, freed with free().
struct SiteValues {
  uint32_t count;
  const void *handle[1];  // count of them; the shapes follow
};
constexpr uint32_t kSiteValueSigned = 0x80000000u;
// The handle of value argument p_i (0 for argument 4) of p_values, or NULL.
inline const void *site_value_handle(const SiteValues *p_values, int p_i) {
  return p_values && p_i >= 0 && static_cast<uint32_t>(p_i) < p_values->count
             ? p_values->handle[p_i]
             : nullptr;
}
inline uint32_t site_value_shape(const SiteValues &p_values, int p_i) {
  uint32_t l_shape;
  memcpy(&l_shape,
         reinterpret_cast<const unsigned char *>(p_values.handle + p_values.count) +
             sizeof l_shape * static_cast<size_t>(p_i),
         sizeof l_shape);
  return l_shape;
}
// The values of the call site being checked, from argument p_first to
// p_nump, in a block with p_room bytes more after them (4-aligned:
// site_values_room); NULL when none of them is read through a handle, or
// memory is short.
SiteValues *site_values_make(int p_first, int p_nump, size_t p_room = 0);
inline void *site_values_room(SiteValues *p_values) {
  return reinterpret_cast<unsigned char *>(p_values->handle + p_values->count) +
         sizeof(uint32_t) * p_values->count;
}

// The tag of a site whose tag argument is a constant: its value is tag_value.
extern const char kSiteTagFixed[];
// The tag of a site whose tag argument is a string, which the check reported:
// its calls do nothing.
extern const char kSiteTagString[];

struct CallSite {
  const void *key;  // tf_getinstance() of the call
  int nump;         // its argument count
  int32_t tag_value;  // argument 2's value when tag is kSiteTagFixed
  const char *instance;  // its instance's full name (tf_mipname), a shared text; NULL for none
  const char *unit;      // argument 1 when a literal string, a shared text; NULL: read per call
  const char *format;    // argument 3 when a literal string, a shared text; NULL: read per call
  // The pieces of format and the value arguments read through handles share
  // one block when the site has both (pieces after the values); the record
  // owns it. pieces NULL: the format is walked per call; values NULL: none.
  FormatPieces *pieces;
  SiteValues *values;
  // kSiteTagFixed, kSiteTagString; else the host's handle of argument 2
  // (host_arg_int); NULL: tf_getp
  const void *tag;
  UnitRef unit_ref;  // the record of the literal unit, kept by the calls
  // The scope rules' answer, kept by scopes.cpp in a block of its own, made
  // the first time a rule is asked; NULL: not asked yet (or no memory).
  mutable ScopeMemo *scope;
};

// The record of the current call site, made empty (nump -1, no texts) when
// the site has none; NULL when there is no current call or no memory.
CallSite *callsite_make();
// The record of the current call site, or NULL. Only its unit_ref changes
// after the check.
CallSite *callsite_current();
// Sets a text of a record to the shared copy of p_text: the records keep each
// distinct text once (the sites of one instance share its name, and those of
// a module's instances their units and formats), until the end of the
// simulation. The field stays NULL when the copy cannot be made.
void callsite_set_text(const char **p_field, const char *p_text);
// The number of records.
size_t callsite_count();
// Frees every record, at the end of the simulation.
void callsite_release_all();

// The hierarchical name of the current task call's instance: the one its
// checked call site kept, else the simulator's; NULL when there is no current
// call (a callback) or the simulator gives none. The simulator's text must be
// copied before the next TF call.
const char *current_instance_name();
// The instance text of a message sent outside any task call.
extern const char kNoInstance[];

#endif
