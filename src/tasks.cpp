// $dispmon and $writemon: the compile-time check and the run-time worker.
//
// Check reports are errors of the unit "disp" (tag 49): they are filtered,
// printed and counted like any other message. Arguments are read only up to
// tf_nump(): Icarus aborts on any argument access beyond the call's own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "alloc.h"
#include "args.h"
#include "check_report.h"
#include "copies.h"
#include "expect.h"
#include "format.h"
#include "host_services.h"
#include "output.h"
#include "sinks.h"
#include "text.h"
#include "units.h"
#include "where.h"

namespace {

// Call sites the compile-time check has seen, and those among them with fewer
// than three arguments. Icarus aborts on any argument access of a call with
// none, and it counts the arguments by walking them, so a call asks tf_nump
// before reading its unit and tag only while a short site exists (or no site
// was checked): a suppressed message then costs what reading its two
// arguments costs.
long g_checked_sites = 0;
long g_short_sites = 0;
// Whether a call takes the careful road: no site was checked yet, a short
// site exists, or a site has an argument that needs a look before it is read
// (args.h). One test keeps the road of a suppressed message short otherwise.
bool g_careful = true;

void update_careful() { g_careful = g_short_sites != 0 || g_sites_to_look_at != 0; }

// Prints the message of the current $dispmon or $writemon call, which has a
// call location. Kept out of line: the suppressed path of do_mon pays nothing
// for it.
__attribute__((noinline)) void print_task_message(const char *p_unit, int p_tag,
                                                  const char *p_output, int p_mon_type,
                                                  int p_add_newline, bool p_expected) {
  CallSiteScope l_site;
  print_tagged_line("", p_unit, p_tag, p_output, p_mon_type, p_add_newline, p_expected);
}

int do_mon(int p_add_newline) {
  int l_nump = -1;
  const char *unit_name_arg = nullptr;
  if (g_careful) {
    if (g_checked_sites == 0 || g_short_sites != 0) {
      // A call with fewer than three arguments was reported when it was checked.
      l_nump = tf_nump();
      if (l_nump < 3) return 0;
    }
    // A unit that cannot be read as text (a real, a time function) is an
    // unreadable unit.
    if (g_sites_to_look_at == 0 || arg_text_readable(1)) unit_name_arg = tf_getcstringp(1);
  } else {
    unit_name_arg = tf_getcstringp(1);
  }
  // The unit name is copied before the next TF call can replace its text; a
  // short one stays on the stack.
  char l_unit_buf[64];
  char *l_unit = unit_name_arg
                     ? copy_text(l_unit_buf, sizeof l_unit_buf, unit_name_arg, strlen(unit_name_arg))
                     : nullptr;
  int l_tag = tf_getp(2);
  if (!unit_name_arg) {
    const char *l_name = current_instance_name();
    out_printf("ERROR: failed to read first argument to $dispmon or $writemon, in 'do_mon()'. "
           "Hierarchy is '%s'\n",
           l_name ? l_name : "NULL");
    return 0;
  }
  if (!l_unit) {
    out_printf("ERROR: strdup failed in 'do_mon()'\n");
    return 0;
  }
  if (!ms.unit_tbl) init_unit_tbl();
  int l_mon_type = MON_TYPE_NONE;
  bool l_expecting = false;
  if (l_tag < 0 || l_tag >= kNumTags) {
    const char *l_name = current_instance_name();
    out_printf("ERROR: tag %d out of range 0 to 49 in $dispmon or $writemon. Hierarchy is '%s'\n",
           l_tag, l_name ? l_name : "NULL");
  } else {
    l_mon_type = mon_type_for(l_unit, l_tag);
    // An expected message is rendered and taken from the list even when its
    // tag is off: the expectation decides, not the enable.
    l_expecting = expect_open_for(l_unit, l_tag);
  }
  if (l_mon_type != MON_TYPE_NONE || l_expecting) {
    int l_input_parms = l_nump >= 0 ? l_nump : tf_nump();
    // An unreadable format renders as the empty format.
    const char *l_format =
        g_sites_to_look_at != 0 && !arg_text_readable(3) ? nullptr : tf_getcstringp(3);
    char *l_output = dispmon_parse(l_format, l_input_parms, 4, l_unit);
    if (l_output) {
      bool l_expected = l_expecting && expect_take(l_unit, l_tag, l_output);
      if (l_mon_type != MON_TYPE_NONE) {
        print_task_message(l_unit, l_tag, l_output, l_mon_type, p_add_newline, l_expected);
      } else if (!l_expected) {
        count_dropped(l_unit, l_tag);
      }
      free(l_output);
    }
  } else if (l_tag >= kTagWarning && l_tag < kNumTags) {
    count_dropped(l_unit, l_tag);
  }
  release_copy(l_unit, l_unit_buf);
  return 0;
}

}  // namespace

size_t monitor_nfmtargs(const char *fmt) noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->nfmtargs(fmt);
  FmtArray *l_pieces = parse_fmt(fmt);
  if (!l_pieces) return 0;
  size_t nargs = 0;
  for (size_t i = 0; i < l_pieces->used; ++i) {
    const FmtInfo *fi = l_pieces->f[i];
    if (!fi->text && !strchr(no_nparam, fi->cvt_spec)) ++nargs;
    if (fi->failed) {
      Report()
          .add("invalid format spec: \"")
          .add(fi->text)
          .add("\" in format string \"")
          .add_format_text()
          .add("\"\nin instance ")
          .add_instance()
          .send();
    }
  }
  FmtArray_delete(l_pieces);
  return nargs;
}

namespace {

void check_site() {
  int nump = tf_nump();
  ++g_checked_sites;
  if (nump <= 2) {
    ++g_short_sites;
    Report()
        .add("Usage: $dispmon(\"unit\", tag, \"printf-style-format\", modulename, reg-or-int, "
             "reg-or-int);\nin instance ")
        .add_instance()
        .send();
    return;
  }
  args_check_site(nump);
  // Parameters, string variables and string-valued function calls are strings
  // as literals are.
  if (!arg_is_string(1)) {
    Report().add("dispmon unit name is not a string\nin instance ").add_instance().send();
    return;
  }
  if (!arg_is_string(3)) {
    Report().add("dispmon format field is not a string\nin instance ").add_instance().send();
    return;
  }
  const char *l_format = tf_getcstringp(3);
  // An empty text may be a format not known yet (a string variable, a
  // function call): its arguments are not counted.
  bool l_format_known = l_format && *l_format;
  size_t nargs = monitor_nfmtargs(l_format);
  if (l_format_known && nargs + 3 != static_cast<size_t>(nump)) {
    Report()
        .add("wrong number of parameters for format string \"")
        .add_format_text()
        .add("\"\nin instance ")
        .add_instance()
        .send();
  }
}

}  // namespace

int monitor_checktf() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->checktf();
  check_site();
  update_careful();
  return 0;
}

int do_dispmon_mon() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->dispmon();
  return do_mon(1);
}

int do_writemon_mon() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->writemon();
  return do_mon(0);
}
