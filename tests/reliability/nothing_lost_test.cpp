// Nothing is lost: random messages of every type, in both forms, some of
// several lines and some of 1 MiB, go through cDispmon and cWritemon, and the
// whole output must equal what the line writer's rules give.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "core/format.h"
#include "core/host.h"
#include "core/line_writer.h"
#include "core/startup.h"
#include "core/text.h"
#include "core/units.h"
#include "host.h"
#include "kestrane/monitor.h"

namespace {

struct Message {
  bool dispmon;  // true: ends the line (cDispmon); false: leaves it open (cWritemon)
  int tag;
  std::string unit;
  std::string time;
  std::string text;
};

const char *label(int tag) {
  if (tag == 48) return "WARNING: ";
  if (tag == 49) return "ERROR: ";
  if (tag >= 20 && tag <= 29) return "INFO: ";
  if (tag >= 1 && tag <= 19) return "DBG: ";
  return "";
}

// The line writer's rules: every piece that starts an output line gets the
// tag string; a text cut at its newlines keeps them; text after the last
// newline leaves the line open unless the message is of the cDispmon form; an
// empty message at the start of a line is the tag string alone; an error of
// the cDispmon form first ends an open line.
std::string expected_output(const std::vector<Message> &msgs, const std::string &instance) {
  std::string out;
  bool at_line_start = true;
  for (const Message &m : msgs) {
    std::string tag_string = m.time + ": " + label(m.tag) + m.unit + "[" + instance + "]: ";
    if (m.tag == 49 && m.dispmon && !at_line_start) {
      out += '\n';
      at_line_start = true;
    }
    size_t pos = 0;
    for (size_t nl; (nl = m.text.find('\n', pos)) != std::string::npos; pos = nl + 1) {
      if (at_line_start) out += tag_string;
      out.append(m.text, pos, nl - pos);
      out += '\n';
      at_line_start = true;
    }
    if (pos < m.text.size() || m.text.empty()) {
      if (at_line_start) out += tag_string;
      out.append(m.text, pos, std::string::npos);
      at_line_start = false;
    }
    if (m.dispmon) {
      out += '\n';
      at_line_start = true;
    }
  }
  return out;
}

std::string random_text(std::mt19937 &rng, size_t length) {
  // Printable characters, '%' among them, and now and then a newline.
  std::uniform_int_distribution<int> ch(32, 126);
  std::uniform_int_distribution<int> newline(0, 40);
  std::string s(length, ' ');
  for (char &c : s) c = newline(rng) == 0 ? '\n' : static_cast<char>(ch(rng));
  return s;
}

std::vector<Message> random_messages(unsigned seed) {
  std::mt19937 rng(seed);
  const char *const units[] = {"tb", "cpu", "l2c", "bus_if"};
  const int tags[] = {0, 1, 7, 19, 20, 25, 29, 30, 40, 47, 48, 49};
  std::vector<Message> msgs;
  int time = 0;
  for (int i = 0; i < 400; ++i) {
    Message m;
    m.dispmon = rng() % 2 == 0;
    m.tag = tags[rng() % (sizeof tags / sizeof tags[0])];
    m.unit = units[rng() % 4];
    time += static_cast<int>(rng() % 3) * 5;
    m.time = std::to_string(time);
    size_t length;
    switch (rng() % 10) {
      case 0: length = 0; break;
      case 1: length = 1 << 20; break;  // 1 MiB
      case 2: length = rng() % 100000; break;
      default: length = rng() % 4001; break;
    }
    m.text = random_text(rng, length);
    if (rng() % 8 == 0) m.text = "\n" + m.text;
    if (rng() % 8 == 0) m.text += "\n\n";
    msgs.push_back(std::move(m));
  }
  return msgs;
}

TEST(NothingLost, DirectCallsPrintEveryCharacter) {
  std::vector<Message> msgs = random_messages(20240601);
  host::set_plusargs({"maxerror=100000", "maxwarning=100000", "debug_all"});
  host::Call call;
  call.instance = "top.soc.tb";
  host::begin_call(call);
  {
    host::StdoutCapture quiet;
    init_unit_tbl();
  }
  int errors = 0;
  int warnings = 0;
  host::StdoutCapture capture;
  for (const Message &m : msgs) {
    host::set_time(m.time);
    if (m.dispmon) cDispmon(m.unit.c_str(), m.tag, "%s", m.text.c_str());
    else cWritemon(m.unit.c_str(), m.tag, "%s", m.text.c_str());
    errors += m.tag == 49;
    warnings += m.tag == 48;
  }
  std::string out = capture.take();
  std::string want = expected_output(msgs, "soc.tb");
  ASSERT_EQ(out.size(), want.size());
  EXPECT_TRUE(out == want) << "first difference at byte "
                           << std::mismatch(out.begin(), out.end(), want.begin()).first - out.begin();
  // A message counts once, however many lines it has.
  EXPECT_EQ(ms.global_errors, errors);
  EXPECT_EQ(ms.global_warnings, warnings);
  EXPECT_EQ(host::finish_requests(), 0);
}

}  // namespace
