#include "core/messages.h"

#include <cstdio>
#include <cstdlib>

#include "core/alloc.h"
#include "core/callsite.h"
#include "core/expect.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/limits.h"
#include "core/line_writer.h"
#include "core/origin.h"
#include "core/recorder.h"
#include "core/scopes.h"
#include "core/signature.h"
#include "core/stats.h"
#include "core/text.h"
#include "core/usage.h"
#include "core/waivers.h"
#include "core/where.h"
#include "sinks/sinks.h"

namespace {

void (*g_after_end)() = nullptr;  // messages_after_end

// The road under scope rules, waivers or required counts: the unit gets a
// record, its message is noted, and the rules have their say.
void route_by_rules(MessageRoute &p_route, const char *p_unit, int p_tag,
                    const CallSite *p_site) {
  if (!p_route.unit) p_route.unit = unit_record(p_unit);
  if (!p_route.unit) {
    // The unit's enables decide alone; said once.
    static bool s_said = false;
    if (!s_said) {
      s_said = true;
      say_out_of_memory(
          "for a unit record: scope rules, waivers and required counts miss messages of unit %s",
          p_unit);
    }
    return;
  }
  p_route.unit->spoke = true;
  require_note(p_route.unit, p_tag);
  if (!scope_kept_answer(p_site, p_route.unit, p_tag, &p_route.type)) {
    p_route.type = scope_mon_type(p_route.unit, p_tag, p_route.type, p_site);
  }
  if (p_tag >= kTagWarning && !p_route.expecting) {
    p_route.expecting = waiver_exists_for(p_route.unit, p_tag);
  }
}

}  // namespace

MessageRoute route_message(const char *p_unit, int p_tag, CallSite *p_site) {
  MessageRoute l_route{};
  UnitRef *l_kept = p_site && p_site->unit ? &p_site->unit_ref : nullptr;
  // With rows for the report every unit gets a record to count in.
  bool l_rows = stats_units_kept();
  if (l_kept) {
    l_route.unit = unit_kept(l_kept, p_unit, l_rows);
  } else {
    l_route.unit = l_rows ? unit_record(p_unit) : unit_find(p_unit);
  }
  if (l_rows && !l_route.unit && ms.unit_tbl) stats_row_missing();
  l_route.type = unit_mon_type(l_route.unit, p_tag);
  // An expected message is rendered and taken from the list even when its
  // tag is off: the expectation decides, not the enable.
  l_route.expecting = expect_open_for(l_route.unit, p_tag);
  if (g_message_rules) route_by_rules(l_route, p_unit, p_tag, p_site);
  return l_route;
}

namespace {

// A warning or an error whose tag is off: counted as dropped; a muted error
// is a failing event.
void count_muted(const MessageRoute &p_route, int p_tag) {
  count_dropped(p_route.unit, p_tag);
  if (p_tag == kTagError && signature_open()) {
    int l_line = 0;
    const MessageOrigin *l_origin = message_origin();
    const char *l_file = l_origin ? l_origin->file : host_call_file(&l_line);
    if (l_origin) l_line = l_origin->line;
    signature_note("MUTED", p_route.unit ? p_route.unit->unit : nullptr, l_file, l_line, nullptr);
  }
}

}  // namespace

void drop_message(const MessageRoute &p_route, int p_tag) {
  if (!counted_apart()) count_muted(p_route, p_tag);
}

void deliver_message(const MessageRoute &p_route, const char *p_unit, int p_tag,
                     const char *p_text, int p_add_newline, bool p_from_task) {
  // An open expectation is served first; a waiver takes what none takes.
  int l_mark = p_route.expecting && expect_take(p_route.unit, p_tag, p_text) ? kMarkExpected
                                                                                : kMarkNone;
  if (p_route.expecting && l_mark == kMarkNone && g_message_rules &&
      waiver_take(p_route.unit, p_tag, p_text)) {
    l_mark = kMarkWaived;
  }
  if (p_route.type == MON_TYPE_NONE) {
    if (l_mark == kMarkNone && !counted_apart()) count_muted(p_route, p_tag);
    return;
  }
  if (g_recorder_on && p_route.type == MON_TYPE_ERROR) recorder_before_error(p_route.unit);
  if (p_from_task) {
    TaskMessageScope l_site;
    print_tagged_line(p_route.unit, p_unit, p_tag, p_text, p_route.type, p_add_newline,
                      l_mark);
  } else {
    print_tagged_line(p_route.unit, p_unit, p_tag, p_text, p_route.type, p_add_newline,
                      l_mark);
  }
  // An expected, waived or apart-counted message reaches no limit.
  if (l_mark != kMarkNone || counted_apart()) return;
  warningCheck();
  errorCheck();
}

namespace {

// Whether a message of p_tag may become the run's signature, which is made
// from the format and its values.
bool signature_wanted(int p_tag, const char *p_fmt) {
  return p_tag == kTagError && p_fmt && signature_open();
}

}  // namespace

void send_formatted(int p_add_newline, const char *p_unit, int p_tag, const char *p_fmt,
                    va_list p_args) {
  if (p_tag < 0 || p_tag >= kNumTags) {
    usage_line("tag out of range", "ERROR(cDispmon): tag should be between 0 and 49");
    return;
  }
  MessageRoute l_route = route_message(p_unit, p_tag);
  char l_stack[256];
  if (!route_renders(l_route)) {
    // The monitor's own notices are not recorded.
    if (g_recorder_on && p_unit != kDispUnit) {
      va_list l_kept;
      va_copy(l_kept, p_args);
      recorder_keep_formatted(l_route.unit, p_unit, p_tag, p_add_newline, p_fmt, l_kept);
      va_end(l_kept);
    }
    // A muted error that becomes the run's signature gives it its text.
    bool l_signature = signature_wanted(p_tag, p_fmt);
    char *l_text = l_signature ? format_text(l_stack, sizeof l_stack, p_fmt, p_args) : nullptr;
    SignatureValues l_values(l_text != nullptr);
    l_values.unit(p_unit);
    if (l_text) l_values.rendered_printf(l_text, p_fmt, p_args);
    drop_message(l_route, p_tag);
    if (l_text) release_copy(l_text, l_stack);
    if (p_tag >= kTagWarning && g_after_end) g_after_end();
    return;
  }
  char *l_text = format_text(l_stack, sizeof l_stack, p_fmt, p_args);
  if (!l_text) {
    out_printf("ERROR(cDispmon): could not render message\n");
    return;
  }
  bool l_signature = signature_wanted(p_tag, p_fmt);
  SignatureValues l_values(l_signature);
  l_values.unit(p_unit);
  if (l_signature) l_values.rendered_printf(l_text, p_fmt, p_args);
  deliver_message(l_route, p_unit, p_tag, l_text, p_add_newline, false);
  release_copy(l_text, l_stack);
  if (g_after_end) g_after_end();
}

void messages_after_end(void (*p_fn)()) { g_after_end = p_fn; }

void notice(int p_tag, const char *p_fmt, ...) {
  va_list l_args;
  va_start(l_args, p_fmt);
  send_formatted(1, kDispUnit, p_tag, p_fmt, l_args);
  va_end(l_args);
}

void own_report(int p_tag, const char *p_kind, const char *p_fmt, ...) {
  va_list l_args;
  va_start(l_args, p_fmt);
  count_usage_error(p_kind);
  if (usage_apart()) {
    CountedApart l_apart;
    send_formatted(1, kDispUnit, p_tag, p_fmt, l_args);
  } else {
    int32_t l_before = p_tag == kTagError ? ms.global_errors : ms.global_warnings;
    send_formatted(1, kDispUnit, p_tag, p_fmt, l_args);
    int32_t l_after = p_tag == kTagError ? ms.global_errors : ms.global_warnings;
    int32_t l_limit = p_tag == kTagError ? ms.max_errors : ms.max_warnings;
    // Once in a run, the report that reached a limit says how to keep the
    // monitor's own reports apart from the testbench's.
    static bool s_hinted = false;
    if (!s_hinted && l_before < l_limit && l_after >= l_limit) {
      s_hinted = true;
      notice(kTagNotice,
             "The monitor's own warnings and errors count toward +maxerror and +maxwarning; "
             "+mon_usage_apart counts them as usage errors only");
    }
  }
  va_end(l_args);
}
