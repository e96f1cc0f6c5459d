// $ch_dispmon, $ch_dispmon_scope and $parse_ch_dispmon, and the C calls
// ch_dispmon and ch_dispmon_scope. Arguments are
// read only up to tf_nump(): Icarus aborts on any argument access beyond the
// call's own.
#include <cstdlib>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/args.h"
#include "core/enables.h"
#include "core/lifecycle.h"
#include "core/units.h"
#include "core/usage.h"
#include "entry/entry.h"
#include "sinks/sinks.h"

namespace {

// Whether the tag, argument p_n of a call of p_task, is a string, whose
// bytes would be read as a number ("5" as 53): then one line says so, and
// it is a usage error.
bool string_tag(const char *p_task, int p_n) {
  if (!arg_is_string(p_n)) return false;
  const char *l_text = tf_getcstringp(p_n);
  usage_line("tag a string",
             "ERROR(%s): tag is a string (\"%s\"), not a number", p_task, l_text ? l_text : "");
  return true;
}

}  // namespace

int entry::ch_dispmon(const char *p_unit, int p_tag, int p_value) noexcept {
  return change_enables(p_unit, p_tag, p_value);
}

int entry::do_ch_dispmon() noexcept {
  if (tf_nump() <= 2) {
    TASK_USAGE("ch_dispmon", "(unit, tag, value(1 = on, 0 = off))");
    return 0;
  }
  if (string_tag("ch_dispmon", 2)) return 0;
  const char *l_text = arg_text_readable(1) ? tf_getcstringp(1) : nullptr;
  if (!l_text) {
    usage_line("unit not readable", "ERROR(ch_dispmon): unit name is not readable");
    return 0;
  }
  // The simulator's text may not outlive the next TF call; the change may
  // build the unit table, which reads plusargs and prints notices.
  char *l_unit = mon_strdup(l_text);
  if (!l_unit) {
    say_out_of_memory("to copy unit name");
    return 0;
  }
  int l_tag = arg_int(2);
  int l_value = arg_int(3);
  int l_result = change_enables(l_unit, l_tag, l_value);
  free(l_unit);
  return l_result;
}

int entry::ch_dispmon_scope(const char *p_pattern, const char *p_unit, int p_tag,
                            int p_value) noexcept {
  return change_enables_in_scope(p_pattern, p_unit, p_tag, p_value);
}

int entry::do_ch_dispmon_scope() noexcept {
  if (tf_nump() != 4) {
    TASK_USAGE("ch_dispmon_scope", "(scope pattern, unit, tag, value(1 = on, 0 = off))");
    return 0;
  }
  if (string_tag("ch_dispmon_scope", 3)) return 0;
  const char *l_read = arg_text_readable(1) ? tf_getcstringp(1) : nullptr;
  char *l_pattern = l_read ? mon_strdup(l_read) : nullptr;
  l_read = l_pattern && arg_text_readable(2) ? tf_getcstringp(2) : nullptr;
  char *l_unit = l_read ? mon_strdup(l_read) : nullptr;
  if (!l_pattern || !l_unit) {
    usage_line("scope rule not valid",
               "ERROR(ch_dispmon_scope): %s is not readable",
               l_pattern ? "unit name" : "scope pattern");
  } else {
    change_enables_in_scope(l_pattern, l_unit, tf_getp(3), tf_getp(4));
  }
  free(l_pattern);
  free(l_unit);
  return 0;
}

int entry::parse_ch_dispmon() noexcept {
  if (tf_nump() != 1) {
    TASK_USAGE("parse_ch_dispmon", "(\"<unit>=<level>=<0/1>(,<unit>=<level>=<0/1>)*\"");
    return 0;
  }
  const char *l_text = arg_text_readable(1) ? tf_getcstringp(1) : nullptr;
  if (!l_text) {
    usage_line("monitor spec not readable",
               "ERROR(parse_ch_dispmon): monitor spec is not readable");
    return 0;
  }
  char *l_spec = copy_spec(l_text);
  if (!l_spec) return 0;
  scan_n_chdispmon(l_spec, "$parse_ch_dispmon");
  free(l_spec);
  return 0;
}
