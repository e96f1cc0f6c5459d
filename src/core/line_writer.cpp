// Tagged line output.
//
// A message goes out whole: its tag strings and text pieces are assembled
// first, then written with one write and one flush, so nothing else can come
// between its pieces.
#include "core/line_writer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/alloc.h"
#include "core/callsite.h"
#include "core/flush.h"
#include "core/lifecycle.h"
#include "core/numbers.h"
#include "core/origin.h"
#include "core/signature.h"
#include "core/stats.h"
#include "core/text.h"
#include "core/time_text.h"
#include "core/where.h"
#include "hosts/host_services.h"
#include "sinks/sinks.h"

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
// Those of waived ones, known failures that do not count.
const char l_waived_warning_tag[] = "%s: WARNING (waived): %s[%s%s]: ";
const char l_waived_error_tag[] = "%s: ERROR (waived): %s[%s%s]: ";

// Prefix formats of recorded messages, indexed by message type: tags 1 to 47
// only, so never a warning or an error.
const char *const l_recorded_tag[] = {
    "%s%s%s%s",                          // MON_TYPE_NONE, never printed
    "%s: WARNING (recorded): %s[%s%s]: ",
    "%s: ERROR (recorded): %s[%s%s]: ",
    "%s: (recorded): %s[%s%s]: ",        // MON_TYPE_PLAIN
    "%s: INFO (recorded): %s[%s%s]: ",   // MON_TYPE_INFO
    "%s: DBG (recorded): %s[%s%s]: ",    // MON_TYPE_DBG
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
      sinks_write_piece(p_text, p_len);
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
// with a newline. An ERROR message of the $dispmon form and a recorded
// message first end a line that is open.
void stage_message(Staging &p_out, const PrintedMessage &p_msg) {
  if (((p_msg.type == MON_TYPE_ERROR && p_msg.add_newline) || p_msg.recorded) && ms.newLine == 0) {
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
  // A recorded message is a whole line of its own: a $writemon text gets the
  // newline it lacks.
  if (p_msg.add_newline || (p_msg.recorded && ms.newLine == 0)) {
    p_out.put('\n');
    ms.newLine = 1;
  }
}

// Standard output, the first sink: the message's bytes in one write (unless
// they went out piece by piece already). The flush policy follows once every
// sink has the message.
void write_stdout(const Staging &p_bytes) {
  if (p_bytes.bytes()) sinks_write_stdout(p_bytes.bytes(), p_bytes.size());
}


// Everything one line-writer message is made of, once its instance, time and
// location are known.
struct LineFacts {
  const char *prefix;
  UnitInfo *record;
  const char *unit;
  int tag;
  const char *text;
  int type;
  int add_newline;
  int mark;  // kMarkNone, kMarkExpected or kMarkWaived
  bool recorded;
  const char *instance;  // the instance text shown in the brackets
  uint64_t ticks;
  const char *file;
  int line;
};

// Builds the tag string of p_facts, counts the message (unless it is a
// recorded one) and writes it to every sink.
void write_line(const LineFacts &p_facts) {
  char l_time_buf[kTimeTextSize];
  const char *l_time = tag_time_text_at(l_time_buf, p_facts.ticks);
  const char *l_format = l_tag_gen[p_facts.type];
  if (p_facts.mark == kMarkExpected) {
    l_format = p_facts.type == MON_TYPE_ERROR ? l_expected_error_tag : l_expected_warning_tag;
  } else if (p_facts.mark == kMarkWaived) {
    l_format = p_facts.type == MON_TYPE_ERROR ? l_waived_error_tag : l_waived_warning_tag;
  }
  if (p_facts.recorded) l_format = l_recorded_tag[p_facts.type];
  // The call's location, for +mon_where (a task's message ends its tag
  // string with "FILE:LINE: ") and for the JSON record.
  const char *l_file = p_facts.file;
  bool l_where = where_in_tag_string();
  char l_line_text[kU64TextSize + 4] = "";
  size_t l_where_len = 0;
  if (l_file && l_where) {
    l_line_text[0] = ':';
    size_t l_digits = write_u64(l_line_text + 1, static_cast<uint64_t>(p_facts.line));
    memcpy(l_line_text + 1 + l_digits, ": ", 3);
    l_where_len = strlen(l_file) + 1 + l_digits + 2;
  }
  // Four "%s" placeholders are replaced by the texts; the rest is copied.
  size_t l_modlen = strlen(p_facts.instance);
  size_t l_taglen = strlen(l_format) - 8 + strlen(l_time) + strlen(p_facts.unit) +
                    strlen(p_facts.prefix) + l_modlen + l_where_len;
  char l_tag_buf[256];
  char *l_tag_string =
      l_taglen < sizeof l_tag_buf ? l_tag_buf : static_cast<char *>(mon_malloc(l_taglen + 1));
  if (!l_tag_string) {
    out_printf("ERROR(%s): Can not generate tag for output\n", modulename);
    end_run_on_fault();
    return;
  }
  const char *l_args[] = {l_time, p_facts.unit, p_facts.prefix, p_facts.instance};
  fill_tag(l_tag_string, l_format, l_args);
  if (l_where_len) {
    char *l_end = l_tag_string + l_taglen - l_where_len;
    memcpy(l_end, l_file, strlen(l_file));
    strcpy(l_end + strlen(l_file), l_line_text);
  }

  // An expected or waived message is not counted; one of the monitor's own
  // reports counted apart is in the statistics only; a recorded one nowhere.
  if (!p_facts.recorded && p_facts.mark == kMarkNone) {
    stats_shown(p_facts.record, p_facts.type);
    if (g_apart == 0 && p_facts.type == MON_TYPE_WARNING) ms.global_warnings++;
    if (g_apart == 0 && p_facts.type == MON_TYPE_ERROR) {
      ms.global_errors++;
      if (signature_open()) {
        int l_site_line = p_facts.line;
        const char *l_site = l_file ? l_file : message_location(&l_site_line);
        signature_note("ERROR", p_facts.unit, l_site, l_site_line, p_facts.text);
      }
      signature_line(l_tag_string, p_facts.text);
    }
  }

  PrintedMessage l_msg;
  l_msg.tag_string = l_tag_string;
  l_msg.tag_len = l_taglen;
  l_msg.text = p_facts.text;
  l_msg.text_len = strlen(p_facts.text);
  l_msg.unit = p_facts.unit;
  l_msg.tag = p_facts.tag;
  l_msg.type = p_facts.type;
  l_msg.instance = p_facts.instance;
  l_msg.add_newline = p_facts.add_newline;
  l_msg.expected = p_facts.mark == kMarkExpected;
  l_msg.waived = p_facts.mark == kMarkWaived;
  l_msg.time_ticks = p_facts.ticks;
  l_msg.time_text = l_time;
  l_msg.file = l_file;
  l_msg.line = p_facts.line;
  l_msg.recorded = p_facts.recorded;

  flush_before_message();
  char l_stack[512];
  Staging l_bytes(l_stack, sizeof l_stack, staged_size(l_msg));
  stage_message(l_bytes, l_msg);
  // The message is complete here: l_msg holds everything it is made of and
  // l_bytes what standard output gets. Every sink is handed it from this one
  // point, once per printed message; the line state is already updated.
  write_stdout(l_bytes);
  if (sinks_on()) sinks_write_message(l_msg, l_bytes.bytes(), l_bytes.size());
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

void print_tagged_line(const char *p_prefix, UnitInfo *p_record, const char *p_unit, int p_tag,
                       const char *p_output, int p_mon_type, int p_add_newline, int p_mark) {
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
  LineFacts l_facts{p_prefix, p_record, p_unit, p_tag, p_output, p_mon_type, p_add_newline,
                    p_mark, false, l_modname, host_time_ticks(), nullptr, 0};
  if (where_in_tag_string() || sink_jsonl_on()) l_facts.file = message_location(&l_facts.line);
  write_line(l_facts);
  release_copy(l_modname, l_mod_buf);
}

void print_recorded_line(const RecordedLine &p_line) {
  int l_type = tag2mon_type(p_line.tag);
  LineFacts l_facts{"", nullptr, p_line.unit, p_line.tag, p_line.text, l_type, p_line.add_newline,
                    kMarkNone, true, shown_instance(p_line.instance), p_line.ticks, p_line.file,
                    p_line.file ? p_line.line : 0};
  write_line(l_facts);
}

CountedApart::CountedApart() { ++g_apart; }
CountedApart::~CountedApart() { --g_apart; }
bool counted_apart() { return g_apart != 0; }

void line_ended_by_notice() { ms.newLine = 1; }

void fresh_line() {
  if (ms.newLine == 0) out_printf("\n");
  ms.newLine = 1;
}
