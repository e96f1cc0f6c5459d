// $dispmon_recorder, its C function, and the question whether a message is
// wanted (shown, expected or recorded) for code that formats its own text.
#include <cstring>

#include <veriuser.h>

#include "core/args.h"
#include "core/callsite.h"
#include "core/recorder.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/usage.h"
#include "entry/entry.h"
#include "sinks/sinks.h"

int entry::do_dispmon_recorder() noexcept {
  ensure_unit_table();
  const char *l_unit = tf_nump() >= 1 && arg_is_string(1) ? tf_getcstringp(1) : nullptr;
  if (!l_unit) {
    const char *l_name = current_instance_name();
    usage_line("$dispmon_recorder usage",
               "ERROR: $dispmon_recorder needs the name of a unit or \"all\". Hierarchy is '%s'",
               l_name ? l_name : "NULL");
    return 0;
  }
  // The simulator's text is copied before printing asks the simulator again.
  char l_buf[128];
  char *l_copy = copy_text(l_buf, sizeof l_buf, l_unit, strlen(l_unit));
  if (!l_copy) {
    out_printf("ERROR: strdup failed in '$dispmon_recorder'\n");
    return 0;
  }
  recorder_dump_unit(l_copy);
  release_copy(l_copy, l_buf);
  return 0;
}

int entry::dispmon_recorder(const char *p_unit) noexcept {
  ensure_unit_table();
  recorder_dump_unit(p_unit);
  return 0;
}

int entry::cDispmonWanted(const char *p_unit, int p_tag) noexcept {
  if (cDispmonEnabled(p_unit, p_tag)) return 1;
  return g_recorder_on && p_unit && recorder_takes(p_tag) ? 1 : 0;
}
