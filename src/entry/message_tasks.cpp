// $dispmon and $writemon: the compile-time check and the run-time worker.
//
// Check reports are errors of the unit "disp" (tag 49): they are filtered,
// printed and counted like any other message. Arguments are read only up to
// tf_nump(): Icarus aborts on any argument access beyond the call's own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "core/alloc.h"
#include "core/args.h"
#include "core/callsite.h"
#include "core/check_report.h"
#include "core/format.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/messages.h"
#include "core/recorder.h"
#include "core/signature.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/units.h"
#include "core/usage.h"
#include "entry/entry.h"
#include "sinks/sinks.h"

namespace {

// Icarus aborts on any argument access of a call with no arguments, and it
// counts the arguments by walking them. A call without a call-site record
// therefore asks tf_nump before it reads its unit and tag only while that
// can matter: until the first call site is checked, and once a checked site
// has fewer than three arguments (it was reported then).
long g_short_sites = 0;
bool g_ask_nump = true;
// A text the worker reads from the record of its call site, or from the
// simulator and copied at once, before the next TF call can replace it;
// short copies stay on the stack.
class ArgText {
 public:
  // p_readable false: the argument cannot be read as text, and is not asked.
  ArgText(const char *p_kept, int p_arg, bool p_readable) {
    if (p_kept) {
      text_ = p_kept;
      return;
    }
    const char *l_read = p_readable ? tf_getcstringp(p_arg) : nullptr;
    read_ = l_read != nullptr;
    if (!l_read) return;
    copy_ = copy_text(buf_, sizeof buf_, l_read, strlen(l_read));
    text_ = copy_;
  }
  ~ArgText() {
    if (copy_) release_copy(copy_, buf_);
  }
  ArgText(const ArgText &) = delete;
  ArgText &operator=(const ArgText &) = delete;

  // The text; NULL when the simulator gave none, or its copy failed.
  const char *text() const { return text_; }
  // Whether the simulator gave no text at all.
  bool unreadable() const { return !text_ && !read_; }

 private:
  const char *text_ = nullptr;
  char *copy_ = nullptr;
  bool read_ = true;
  char buf_[128];
};

// Hands a suppressed message of the current call to the recorder, with its
// format copied first, as for a shown one.
void record_suppressed(const CallSite *p_site, int p_nump, const MessageRoute &p_route,
                       const char *p_unit, int p_tag, int p_add_newline) {
  if (!recorder_takes(p_tag)) return;
  int l_nump = p_nump >= 0 ? p_nump : tf_nump();
  ArgText l_format(p_site ? p_site->format : nullptr, 3,
                   g_look_at_formats == 0 || arg_text_readable(3));
  if (!l_format.text() && !l_format.unreadable()) return;
  recorder_keep_task(p_route.unit, p_unit, p_tag, l_format.text(), l_nump, 4, p_add_newline,
                     p_site ? p_site->values : nullptr);
}

// The call sites whose run-time format wanted more values than the call has,
// each reported once (by tf_getinstance(); unsorted, few).
const void **g_short_format_sites = nullptr;
size_t g_short_format_count = 0;
size_t g_short_format_room = 0;

void release_short_format_sites() {
  free(g_short_format_sites);
  g_short_format_sites = nullptr;
  g_short_format_count = g_short_format_room = 0;
}

// Whether the current call site's short format is reported now: false when
// it was before. A site that cannot be remembered (no memory) is reported on
// every call, never dropped silently.
bool first_short_format() {
  const void *l_key = tf_getinstance();
  for (size_t i = 0; i < g_short_format_count; ++i) {
    if (g_short_format_sites[i] == l_key) return false;
  }
  bool l_first = !g_short_format_sites;
  if (!mon_room_for_one(g_short_format_sites, g_short_format_count, g_short_format_room, 8)) {
    return true;
  }
  if (l_first) at_end_of_run(kEndRelease, release_short_format_sites);
  g_short_format_sites[g_short_format_count++] = l_key;
  return true;
}

// A format known only at run time (a string variable, a $sformatf result)
// wants more values than the call has: reported as the compile-time check
// reports a literal format, once per call site; the report is an error of
// the unit "disp", counted like any other.
void report_short_format(const char *p_format) {
  if (!first_short_format()) return;
  Report()
      .add("wrong number of parameters for format string \"")
      .add(p_format)
      .add("\"\nin instance ")
      .add_instance()
      .send("wrong number of values for the format");
}

int do_mon(int p_add_newline) {
  CallSite *l_site = callsite_current();
  int l_nump = -1;
  if (l_site && l_site->nump >= 0) {
    l_nump = l_site->nump;
    if (l_nump < 3) return 0;  // reported when it was checked
  } else if (g_ask_nump) {
    // A call with fewer than three arguments was reported when it was checked.
    l_nump = tf_nump();
    if (l_nump < 3) return 0;
  }
  // A unit that cannot be read as text (a real, a time function) is an
  // unreadable unit.
  ArgText l_unit(l_site ? l_site->unit : nullptr, 1,
                 g_look_at_units == 0 || arg_text_readable(1));
  int l_tag;
  if (l_site && l_site->tag == kSiteTagFixed) {
    l_tag = l_site->tag_value;
  } else if (l_site && l_site->tag == kSiteTagString) {
    return 0;  // reported when it was checked
  } else {
    l_tag = l_site && l_site->tag ? host_arg_int(l_site->tag)
            : g_look_at_tags != 0 ? arg_int(2)
                                  : tf_getp(2);
  }
  if (l_unit.unreadable()) {
    const char *l_name = current_instance_name();
    usage_line("unit not readable",
               "ERROR: failed to read first argument to $dispmon or $writemon, in 'do_mon()'. "
               "Hierarchy is '%s'",
               l_name ? l_name : "NULL");
    return 0;
  }
  if (!l_unit.text()) {
    out_printf("ERROR: strdup failed in 'do_mon()'\n");
    return 0;
  }
  const char *l_unit_name = l_unit.text();
  ensure_unit_table();
  if (l_tag < 0 || l_tag >= kNumTags) {
    const char *l_name = current_instance_name();
    usage_line("tag out of range",
               "ERROR: tag %d out of range 0 to 49 in $dispmon or $writemon. Hierarchy is '%s'",
               l_tag, l_name ? l_name : "NULL");
    return 0;
  }
  // A literal unit keeps its record in the call site's record.
  MessageRoute l_route =
      route_message(l_unit_name, l_tag, l_site);
  // An error may be the run's signature, which is made from the message's
  // format and values: a muted one is rendered for it too.
  bool l_renders = route_renders(l_route);
  bool l_signature = l_tag == kTagError && signature_open();
  if (!l_renders && !l_signature) {
    if (g_recorder_on) record_suppressed(l_site, l_nump, l_route, l_unit_name, l_tag, p_add_newline);
    drop_message(l_route, l_tag);
    return 0;
  }
  int l_input_parms = l_nump >= 0 ? l_nump : tf_nump();
  // The format is copied first: reading the values replaces the simulator's
  // text. An unreadable format renders as the empty format.
  ArgText l_format(l_site ? l_site->format : nullptr, 3,
                   g_look_at_formats == 0 || arg_text_readable(3));
  if (!l_format.text() && !l_format.unreadable()) {
    out_printf("ERROR: strdup failed in 'do_mon()'\n");
    if (!l_renders) drop_message(l_route, l_tag);
    return 0;
  }
  MessageText l_output;
  bool l_ran_out = false;
  SignatureValues l_values(l_signature);
  l_values.unit(l_unit_name);
  bool l_literal = l_site && l_site->format && l_format.text() == l_site->format;
  // A literal format renders from the pieces its site kept.
  bool l_rendered = l_literal && l_site->pieces
                        ? render_pieces_message(l_site->format, *l_site->pieces, l_input_parms, 4,
                                                l_output, l_site->values)
                        : render_message(l_format.text(), l_input_parms, 4, l_output, &l_ran_out,
                                         l_site ? l_site->values : nullptr);
  if (l_rendered) l_values.rendered(l_output.c_str(), l_literal);
  if (!l_renders) {
    if (g_recorder_on) record_suppressed(l_site, l_nump, l_route, l_unit_name, l_tag, p_add_newline);
    drop_message(l_route, l_tag);
    return 0;
  }
  if (l_rendered) {
    deliver_message(l_route, l_unit_name, l_tag, l_output.c_str(), p_add_newline, true);
  } else if (l_ran_out && !(l_site && l_site->format)) {
    // A literal format was reported by the compile-time check already.
    report_short_format(l_format.text());
  }
  return 0;
}

// The text of argument p_n when it is a literal string that no run-time call
// can change, else NULL. Icarus gives the result of a string function
// ($sformatf, a concatenation with a string variable) the type of a literal;
// before the simulation such a result is still empty, so an empty text is
// not kept: the empty literal is read on every call as well.
const char *constant_text(int p_n) {
  if (tf_typep(p_n) != tf_string) return nullptr;
  const char *l_text = tf_getcstringp(p_n);
  return l_text && *l_text ? l_text : nullptr;
}

// Fills the record of the call site being checked: its argument count, its
// instance's name, and the unit and format when they are literal strings.
void record_call_site(int p_nump) {
  CallSite *l_site = callsite_make();
  if (!l_site) return;
  l_site->nump = p_nump;
  if (tf_getinstance()) callsite_set_text(&l_site->instance, tf_mipname());
  if (p_nump < 3) return;
  callsite_set_text(&l_site->unit, constant_text(1));
  callsite_set_text(&l_site->format, constant_text(3));
  callsite_keep_parts(l_site, 4, p_nump);
  // A string tag was reported by the check. A constant tag is read once,
  // here; another bit-valued tag is read through the host's handle, which
  // costs less than the simulator's tf_getp (Icarus finds the argument anew
  // each time).
  if (arg_is_string(2)) {
    l_site->tag = kSiteTagString;
    return;
  }
  if (host_arg_constant_int(2, &l_site->tag_value)) {
    l_site->tag = kSiteTagFixed;
    return;
  }
  HostArgKind l_kind = host_arg_kind(2);
  if (l_kind == kArgOther || l_kind == kArgVariable) l_site->tag = host_arg_handle(2);
}

}  // namespace

size_t entry::monitor_nfmtargs(const char *fmt) noexcept {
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
          .send("invalid format spec");
    }
  }
  FmtArray_delete(l_pieces);
  return nargs;
}

namespace {

// Reports a string (a literal, a string parameter or variable) as the tag,
// argument p_n, of a call of p_task being checked: its bytes would be read
// as a number ("49" as 13369). True when it was reported.
bool report_string_tag(const char *p_task, int p_n) {
  if (!arg_is_string(p_n)) return false;
  const char *l_text = tf_getcstringp(p_n);
  Report l_report;
  l_report.add(p_task).add(" tag is a string");
  if (l_text && *l_text) l_report.add(" (\"").add(l_text).add("\")");
  l_report.add(", not a number\nin instance ").add_instance().send("tag a string");
  return true;
}

void check_site() {
  int nump = tf_nump();
  record_call_site(nump);
  if (nump <= 2) {
    ++g_short_sites;
    Report()
        .add("Usage: $dispmon(\"unit\", tag, \"printf-style-format\", modulename, reg-or-int, "
             "reg-or-int);\nin instance ")
        .add_instance()
        .send("$dispmon usage");
    return;
  }
  args_check_site(nump);
  // Parameters, string variables and string-valued function calls are strings
  // as literals are.
  if (!arg_is_string(1)) {
    Report()
        .add("dispmon unit name is not a string\nin instance ")
        .add_instance()
        .send("unit not a string");
    return;
  }
  if (report_string_tag("dispmon", 2)) return;
  if (!arg_is_string(3)) {
    Report()
        .add("dispmon format field is not a string\nin instance ")
        .add_instance()
        .send("format not a string");
    return;
  }
  const char *l_format = tf_getcstringp(3);
  // An empty text may be a format not known yet (a string variable, a
  // function call): its arguments are not counted.
  bool l_format_known = l_format && *l_format;
  size_t nargs = entry::monitor_nfmtargs(l_format);
  if (l_format_known && nargs + 3 != static_cast<size_t>(nump)) {
    Report()
        .add("wrong number of parameters for format string \"")
        .add_format_text()
        .add("\"\nin instance ")
        .add_instance()
        .send("wrong number of values for the format");
  }
}

}  // namespace

int entry::monitor_checktf() noexcept {
  check_site();
  g_ask_nump = g_short_sites != 0;
  return 0;
}

int entry::dispmon_enabled_checktf() noexcept {
  if (tf_nump() == 2) report_string_tag("dispmon_enabled", 2);
  return 0;
}

int entry::do_dispmon_mon() noexcept { return do_mon(1); }

int entry::do_writemon_mon() noexcept { return do_mon(0); }

int entry::do_dispmon_enabled() noexcept {
  int l_answer = 0;
  if (tf_nump() != 2) {
    TASK_USAGE("dispmon_enabled", "(unit, tag)");
  } else if (const char *l_text = arg_text_readable(1) ? tf_getcstringp(1) : nullptr) {
    // The first call may build the unit table, which reads plusargs: the
    // simulator's text does not last that long.
    if (char *l_unit = mon_strdup(l_text)) {
      l_answer = entry::cDispmonEnabled(l_unit, tf_getp(2));
      free(l_unit);
    } else {
      say_out_of_memory("to copy unit name");
    }
  } else {
    usage_line("unit not readable", "ERROR(dispmon_enabled): unit name is not readable");
  }
  tf_putp(0, l_answer);
  return 0;
}
