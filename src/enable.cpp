// Unit enable control and the start-up options.
//
// A change with value 1 switches on the given tag and every tag above it (for
// one unit it also switches off the tags below); value 0 switches off the one
// tag. Tag 0 is never changed.
//
// Re-entrancy: a change that builds the unit table runs the start-up options
// pass inside it, and that pass calls ch_dispmon and scan_n_chdispmon again.
// Each scan keeps its own position in its own private copy of the monitor spec.
#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "alloc.h"
#include "copies.h"
#include "args.h"
#include "expect.h"
#include "flush.h"
#include "options.h"
#include "report.h"
#include "sinks.h"
#include "units.h"

namespace {

const char kDisp[] = "disp";
constexpr int kTagStartupNotice = 30;
constexpr size_t kMaxUnitName = 35;

// A tag that a change of enables writes loses its limit mark, or takes the
// mark of the default unit when it takes the default unit's enable.
void set_limit_mark(UnitInfo *p_unit, int p_tag, uint8_t p_mark) {
  if (p_tag >= kTagWarning) p_unit->off_by_limit[p_tag - kTagWarning] = p_mark;
}

void change_all_units(int l_tag, int l_value) {
  uint32_t *l_default = ms.default_unit.enable;
  if (l_value == 1) {
    for (int i = l_tag; i < kNumTags; ++i) {
      l_default[i] = 1;
      set_limit_mark(&ms.default_unit, i, 0);
    }
  } else {
    l_default[l_tag] = 0;
    set_limit_mark(&ms.default_unit, l_tag, 0);
  }
  if (!ms.unit_tbl) {
    init_unit_tbl();
    cDispmon(kDisp, 0, "All units added to monitor list");
  }
  auto **l_units = static_cast<UnitInfo **>(ht_sorted_list(ms.unit_tbl, UnitInfo_cmp));
  if (!l_units) return;  // reported by ht_sorted_list; only the default unit changed
  for (UnitInfo **u = l_units; *u; ++u) {
    if (l_value == 1) {
      for (int i = 1; i < kNumTags; ++i) (*u)->enable[i] = i < l_tag ? l_default[i] : 1;
      for (int i = kTagWarning; i < kNumTags; ++i) {
        set_limit_mark(*u, i, i < l_tag ? ms.default_unit.off_by_limit[i - kTagWarning] : 0);
      }
    } else {
      (*u)->enable[l_tag] = 0;
      set_limit_mark(*u, l_tag, 0);
    }
  }
  if (l_value == 1) cDispmon(kDisp, 0, "All Units, tags >= %d value changed to %d", l_tag, l_value);
  free(l_units);
}

void change_one_unit(const char *l_unit_name, int l_tag, int l_value) {
  if (!ms.unit_tbl) init_unit_tbl();
  auto *l_unit = static_cast<UnitInfo *>(ht_get(ms.unit_tbl, l_unit_name));
  if (!l_unit) {
    l_unit = UnitInfo_new(l_unit_name);
    ht_put(ms.unit_tbl, l_unit->unit, l_unit);
    if (ht_get(ms.unit_tbl, l_unit_name) != l_unit) {
      // The table could not take the unit (reported by ht_put): nothing changes.
      free(l_unit->unit);
      free(l_unit);
      return;
    }
  }
  if (l_value == 1) {
    for (int i = 1; i < kNumTags; ++i) l_unit->enable[i] = i < l_tag ? 0 : 1;
    for (int i = kTagWarning; i < kNumTags; ++i) set_limit_mark(l_unit, i, 0);
  } else {
    l_unit->enable[l_tag] = 0;
    set_limit_mark(l_unit, l_tag, 0);
  }
  cDispmon(kDisp, kTagStartupNotice, "Unit \"%s\" tag >= %d value changed to %d", l_unit_name,
           l_tag, l_value);
}

// A private copy of a monitor spec, so that the scan never writes into text
// that belongs to the simulator. NULL after a reported failure.
char *copy_spec(const char *p_spec) {
  char *l_copy = mon_strdup(p_spec);
  if (!l_copy) out_printf("ERROR(monitor):Not enough memory to copy monitor spec\n");
  return l_copy;
}

bool is_unit_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Reads a decimal integer as the %d of scanf does: white space, an optional
// sign, at least one digit. Values beyond int are held at its limits.
bool scan_int(const char **p_pos, int *p_value) {
  const char *l_pos = *p_pos;
  while (isspace(static_cast<unsigned char>(*l_pos))) ++l_pos;
  bool l_neg = false;
  if (*l_pos == '+' || *l_pos == '-') l_neg = *l_pos++ == '-';
  if (!isdigit(static_cast<unsigned char>(*l_pos))) return false;
  long long l_value = 0;
  for (; isdigit(static_cast<unsigned char>(*l_pos)); ++l_pos) {
    if (l_value <= static_cast<long long>(INT_MAX) + 1) l_value = l_value * 10 + (*l_pos - '0');
  }
  if (l_neg) l_value = -l_value;
  if (l_value > INT_MAX) l_value = INT_MAX;
  if (l_value < INT_MIN) l_value = INT_MIN;
  *p_value = static_cast<int>(l_value);
  *p_pos = l_pos;
  return true;
}

// Matches one item: unit name, "=", level, "=", value. Text after the value
// is ignored. The name is cut in place inside the item.
bool match_item(char *p_item, const char **p_name, int *p_level, int *p_value) {
  size_t l_len = 0;
  while (is_unit_char(p_item[l_len])) ++l_len;
  if (l_len == 0 || l_len > kMaxUnitName || p_item[l_len] != '=') return false;
  const char *l_pos = p_item + l_len + 1;
  int l_level = 0;
  int l_value = 0;
  if (!scan_int(&l_pos, &l_level) || *l_pos != '=') return false;
  ++l_pos;
  if (!scan_int(&l_pos, &l_value)) return false;
  p_item[l_len] = '\0';
  *p_name = p_item;
  *p_level = l_level;
  *p_value = l_value;
  return true;
}

char *plusarg(const char *p_prefix) { return mc_scan_plusargs(const_cast<char *>(p_prefix)); }

void read_limit_option(const char *p_with_eq, const char *p_bare, int32_t *p_limit,
                       int32_t p_default, const char *p_notice) {
  const char *l_text = plusarg(p_with_eq);
  if (!l_text) l_text = plusarg(p_bare);
  int32_t l_limit = l_text ? read_limit(l_text) : 0;
  if (l_limit == 0) {
    cDispmon(kDisp, kTagStartupNotice, "%s", p_notice);
    l_limit = p_default;
  }
  *p_limit = l_limit;
}

}  // namespace

// Reads a limit as strtoul in base 10 reads an unsigned 32-bit number: white
// space, one sign, digits; too large a number reads as the largest one. The
// bits are kept, so "-1" and "4294967295" both give -1.
int32_t read_limit(const char *p_text) {
  const char *l_pos = p_text;
  while (isspace(static_cast<unsigned char>(*l_pos))) ++l_pos;
  bool l_neg = false;
  if (*l_pos == '+' || *l_pos == '-') l_neg = *l_pos++ == '-';
  uint64_t l_value = 0;
  bool l_overflow = false;
  for (; isdigit(static_cast<unsigned char>(*l_pos)); ++l_pos) {
    l_value = l_value * 10 + static_cast<uint64_t>(*l_pos - '0');
    if (l_value > UINT32_MAX) {
      l_overflow = true;
      l_value = UINT32_MAX;
    }
  }
  uint32_t l_bits = static_cast<uint32_t>(l_value);
  if (l_overflow) l_bits = UINT32_MAX;
  else if (l_neg) l_bits = 0u - l_bits;
  return static_cast<int32_t>(l_bits);
}

int ch_dispmon(const char *l_unit_name, int l_tag, int l_value) noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere())
    return l_first->ch_dispmon(l_unit_name, l_tag, l_value);
  if (l_tag < 1 || l_tag > 49) {
    out_printf("ERROR(ch_dispmon): tag should be between 1 and 49\n");
    return 0;
  }
  if (l_value != 0 && l_value != 1) {
    out_printf("ERROR(ch_dispmon): Use 0 to turn off the tag display or 1 to turn it on (%0d)\n",
           l_value);
    return 0;
  }
  if (!l_unit_name) {
    out_printf("ERROR(ch_dispmon): unit name is not readable\n");
    return 0;
  }
  if (strcmp(l_unit_name, "all") == 0) change_all_units(l_tag, l_value);
  else change_one_unit(l_unit_name, l_tag, l_value);
  return 0;
}

void scan_n_chdispmon(char *str) {
  char *l_pos = str;
  while (*l_pos) {
    if (*l_pos == ',') {
      ++l_pos;
      continue;
    }
    char *l_item = l_pos;
    char *l_comma = strchr(l_item, ',');
    l_pos = l_comma ? l_comma + 1 : l_item + strlen(l_item);
    if (l_comma) *l_comma = '\0';
    const char *l_name = nullptr;
    int l_level = 0;
    int l_value = 0;
    if (match_item(l_item, &l_name, &l_level, &l_value)) {
      ch_dispmon(l_name, l_level, l_value);
    } else {
      cDispmon(kDisp, kTagWarning, "Format incorrect in monitor spec \"%s\" - ignored", l_item);
    }
  }
}

int do_ch_dispmon() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->do_ch_dispmon();
  if (tf_nump() <= 2) {
    out_printf("ERROR(ch_dispmon): Usage: $ch_dispmon(unit, tag, value(1 = on, 0 = off))\n");
    return 0;
  }
  const char *l_text = arg_text_readable(1) ? tf_getcstringp(1) : nullptr;
  if (!l_text) {
    out_printf("ERROR(ch_dispmon): unit name is not readable\n");
    return 0;
  }
  // The simulator's text may not outlive the next TF call; the change may
  // build the unit table, which reads plusargs and prints notices.
  char *l_unit = mon_strdup(l_text);
  if (!l_unit) {
    out_printf("ERROR(%s):Not enough memory to copy unit name\n", modulename);
    return 0;
  }
  int l_tag = tf_getp(2);
  int l_value = tf_getp(3);
  int l_result = ch_dispmon(l_unit, l_tag, l_value);
  free(l_unit);
  return l_result;
}

int parse_ch_dispmon() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->parse_ch_dispmon();
  if (tf_nump() != 1) {
    out_printf("ERROR(parse_ch_dispmon): Usage: $parse_ch_dispmon(\"<unit>=<level>=<0/1>(,<unit>=<level>=<0/1>)*\"\n");
    return 0;
  }
  const char *l_text = arg_text_readable(1) ? tf_getcstringp(1) : nullptr;
  if (!l_text) {
    out_printf("ERROR(parse_ch_dispmon): monitor spec is not readable\n");
    return 0;
  }
  char *l_spec = copy_spec(l_text);
  if (!l_spec) return 0;
  scan_n_chdispmon(l_spec);
  free(l_spec);
  return 0;
}

void parse_dispmon_plusargs() {
  read_where_and_when_options();
  read_report_options();
  read_flush_option();
  check_plusarg_mistakes();
  read_limit_option("maxerror=", "maxerror", &ms.max_errors, 1,
                    "Can't find valid +maxerror arg, setting to 1");
  read_limit_option("maxwarning=", "maxwarning", &ms.max_warnings, 5,
                    "Can't find valid +maxwarning arg, setting to 5");
  if (plusarg("debug_all")) {
    cDispmon(kDisp, kTagStartupNotice, "Detected global debug mode request. Setting all units");
    ch_dispmon("all", 1, 1);
  }
  if (plusarg("info_all")) {
    cDispmon(kDisp, kTagStartupNotice, "Detected global info mode request. Setting all units");
    ch_dispmon("all", 20, 1);
  }
  if (const char *l_text = plusarg("mon+")) {
    if (char *l_spec = copy_spec(l_text)) {
      cDispmon(kDisp, kTagStartupNotice, "Scanned Monitors specification: %s", l_spec);
      scan_n_chdispmon(l_spec);
      free(l_spec);
    }
  }
  if (plusarg("quiet") && !plusarg("noquiet")) {
    cDispmon(kDisp, kTagStartupNotice, "Detected global quiet mode request.");
    ch_dispmon("all", 49, 1);
    ch_dispmon("all", 30, 0);
  }
  read_expect_option();
}
