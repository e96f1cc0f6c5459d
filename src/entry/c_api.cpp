// The C API of messages: the direct calls, the question whether a message
// would be shown, and the exported renderer.
#include "core/expect.h"
#include "core/format.h"
#include "core/messages.h"
#include "core/scopes.h"
#include "core/startup.h"
#include "core/units.h"
#include "core/usage.h"
#include "core/waivers.h"
#include "entry/entry.h"
#include "sinks/sinks.h"

void entry::cDomon(int p_add_newline, const char *p_unit, int p_tag, const char *p_format,
                  va_list p_args) noexcept {
  ensure_unit_table();
  const char *l_call = p_add_newline ? "cDispmon" : "cWritemon";
  if (!p_unit) {
    usage_line("unit not readable", "ERROR(%s): unit name is not readable", l_call);
    return;
  }
  if (!p_format) {
    usage_line("format not readable", "ERROR(%s): format is not readable", l_call);
    return;
  }
  send_formatted(p_add_newline, p_unit, p_tag, p_format, p_args);
}

int entry::cDispmonEnabled(const char *p_unit, int p_tag) noexcept {
  // The table is built first, as for cDispmon, so the start-up notices come
  // out at the first call whatever its tag.
  ensure_unit_table();
  if (!p_unit) {
    usage_line("unit not readable", "ERROR(cDispmonEnabled): unit name is not readable");
    return 0;
  }
  if (!ms.unit_tbl) return 0;
  // A message that an expectation awaits must reach the task even while its
  // tag is off, so that it is taken from the list.
  // The scope rules answer for the caller's instance.
  UnitInfo *l_unit = unit_find(p_unit);
  int l_type = unit_mon_type(l_unit, p_tag);
  if (g_message_rules && l_unit) l_type = scope_mon_type(l_unit, p_tag, l_type);
  // A required count counts it, shown or not.
  return l_type != MON_TYPE_NONE || expect_open_for(l_unit, p_tag) ||
         (g_nrequired && require_counts(l_unit, p_tag));
}

char *entry::dispmon_parse(const char *p_fmt, int p_nump, int p_start, const char *) noexcept {
  if (!p_fmt) {
    usage_line("format not readable", "ERROR(dispmon_parse): format is not readable");
    return nullptr;
  }
  return render_pieces(p_fmt, p_nump, p_start);
}
