// Tagged line output.
//
// A message goes out whole: the line writer builds its tag string once and
// hands it to the sinks, each of which assembles its bytes and writes them
// with one write, so nothing else can come between its pieces.
#include "core/line_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/callsite.h"
#include "core/flush.h"
#include "core/host.h"
#include "core/lifecycle.h"
#include "core/numbers.h"
#include "core/origin.h"
#include "core/signature.h"
#include "core/stats.h"
#include "core/text.h"
#include "core/time_text.h"
#include "core/where.h"
#include "sinks/sinks.h"

namespace {

// Prefix formats, indexed by message type. Placeholders: time, unit,
// instance text.
const char *const l_tag_gen[] = {
    "%s%s%s",                  // MON_TYPE_NONE, never printed
    "%s: WARNING: %s[%s]: ",   // MON_TYPE_WARNING
    "%s: ERROR: %s[%s]: ",     // MON_TYPE_ERROR
    "%s: %s[%s]: ",            // MON_TYPE_PLAIN
    "%s: INFO: %s[%s]: ",      // MON_TYPE_INFO
    "%s: DBG: %s[%s]: ",       // MON_TYPE_DBG
};

// Prefix formats of expected warnings and errors, which stay apart from the
// real ones in a log search for ": WARNING: " or ": ERROR: ".
const char l_expected_warning_tag[] = "%s: WARNING (expected): %s[%s]: ";
const char l_expected_error_tag[] = "%s: ERROR (expected): %s[%s]: ";
// Those of waived ones, known failures that do not count.
const char l_waived_warning_tag[] = "%s: WARNING (waived): %s[%s]: ";
const char l_waived_error_tag[] = "%s: ERROR (waived): %s[%s]: ";

// Prefix formats of recorded messages, indexed by message type: tags 1 to 47
// only, so never a warning or an error.
const char *const l_recorded_tag[] = {
    "%s%s%s",                          // MON_TYPE_NONE, never printed
    "%s: WARNING (recorded): %s[%s]: ",
    "%s: ERROR (recorded): %s[%s]: ",
    "%s: (recorded): %s[%s]: ",        // MON_TYPE_PLAIN
    "%s: INFO (recorded): %s[%s]: ",   // MON_TYPE_INFO
    "%s: DBG (recorded): %s[%s]: ",    // MON_TYPE_DBG
};

// The live CountedApart scopes.
int g_apart = 0;

// Writes p_format into out with each "%s" replaced by the next of args; out
// has room for the result.
void fill_tag(char *out, const char *p_format, const char *const *args) {
  for (const char *f = p_format; *f; ++f) {
    if (f[0] == '%' && f[1] == 's') {
      size_t l = strlen(*args);
      memcpy(out, *args++, l);
      out += l;
      ++f;
    } else {
      *out++ = *f;
    }
  }
  *out = '\0';
}

// Builds the tag string of p_msg, whose unit, tag, text, type, form, marks,
// instance, time and location are set, counts the message (unless it is a
// recorded one) and hands it to the sinks under the line state.
void write_line(PrintedMessage &p_msg, UnitInfo *p_record) {
  char l_time_buf[kTimeTextSize];
  const char *l_time = tag_time_text_at(l_time_buf, p_msg.time_ticks);
  const char *l_format = l_tag_gen[p_msg.type];
  if (p_msg.expected) {
    l_format = p_msg.type == MON_TYPE_ERROR ? l_expected_error_tag : l_expected_warning_tag;
  } else if (p_msg.waived) {
    l_format = p_msg.type == MON_TYPE_ERROR ? l_waived_error_tag : l_waived_warning_tag;
  }
  if (p_msg.recorded) l_format = l_recorded_tag[p_msg.type];
  // The call's location, for +mon_where (a task's message ends its tag
  // string with "FILE:LINE: ") and for the JSON record.
  const char *l_file = p_msg.file;
  bool l_where = where_in_tag_string();
  char l_line_text[kU64TextSize + 4] = "";
  size_t l_where_len = 0;
  if (l_file && l_where) {
    l_line_text[0] = ':';
    size_t l_digits = write_u64(l_line_text + 1, static_cast<uint64_t>(p_msg.line));
    memcpy(l_line_text + 1 + l_digits, ": ", 3);
    l_where_len = strlen(l_file) + 1 + l_digits + 2;
  }
  // Three "%s" placeholders are replaced by the texts; the rest is copied.
  size_t l_modlen = strlen(p_msg.instance);
  size_t l_taglen =
      strlen(l_format) - 6 + strlen(l_time) + strlen(p_msg.unit) + l_modlen + l_where_len;
  char l_tag_buf[256];
  char *l_tag_string =
      l_taglen < sizeof l_tag_buf ? l_tag_buf : static_cast<char *>(mon_malloc(l_taglen + 1));
  if (!l_tag_string) {
    out_printf("ERROR(%s): Can not generate tag for output\n", modulename);
    end_run_on_fault();
    return;
  }
  const char *l_args[] = {l_time, p_msg.unit, p_msg.instance};
  fill_tag(l_tag_string, l_format, l_args);
  if (l_where_len) {
    char *l_end = l_tag_string + l_taglen - l_where_len;
    memcpy(l_end, l_file, strlen(l_file));
    strcpy(l_end + strlen(l_file), l_line_text);
  }
  p_msg.tag_string = l_tag_string;
  p_msg.tag_len = l_taglen;
  p_msg.text_len = strlen(p_msg.text);
  p_msg.time_text = l_time;

  // An expected or waived message is not counted; one of the monitor's own
  // reports counted apart is in the statistics only; a recorded one nowhere.
  if (!p_msg.recorded && !p_msg.expected && !p_msg.waived) {
    stats_shown(p_record, p_msg.type);
    if (g_apart == 0 && p_msg.type == MON_TYPE_WARNING) ms.global_warnings++;
    if (g_apart == 0 && p_msg.type == MON_TYPE_ERROR) {
      ms.global_errors++;
      if (signature_open()) {
        int l_site_line = p_msg.line;
        const char *l_site = l_file ? l_file : message_location(&l_site_line);
        signature_note("ERROR", p_msg.unit, l_site, l_site_line, p_msg.text);
      }
      signature_line(l_tag_string, p_msg.text);
    }
  }

  flush_before_message();
  // The message is complete here: every sink is handed it from this one
  // point, once per printed message, and lays it out under the line state.
  p_msg.at_line_start = ms.newLine != 0;
  sinks_message(p_msg);
  ms.newLine = message_ends_line(p_msg) ? 1 : 0;
  flush_after_message();

  release_copy(l_tag_string, l_tag_buf);
}

// The instance text shown in the brackets: the full name without its top
// module.
const char *shown_instance(const char *p_name) {
  if (!p_name) p_name = kNoInstance;
  const char *l_dot = strchr(p_name, '.');
  return l_dot ? l_dot + 1 : p_name;
}

}  // namespace

void print_tagged_line(UnitInfo *p_record, const char *p_unit, int p_tag, const char *p_output,
                       int p_mon_type, int p_add_newline, int p_mark) {
  // An instance given with the message is shown whole.
  const MessageOrigin *l_origin = message_origin();
  const char *l_inst = l_origin && l_origin->instance ? l_origin->instance
                                                      : shown_instance(current_instance_name());
  // The instance name belongs to the simulator: copied before the time is
  // asked for. Short texts stay on the stack.
  char l_mod_buf[128];
  char *l_modname = copy_text(l_mod_buf, sizeof l_mod_buf, l_inst, strlen(l_inst));
  if (!l_modname) {
    out_printf("ERROR(%s): Can not generate tag for output\n", modulename);
    end_run_on_fault();
    return;
  }
  PrintedMessage l_msg{};
  l_msg.unit = p_unit;
  l_msg.tag = p_tag;
  l_msg.text = p_output;
  l_msg.type = p_mon_type;
  l_msg.add_newline = p_add_newline;
  l_msg.expected = p_mark == kMarkExpected;
  l_msg.waived = p_mark == kMarkWaived;
  l_msg.instance = l_modname;
  l_msg.time_ticks = host_time_ticks();
  if (where_in_tag_string() || sink_jsonl_on()) l_msg.file = message_location(&l_msg.line);
  write_line(l_msg, p_record);
  release_copy(l_modname, l_mod_buf);
}

void print_recorded_line(const RecordedLine &p_line) {
  PrintedMessage l_msg{};
  l_msg.unit = p_line.unit;
  l_msg.tag = p_line.tag;
  l_msg.text = p_line.text;
  l_msg.type = tag2mon_type(p_line.tag);
  l_msg.add_newline = p_line.add_newline;
  l_msg.recorded = true;
  l_msg.instance = shown_instance(p_line.instance);
  l_msg.time_ticks = p_line.ticks;
  l_msg.file = p_line.file;
  l_msg.line = p_line.file ? p_line.line : 0;
  write_line(l_msg, nullptr);
}

CountedApart::CountedApart() { ++g_apart; }
CountedApart::~CountedApart() { --g_apart; }
bool counted_apart() { return g_apart != 0; }

void line_ended_by_notice() { ms.newLine = 1; }

void fresh_line() {
  if (ms.newLine == 0) out_printf("\n");
  ms.newLine = 1;
}
