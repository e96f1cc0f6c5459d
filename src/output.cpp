// Tagged line output, the direct calls, and the error and warning limits.
//
// The line state ms.newLine is 1 while standard output stands at the start of
// a line; only the line writer changes it. Every line that starts an output
// line gets the tag string; a $writemon-form message leaves the line open and
// the next message continues it. Lines written directly (usage and internal
// errors, limit notices) get no tag string, are not counted and leave the line
// state alone.
//
// A message goes out whole: its tag strings and text pieces are assembled
// first, then written with one write and one flush, so nothing else can come
// between its pieces.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <veriuser.h>

#include "alloc.h"
#include "callsite.h"
#include "copies.h"
#include "args.h"
#include "expect.h"
#include "flush.h"
#include "host_services.h"
#include "output.h"
#include "report.h"
#include "sinks.h"
#include "stats.h"
#include "text.h"
#include "time_text.h"
#include "units.h"
#include "where.h"

namespace {

// Prefix formats, indexed by message type. Placeholders: time, unit, prefix
// text, instance text.
const char *const l_tag_gen[] = {
    "%s%s%s%s",                  // MON_TYPE_NONE, never printed
    "%s: WARNING: %s[%s%s]: ",   // MON_TYPE_WARNING
    "%s: ERROR: %s[%s%s]: ",     // MON_TYPE_ERROR
    "%s: %s[%s%s]: ",            // MON_TYPE_PLAIN
    "%s: INFO: %s[%s%s]: ",      // MON_TYPE_INFO
    "%s: DBG: %s[%s%s]: ",       // MON_TYPE_DBG
};

// Prefix formats of expected warnings and errors, which stay apart from the
// real ones in a log search for ": WARNING: " or ": ERROR: ".
const char l_expected_warning_tag[] = "%s: WARNING (expected): %s[%s%s]: ";
const char l_expected_error_tag[] = "%s: ERROR (expected): %s[%s%s]: ";

const char kNoInstance[] = "pli callback";

// The notice of an internal finish ends any open line without changing the
// line state; true from such a notice until the next message is written.
bool g_notice_ended_line = false;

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

// The bytes of one message as standard output gets them, assembled in one
// buffer (on the stack for short messages) so that they go out in one write.
// When no buffer can be had for a long message, each piece is written as it
// comes: nothing is lost and the bytes are the same.
class Staging {
 public:
  Staging(char *p_stack, size_t p_stack_size, size_t p_need) {
    if (p_need <= p_stack_size) {
      buf_ = p_stack;
    } else {
      buf_ = static_cast<char *>(mon_malloc(p_need));
      heap_ = buf_ != nullptr;
    }
  }
  ~Staging() {
    if (heap_) free(buf_);
  }
  Staging(const Staging &) = delete;
  Staging &operator=(const Staging &) = delete;

  void put(const char *p_text, size_t p_len) {
    if (buf_) {
      memcpy(buf_ + len_, p_text, p_len);
      len_ += p_len;
    } else {
      fwrite(p_text, 1, p_len, stdout);
      sink_log_piece(p_text, p_len);
    }
  }
  void put(char c) { put(&c, 1); }
  // The assembled bytes; NULL when they were written piece by piece.
  const char *bytes() const { return buf_; }
  size_t size() const { return len_; }

 private:
  char *buf_ = nullptr;
  size_t len_ = 0;
  bool heap_ = false;
};

const char *next_newline(const char *p_pos, const char *p_end) {
  return static_cast<const char *>(memchr(p_pos, '\n', static_cast<size_t>(p_end - p_pos)));
}

// The most bytes stage_message writes for p_msg: the fresh line, each line
// with its tag string, and the closing newline.
size_t staged_size(const PrintedMessage &p_msg) {
  size_t l_lines = 1;
  const char *l_end = p_msg.text + p_msg.text_len;
  for (const char *l_nl = next_newline(p_msg.text, l_end); l_nl; l_nl = next_newline(l_nl + 1, l_end)) {
    ++l_lines;
  }
  return 2 + p_msg.text_len + l_lines * p_msg.tag_len;
}

// Lays out one message under the line state: every line that starts an
// output line gets the tag string, and the $dispmon form ends the message
// with a newline. An ERROR message of the $dispmon form first ends a line
// that is open.
void stage_message(Staging &p_out, const PrintedMessage &p_msg) {
  if (p_msg.type == MON_TYPE_ERROR && p_msg.add_newline && ms.newLine == 0) {
    p_out.put('\n');
    ms.newLine = 1;
  }
  const char *l_pos = p_msg.text;
  const char *l_end = p_msg.text + p_msg.text_len;
  for (const char *l_nl = next_newline(l_pos, l_end); l_nl; l_nl = next_newline(l_pos, l_end)) {
    if (ms.newLine) p_out.put(p_msg.tag_string, p_msg.tag_len);
    p_out.put(l_pos, static_cast<size_t>(l_nl - l_pos) + 1);
    l_pos = l_nl + 1;
    ms.newLine = 1;
  }
  if (l_pos < l_end || p_msg.text_len == 0) {
    if (ms.newLine) p_out.put(p_msg.tag_string, p_msg.tag_len);
    p_out.put(l_pos, static_cast<size_t>(l_end - l_pos));
    ms.newLine = 0;
  }
  if (p_msg.add_newline) {
    p_out.put('\n');
    ms.newLine = 1;
  }
}

// Standard output, the first sink: the message's bytes in one write (unless
// they went out piece by piece already), then the flush policy.
void write_stdout(const Staging &p_bytes) {
  if (p_bytes.bytes()) fwrite(p_bytes.bytes(), 1, p_bytes.size(), stdout);
  flush_after_message();
}

// Records a pending finish for the testbench and switches warnings and errors
// off in every unit, the default unit included.
void record_external_finish(int32_t p_finish_type) {
  auto **l_units = static_cast<UnitInfo **>(ht_sorted_list(ms.unit_tbl, UnitInfo_cmp));
  ms.finish_pending = 1;
  ms.finish_type = p_finish_type;
  if (!l_units) return;  // reported by ht_sorted_list; the finish is still recorded
  for (UnitInfo **u = l_units; *u; ++u) {
    (*u)->enable[kTagWarning] = 0;
    (*u)->enable[kTagError] = 0;
    (*u)->off_by_limit[0] = 1;
    (*u)->off_by_limit[1] = 1;
  }
  free(l_units);
}

void limit_check(int32_t p_count, int32_t p_limit, const char *p_what, int p_status,
                 int32_t p_finish_type) {
  if (p_count < p_limit) return;
  if (ms.external_finish == 0) {
    // What came before the notice is out even if the process dies after it.
    fflush(stdout);
    out_printf("\nINFO(%s): MAX %s REACHED - SIMULATION TERMINATED\n", modulename, p_what);
    char l_time[kTimeTextSize];
    out_printf("INFO(%s): TIME %s, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n", modulename,
           tick_text(l_time));
    out_printf("Ending simulation \nSIM_ERR_STATUS:%d \n", p_status);
    // The status line must not be lost if the process dies right after.
    fflush(stdout);
    g_notice_ended_line = true;
    stats_monitor_finished(p_status);
    host_set_exit_status(p_status);
    tf_dofinish();
    return;
  }
  if (ms.finish_pending) return;
  record_external_finish(p_finish_type);
}

void warningCheck() {
  limit_check(ms.global_warnings, ms.max_warnings, "WARNINGS", 2, FINISH_TYPE_WARNINGS);
}

void errorCheck() { limit_check(ms.global_errors, ms.max_errors, "ERRORS", 1, FINISH_TYPE_ERRORS); }

}  // namespace

void after_late_message() {
  if (!report_result_changed()) return;
  if (report_wanted() && ms.newLine == 0) {
    out_printf("\n");
    ms.newLine = 1;
  }
  report_result_again();
}

void end_run_on_fault() {
  // The reason is out even if the process dies right after.
  fflush(stdout);
  if (stats_monitor_finish_status() == 0) {
    stats_monitor_finished(kFinishByFault);
    host_set_exit_status(1);
  }
  tf_dofinish();
}

void print_tagged_line(const char *p_prefix, const char *p_unit, int p_tag, const char *p_output,
                       int p_mon_type, int p_add_newline, bool p_expected) {
  const char *l_name = current_instance_name();
  if (!l_name) l_name = kNoInstance;
  const char *l_dot = strchr(l_name, '.');
  const char *l_inst = l_dot ? l_dot + 1 : l_name;
  // The instance name belongs to the simulator: copied before the time is
  // asked for. Short texts stay on the stack.
  char l_mod_buf[128];
  size_t l_modlen = strlen(l_inst);
  char *l_modname = copy_text(l_mod_buf, sizeof l_mod_buf, l_inst, l_modlen);
  char l_time_buf[kTimeTextSize];
  const char *l_time = l_modname ? tag_time_text(l_time_buf) : "";
  const char *l_format = l_tag_gen[p_mon_type];
  if (p_expected) l_format = p_mon_type == MON_TYPE_ERROR ? l_expected_error_tag : l_expected_warning_tag;
  // +mon_where: a task's message ends its tag string with "FILE:LINE: ".
  int l_line = 0;
  const char *l_file = where_in_tag_string() ? message_location(&l_line) : nullptr;
  char l_line_text[24] = "";
  if (l_file) snprintf(l_line_text, sizeof l_line_text, ":%d: ", l_line);
  size_t l_where_len = l_file ? strlen(l_file) + strlen(l_line_text) : 0;
  // Four "%s" placeholders are replaced by the texts; the rest is copied.
  size_t l_taglen = strlen(l_format) - 8 + strlen(l_time) + strlen(p_unit) + strlen(p_prefix) +
                    l_modlen + l_where_len;
  char l_tag_buf[256];
  char *l_tag_string = nullptr;
  if (l_modname) {
    l_tag_string = l_taglen < sizeof l_tag_buf ? l_tag_buf : static_cast<char *>(mon_malloc(l_taglen + 1));
  }
  if (!l_tag_string) {
    out_printf("ERROR(%s): Can not generate tag for output\n", modulename);
    end_run_on_fault();
    if (l_modname) release_copy(l_modname, l_mod_buf);
    return;
  }
  const char *l_args[] = {l_time, p_unit, p_prefix, l_modname};
  fill_tag(l_tag_string, l_format, l_args);
  if (l_file) {
    char *l_end = l_tag_string + l_taglen - l_where_len;
    memcpy(l_end, l_file, strlen(l_file));
    strcpy(l_end + strlen(l_file), l_line_text);
  }

  if (!p_expected) stats_shown(p_unit, p_mon_type);
  g_notice_ended_line = false;
  if (p_mon_type == MON_TYPE_WARNING && !p_expected) ms.global_warnings++;
  if (p_mon_type == MON_TYPE_ERROR && !p_expected) ms.global_errors++;

  PrintedMessage l_msg;
  l_msg.tag_string = l_tag_string;
  l_msg.tag_len = l_taglen;
  l_msg.text = p_output;
  l_msg.text_len = strlen(p_output);
  l_msg.unit = p_unit;
  l_msg.tag = p_tag;
  l_msg.type = p_mon_type;
  l_msg.instance = l_modname;
  l_msg.add_newline = p_add_newline;
  l_msg.expected = p_expected;

  char l_stack[512];
  Staging l_bytes(l_stack, sizeof l_stack, staged_size(l_msg));
  stage_message(l_bytes, l_msg);
  // The message is complete here: l_msg holds everything it is made of and
  // l_bytes what standard output gets. Every sink is handed it from this one
  // point, once per printed message; the line state is already updated.
  write_stdout(l_bytes);
  if (sinks_on()) sink_message(l_msg, l_bytes.bytes(), l_bytes.size());

  release_copy(l_modname, l_mod_buf);
  release_copy(l_tag_string, l_tag_buf);
  if (p_expected) return;  // an expected message reaches no limit
  warningCheck();
  errorCheck();
}

void cDomon(int p_add_newline, const char *p_unitName, int p_tag, const char *p_format,
            va_list p_args) noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) {
    l_first->domon(p_add_newline, p_unitName, p_tag, p_format, p_args);
    return;
  }
  if (!ms.unit_tbl) init_unit_tbl();
  if (p_tag < 0 || p_tag >= kNumTags) {
    out_printf("ERROR(cDispmon): tag should be between 0 and 49\n");
    return;
  }
  int l_mon_type = mon_type_for(p_unitName, p_tag);
  // An expected message is rendered and taken from the list even when its
  // tag is off: the expectation decides, not the enable.
  bool l_expecting = expect_open_for(p_unitName, p_tag);
  if (l_mon_type == MON_TYPE_NONE && !l_expecting) {
    count_dropped(p_unitName, p_tag);
    if (p_tag >= kTagWarning) after_late_message();
    return;
  }

  // One pass into a stack buffer gives the text, or its length when it is
  // longer; a longer text gets a second pass into a buffer of its size. A
  // va_list is walked once, so the first pass works on a copy.
  char l_stack[256];
  int osize = -1;
  if (p_format) {
    va_list l_measure;
    va_copy(l_measure, p_args);
    osize = vsnprintf(l_stack, sizeof l_stack, p_format, l_measure);
    va_end(l_measure);
  }
  char *l_text = nullptr;
  if (osize >= 0 && static_cast<size_t>(osize) < sizeof l_stack) {
    l_text = l_stack;
  } else if (osize >= 0) {
    l_text = static_cast<char *>(mon_malloc(static_cast<size_t>(osize) + 1));
    if (l_text) vsnprintf(l_text, static_cast<size_t>(osize) + 1, p_format, p_args);
  }
  if (!l_text) {
    out_printf("ERROR(cDispmon): could not render message\n");
    return;
  }
  bool l_expected = l_expecting && expect_take(p_unitName, p_tag, l_text);
  if (l_mon_type != MON_TYPE_NONE) {
    print_tagged_line("", p_unitName, p_tag, l_text, l_mon_type, p_add_newline, l_expected);
  } else if (!l_expected) {
    count_dropped(p_unitName, p_tag);
  }
  release_copy(l_text, l_stack);
  after_late_message();
}

int cDispmon(const char *p_unitName, int p_tag, const char *p_format, ...) noexcept {
  va_list l_args;
  va_start(l_args, p_format);
  cDomon(1, p_unitName, p_tag, p_format, l_args);
  va_end(l_args);
  return 0;
}

int cWritemon(const char *p_unitName, int p_tag, const char *p_format, ...) noexcept {
  va_list l_args;
  va_start(l_args, p_format);
  cDomon(0, p_unitName, p_tag, p_format, l_args);
  va_end(l_args);
  return 0;
}

void monitor_end_of_run() {
  if (report_wanted()) {
    if (ms.newLine == 0 && !g_notice_ended_line) out_printf("\n");
    ms.newLine = 1;
  }
  report_at_end_of_run();
  fflush(stdout);
  close_sinks();
  // Nothing calls $dispmon any more: the call-site records go last.
  callsite_release_all();
}

bool need_end_of_run() {
  static bool l_registered = false;
  if (!l_registered) l_registered = host_at_end_of_simulation(monitor_end_of_run);
  return l_registered;
}

// The three tasks read and write only the arguments they have: Icarus aborts
// on any argument access of a call with fewer arguments.

int check_num_dispmon_errors() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->check_num_dispmon_errors();
  if (tf_nump() < 1) {
    out_printf("ERROR(check_num_dispmon_errors): Usage: $check_num_dispmon_errors(count)\n");
    return 0;
  }
  if (arg_writable(1, "check_num_dispmon_errors")) tf_putp(1, ms.global_errors);
  return 0;
}

int check_mon() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->check_mon();
  if (tf_nump() < 2) {
    out_printf("ERROR(check_mon): Usage: $check_mon(type, pending)\n");
    return 0;
  }
  if (arg_writable(2, "check_mon")) tf_putp(2, ms.finish_pending);
  if (arg_writable(1, "check_mon")) tf_putp(1, ms.finish_type);
  return 0;
}

int enable_dispmon_finish() noexcept {
  if (const monitor_copy *l_first = monitor_elsewhere()) return l_first->enable_dispmon_finish();
  if (tf_nump() < 1) {
    out_printf("ERROR(enable_dispmon_finish): Usage: $enable_dispmon_finish(value)\n");
    return 0;
  }
  ms.external_finish = tf_getp(1) == 0 ? 1 : 0;
  return 0;
}
