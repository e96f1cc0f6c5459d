// Unit enable control.
//
// Re-entrancy: a change that builds the unit table runs the start-up options
// pass inside it (init_unit_tbl), and that pass calls change_enables and
// scan_n_chdispmon again. Each scan keeps its own position in its own
// private copy of the monitor spec.
#include "core/enables.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/numbers.h"
#include "core/scopes.h"
#include "core/startup.h"
#include "core/units.h"
#include "core/usage.h"
#include "sinks/sinks.h"

namespace {

constexpr size_t kMaxUnitName = 35;

// A tag that a change of enables writes loses its limit mark, or takes the
// mark of the default unit when it takes the default unit's enable.
void set_limit_mark(UnitInfo *p_unit, int p_tag, uint8_t p_mark) {
  if (p_tag >= kTagWarning) p_unit->enables->off_by_limit[p_tag - kTagWarning] = p_mark;
}

void change_all_units(int l_tag, int l_value) {
  uint8_t *l_default = ms.default_unit.enables->enable;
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
    notice(0, "All units added to monitor list");
  }
  UnitInfo **l_units = units_sorted();
  if (!l_units) return;  // reported by the table; only the default unit changed
  for (UnitInfo **u = l_units; *u; ++u) {
    if (!(*u)->configured) continue;  // it follows the default unit
    if (l_value == 1) {
      for (int i = 1; i < kNumTags; ++i) (*u)->enables->enable[i] = i < l_tag ? l_default[i] : 1;
      for (int i = kTagWarning; i < kNumTags; ++i) {
        set_limit_mark(*u, i, i < l_tag ? ms.default_unit.enables->off_by_limit[i - kTagWarning] : 0);
      }
    } else {
      (*u)->enables->enable[l_tag] = 0;
      set_limit_mark(*u, l_tag, 0);
    }
  }
  if (l_value == 1) notice(0, "All Units, tags >= %d value changed to %d", l_tag, l_value);
  free(l_units);
}

void change_one_unit(const char *l_unit_name, int l_tag, int l_value) {
  if (!ms.unit_tbl) init_unit_tbl();
  UnitInfo *l_unit = unit_configure(l_unit_name);
  if (!l_unit) return;  // the table could not take the unit (reported): nothing changes
  if (l_value == 1) {
    for (int i = 1; i < kNumTags; ++i) l_unit->enables->enable[i] = i < l_tag ? 0 : 1;
    for (int i = kTagWarning; i < kNumTags; ++i) set_limit_mark(l_unit, i, 0);
  } else {
    l_unit->enables->enable[l_tag] = 0;
    set_limit_mark(l_unit, l_tag, 0);
  }
  notice(kTagNotice, "Unit \"%s\" tag >= %d value changed to %d", l_unit_name, l_tag, l_value);
}

bool is_unit_char(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'; }

// Matches one item: unit name, "=", level, "=", value. Text after the value
// is ignored. The name is cut in place inside the item.
bool match_item(char *p_item, const char **p_name, int *p_level, int *p_value) {
  size_t l_len = 0;
  while (is_unit_char(p_item[l_len])) ++l_len;
  if (l_len == 0 || l_len > kMaxUnitName || p_item[l_len] != '=') return false;
  const char *l_pos = p_item + l_len + 1;
  int l_level = 0;
  int l_value = 0;
  DecimalText l_read = read_decimal(l_pos, true);
  if (!l_read.ok || *l_read.end != '=') return false;
  l_level = decimal_as_int(l_read);
  l_read = read_decimal(l_read.end + 1, true);
  if (!l_read.ok) return false;
  l_value = decimal_as_int(l_read);
  p_item[l_len] = '\0';
  *p_name = p_item;
  *p_level = l_level;
  *p_value = l_value;
  return true;
}

}  // namespace

// A private copy of a monitor spec, so that the scan never writes into text
// that belongs to the simulator. NULL after a reported failure.
char *copy_spec(const char *p_spec) {
  char *l_copy = mon_strdup(p_spec);
  if (!l_copy) say_out_of_memory("to copy monitor spec");
  return l_copy;
}

namespace {

// Whether a change of l_unit_name's tag l_tag to l_value may be made;
// otherwise one line, under p_who, says why not.
bool change_valid(const char *p_who, const char *l_unit_name, int l_tag, int l_value) {
  if (l_tag < 1 || l_tag > 49) {
    usage_line("tag out of range", "ERROR(%s): tag should be between 1 and 49", p_who);
    return false;
  }
  if (l_value != 0 && l_value != 1) {
    usage_line("enable value not 0 or 1",
               "ERROR(%s): Use 0 to turn off the tag display or 1 to turn it on (%0d)",
               p_who, l_value);
    return false;
  }
  if (!l_unit_name) {
    usage_line("unit not readable", "ERROR(%s): unit name is not readable", p_who);
    return false;
  }
  return true;
}

}  // namespace

int change_enables(const char *l_unit_name, int l_tag, int l_value) {
  if (!change_valid("ch_dispmon", l_unit_name, l_tag, l_value)) return 0;
  filter_changed();
  if (strcmp(l_unit_name, "all") == 0) change_all_units(l_tag, l_value);
  else change_one_unit(l_unit_name, l_tag, l_value);
  return 0;
}

int change_enables_in_scope(const char *p_pattern, const char *l_unit_name, int l_tag,
                            int l_value) {
  if (!p_pattern || !*p_pattern) {
    usage_line("scope rule not valid",
               "ERROR(ch_dispmon_scope): scope pattern is empty or not readable");
    return 0;
  }
  if (!change_valid("ch_dispmon_scope", l_unit_name, l_tag, l_value)) return 0;
  if (!ms.unit_tbl) init_unit_tbl();
  if (!ms.unit_tbl || !scope_rule_add(p_pattern, l_unit_name, l_tag, l_value)) return 0;
  if (strcmp(l_unit_name, "all") == 0) {
    notice(kTagNotice, "All Units, tags >= %d value changed to %d in scope \"%s\"", l_tag,
           l_value, p_pattern);
  } else {
    notice(kTagNotice, "Unit \"%s\" tag >= %d value changed to %d in scope \"%s\"",
           l_unit_name, l_tag, l_value, p_pattern);
  }
  return 0;
}

namespace {

// Whether the unit name of an item that failed the grammar is what failed it:
// a character other than a lower-case letter, a digit or '_', or a name
// longer than a unit name may be.
bool bad_unit_name(const char *p_item) {
  size_t l_len = strcspn(p_item, "=");
  if (l_len > kMaxUnitName) return true;
  for (size_t i = 0; i < l_len; ++i) {
    if (!is_unit_char(p_item[i])) return true;
  }
  return false;
}

}  // namespace

void scan_n_chdispmon(char *str, const char *p_origin) {
  scan_spec_in_scope(str, nullptr, p_origin);
}

void scan_spec_in_scope(char *str, const char *p_pattern, const char *p_origin) {
  static bool l_name_rule_told = false;
  bool l_command_line = p_origin[0] == '+';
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
    // The item as written, for its usage errors: matching it cuts its name.
    char l_source[160];
    snprintf(l_source, sizeof l_source, "item \"%.64s%s\" of %s", l_item,
             strlen(l_item) > 64 ? "..." : "", p_origin);
    UsageSource l_from(l_source);
    const char *l_name = nullptr;
    int l_level = 0;
    int l_value = 0;
    if (!match_item(l_item, &l_name, &l_level, &l_value)) {
      // The item's warning is a message: the first need of the unit table,
      // when nothing has built it yet.
      ensure_unit_table();
      own_report(kTagWarning, "monitor spec item not read",
                 "Format incorrect in monitor spec \"%s\" - ignored", l_item);
      if (l_command_line && !l_name_rule_told && bad_unit_name(l_item)) {
        l_name_rule_told = true;
        notice(kTagNotice,
               "Unit names in a +mon+ spec are lower-case letters, digits and _ (at most %d): "
               "use $ch_dispmon for other names",
               static_cast<int>(kMaxUnitName));
      }
    } else if (p_pattern) {
      change_enables_in_scope(p_pattern, l_name, l_level, l_value);
    } else {
      change_enables(l_name, l_level, l_value);
    }
  }
}
