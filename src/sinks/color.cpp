// Standard output in colour (+mon_color): the row of the table that writes
// standard output in place of the plain one when colour is asked for. The
// severity of a warning and of an error that count is coloured in the tag
// string of every line, as cocotb colours its level names: yellow for
// WARNING, red for ERROR, each followed by the terminal's own colour again.
// Everything else of the message, the expected, waived and recorded ones,
// and the lines without a tag string are written as they are; the log and
// the records never get colour.
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "kestrane/monitor_types.h"
#include "sinks/sink_table.h"
#include "sinks/staging.h"

namespace {

const char kYellow[] = "\033[33m";
const char kRed[] = "\033[31m";
const char kDefault[] = "\033[39m";

bool wanted(SinkColor p_color) {
  if (p_color == SinkColor::kAlways) return true;
  if (p_color != SinkColor::kAuto || !isatty(STDOUT_FILENO)) return false;
  const char *l_no_color = getenv("NO_COLOR");
  return !l_no_color || !*l_no_color;
}

void color_open(const SinkChoice &p_choice) { sink_switch(g_color_sink, wanted(p_choice.color)); }

// The message with its severity coloured, when it is a warning or an error
// that counts: the severity follows the time text and ": " at the start of
// the tag string.
void color_message(const PrintedMessage &p_msg) {
  bool l_warning = p_msg.type == MON_TYPE_WARNING;
  if ((!l_warning && p_msg.type != MON_TYPE_ERROR) || p_msg.expected || p_msg.waived ||
      p_msg.recorded) {
    lay_out_message(p_msg, p_msg.tag_string, p_msg.tag_len, stdout_write);
    return;
  }
  const char *l_color = l_warning ? kYellow : kRed;
  size_t l_word = l_warning ? strlen("WARNING") : strlen("ERROR");
  size_t l_at = strlen(p_msg.time_text) + 2;
  size_t l_len = p_msg.tag_len + strlen(l_color) + strlen(kDefault);
  char l_stack[320];
  char *l_tag = l_len < sizeof l_stack ? l_stack : static_cast<char *>(sink_alloc(l_len));
  if (!l_tag) {  // no room for colour: the message still goes out, plain
    lay_out_message(p_msg, p_msg.tag_string, p_msg.tag_len, stdout_write);
    return;
  }
  char *l_to = l_tag;
  auto put = [&l_to](const char *p_text, size_t p_n) {
    memcpy(l_to, p_text, p_n);
    l_to += p_n;
  };
  put(p_msg.tag_string, l_at);
  put(l_color, strlen(l_color));
  put(p_msg.tag_string + l_at, l_word);
  put(kDefault, strlen(kDefault));
  put(p_msg.tag_string + l_at + l_word, p_msg.tag_len - l_at - l_word);
  lay_out_message(p_msg, l_tag, l_len, stdout_write);
  if (l_tag != l_stack) free(l_tag);
}

}  // namespace

Sink g_color_sink = {true,          false,        color_open, color_message, nullptr,
                     stdout_direct, stdout_flush, nullptr,    nullptr,       nullptr};
