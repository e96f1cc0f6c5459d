// Internal state and operations shared by the monitor's source files.
// Nothing here is exported from the library.
//
// Invariants kept by every operation: each enable is 0 or 1, and enable[0] is
// 1 in every unit, so tag 0 messages are always shown. The unit table, once
// built, always holds "default" with the address of ms.default_unit.
//
// Re-entrancy: the first operation that needs the unit table builds it, and
// building it runs the start-up options pass, which calls back into cDispmon
// and ch_dispmon. The table pointer is set before the pass, so the nested
// calls find it and do not build it again.
#ifndef KESTRANE_MONITOR_INTERNAL_H
#define KESTRANE_MONITOR_INTERNAL_H

#include <cstddef>
#include <cstdint>

#include "hasher.h"
#include "monitor.h"

constexpr int kNumTags = 50;
constexpr int kTagWarning = 48;
constexpr int kTagError = 49;

typedef struct unit_info {
  char *unit;                  // owned copy of the name; "default" for the default unit
  uint32_t enable[kNumTags];  // one per tag: 0 suppressed, 1 shown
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

// --- units and the filter ---
void init_unit_tbl();
int tag2mon_type(int32_t p_tag);
int mon_type_for(const char *p_unit, int32_t p_tag);
UnitInfo *UnitInfo_new(const char *p_unitname);
int UnitInfo_cmp(const void *p_a, const void *p_b);

// --- tagged output and limits ---
void print_tagged_line(const char *p_prefix, const char *p_unit, char *p_output, int p_mon_type,
                       int p_add_newline);

// --- short texts on the stack ---
// A copy of text (of length len) in buf when it fits, else from mon_strdup;
// NULL when that fails. Release it with release_copy.
char *copy_text(char *buf, size_t size, const char *text, size_t len);
void release_copy(char *copy, const char *buf);

// --- the simulator ---
// The hierarchical name of the current task call's instance, or NULL when
// there is no current call (a callback) or the simulator gives none. The text
// belongs to the simulator: copy it before the next TF call.
const char *current_instance_name();

// --- start-up options and the monitor spec ---
void parse_dispmon_plusargs();
void scan_n_chdispmon(char *str);

// --- format engine ---
// One piece of a parsed format: literal text, a conversion, or an invalid
// conversion that keeps its source text.
typedef struct fmt_info {
  char cvt_spec;
  unsigned strip : 1;
  unsigned lalign : 1;
  unsigned failed : 1;
  uint64_t width;
  char *text;
} FmtInfo;

typedef struct fmt_array {
  FmtInfo **f;
  size_t used;
  size_t sz;
} FmtArray;

typedef struct rstr {
  char *str;
  size_t sz;
  size_t len;  // length of str, so that appending needs no strlen of it
} RStr;

extern const char has_nfld[];
extern const char no_nparam[];

FmtArray *parse_fmt(const char *fmt);
FmtArray *FmtArray_new(size_t init_sz);
FmtArray *FmtArray_add(FmtArray *f, FmtInfo *fmt);
void FmtArray_delete(FmtArray *r);
FmtInfo *FmtInfo_new(char cvt_spec, int strip, int lalign, uint64_t width, int failed, char *text);
void FmtInfo_delete(FmtInfo *fi);
FmtArray *add_fmt(FmtArray *f, const char *fmt, const char **end_pos);
char *substring(const char *s, const char *e);

RStr *RStr_new(size_t p_init_sz);
void RStr_delete(RStr *p_r);
RStr *expanding_strcat(RStr *p_r, const char *p_s);
int insert_var(RStr *output, const FmtInfo *fi, int pn);
char *format_val(const FmtInfo *fi, const char *val);

#endif
