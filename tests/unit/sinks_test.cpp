// The sinks beside standard output (+mon_log, +mon_jsonl), the JSON string
// escaping, and the call location of +mon_where.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "fake_services.h"
#include "sinks/json.h"
#include "sinks/sinks.h"
#include "support.h"
#include "core/where.h"

namespace {

using host::reg;
using host::str;

// The 16-byte buffer is shorter than the result of most cases, so the text is read back through
// out.data() and out.size(), not from the array. Passing the size along lets a text with a zero
// byte go through whole.
std::string escaped(const std::string &text) {
  char stack[16];
  TextOut out(stack, sizeof stack);
  json_write_string(out, text.data(), text.size());
  EXPECT_FALSE(out.failed());
  return std::string(out.data(), out.size());
}

TEST(JsonString, EscapesWhatJsonRequiresAndKeepsValidUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "\"\""},
      {"plain text", "\"plain text\""},
      {"a \"q\" \\ b", "\"a \\\"q\\\" \\\\ b\""},
      {"two\nlines\r\tx", "\"two\\nlines\\r\\tx\""},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "\"\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\""},
      {"\xff", "\"\\u00ff\""},                          // never valid in UTF-8
      {"\x80", "\"\\u0080\""},                          // a lone continuation byte
      {"\xc0\x80", "\"\\u00c0\\u0080\""},               // an overlong form
      {"\xed\xa0\x80", "\"\\u00ed\\u00a0\\u0080\""},    // a surrogate
      {"\xf4\x90\x80\x80", "\"\\u00f4\\u0090\\u0080\\u0080\""},  // beyond U+10FFFF
      {"\xe2\x82", "\"\\u00e2\\u0082\""},               // cut short at the end
      {"\xe2\x82x", "\"\\u00e2\\u0082x\""},             // cut short inside
  };
  for (const auto &[text, want] : cases) EXPECT_EQ(escaped(text), want);
}

// Random byte strings, escaped, must parse with Python's json module into the
// text as the escaping promises: valid UTF-8 as its characters, every other
// byte as the character of its value.
TEST(JsonString, EveryByteStringParsesWithAStandardParser) {
  // mkdtemp writes the name it chose over the X's, so this has to be a writable array and not a
  // pointer to a literal.
  char dir_template[] = "/tmp/json-check-XXXXXX";
  ASSERT_NE(mkdtemp(dir_template), nullptr);
  std::string path = std::string(dir_template) + "/lines";
  FILE *f = fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The fixed seed gives the same 3000 strings on each run, so a failure can be repeated.
  std::mt19937 rng(20261221);
  // Bytes that matter to the escaping and to UTF-8 come often.
  const unsigned char interesting[] = {0x00, 0x01, 0x08, 0x0a, 0x0d, 0x1f, 0x20, '"', '\\', 0x7f,
                                       0x80, 0x8f, 0x90, 0x9f, 0xa0, 0xbf, 0xc0, 0xc1, 0xc2, 0xdf,
                                       0xe0, 0xed, 0xef, 0xf0, 0xf4, 0xf5, 0xff};
  for (int n = 0; n < 3000; ++n) {
    std::string text;
    // Lengths run from 0 to 23, so the empty string and sequences cut short at the end come up
    // too.
    size_t len = rng() % 24;
    for (size_t i = 0; i < len; ++i) {
      unsigned r = rng();
      // About one byte in three comes from the table, the others are the bits above the lowest
      // two. With r = 9 the remainder is 0 and 9 >> 2 = 2 picks interesting[2], 0x08; with r = 10
      // the remainder is 1 and the byte is 0x02 itself.
      text += static_cast<char>(r % 3 == 0 ? interesting[(r >> 2) % sizeof interesting]
                                           : (r >> 2) & 0xff);
    }
    // One line per case: [escaped text, the bytes in hex].
    fputc('[', f);
    fputs(escaped(text).c_str(), f);
    fputs(",\"", f);
    // The unsigned type matters: a negative char would be widened with its sign and 0xff could
    // print as ffffffff instead of ff.
    for (unsigned char c : text) fprintf(f, "%02x", c);
    fputs("\"]\n", f);
  }
  // Closing flushes the buffered lines, which has to happen before the script opens the file.
  fclose(f);
  // The script is found beside this source through the path given at compile time, so a relative
  // path holds just when the test starts in the folder it was compiled from.
  std::string script = std::string(__FILE__).substr(0, std::string(__FILE__).rfind('/')) +
                       "/json_check.py";
  std::string command = "python3 '" + script + "' '" + path + "'";
  // A python3 that cannot be started gives a nonzero status as well, so its absence fails the test
  // instead of skipping it.
  EXPECT_EQ(system(command.c_str()), 0) << command;
  unlink(path.c_str());
  rmdir(dir_template);
}

// Reads in binary so that byte-for-byte comparisons hold. A file that cannot be opened comes back
// as an empty string, not as a failure.
std::string read_file(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A fresh folder for the files of one test.
std::string temp_dir() {
  char dir_template[] = "/tmp/sinks-test-XXXXXX";
  EXPECT_NE(mkdtemp(dir_template), nullptr);
  return dir_template;
}

// Messages of every kind: notices, a task's message of two lines, a
// $writemon line continued by a direct call, a line written without a tag
// string, and an error.
void run_mixed_messages() {
  // A task's message takes three steps in this order: the arguments and scope, the location of the
  // call, then the task itself, which reads both.
  support::call({str("tb"), reg(30), str("two\nlines")}, "top.tb");
  fake_services::set_call_file("tb.v", 53);
  do_dispmon_mon();
  support::call({str("tb"), reg(30), str("open ")}, "top.tb");
  fake_services::set_call_file("tb.v", 54);
  // This leaves the line open, and the direct call below ends it: standard output gets one line
  // under the tb prefix, while the JSON file gets two records with their own units.
  do_writemon_mon();
  fake_services::set_call_file("", 0);
  cDispmon("c", 30, "continued \x01 \"q\"");
  // Tag 60 is outside 1 to 49, so what appears is an error line about the tag. The JSON test
  // expects no record for it.
  ch_dispmon("u", 60, 1);  // a line without a tag string
  host::set_time("70");
  cDispmon("c", 49, "bad");
}

TEST(LogSink, HoldsWhatStandardOutputGotByteForByte) {
  std::string dir = temp_dir();
  std::string log = dir + "/run.log";
  support::ChildResult r = support::run_in_child([&] {
    // The plusargs have to be in place before init_unit_tbl, whose notices are the first output
    // expected below.
    host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_log=" + log});
    host::set_time("60");
    support::call({}, "top.tb");
    init_unit_tbl();
    run_mixed_messages();
  });
  EXPECT_EQ(r.out,
            "60: disp[tb]: Detected log file request. Output copied to " + log + "\n"
            "60: tb[tb]: two\n60: tb[tb]: lines\n"
            "60: tb[tb]: open continued \x01 \"q\"\n"
            "ERROR(ch_dispmon): tag should be between 1 and 49 (time 60)\n"
            "70: ERROR: c[tb]: bad\n");
  // Comparing with the captured output, not with a second literal, is what shows that both got the
  // same bytes, the notice included.
  EXPECT_EQ(read_file(log), r.out);
  unlink(log.c_str());
  rmdir(dir.c_str());
}

// Both paths fail whatever the user's rights are: /dev/null is no directory to make anything
// under, and / cannot be opened for writing.
TEST(LogSink, UnopenablePathGetsOneErrorLineAndTheRunGoesOn) {
  support::ChildResult r = support::run_in_child([] {
    // A folder of the path that cannot be made; a path that is a folder.
    host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_log=/dev/null/run.log", "mon_jsonl=/"});
    support::call({}, "top.tb");
    init_unit_tbl();
    cDispmon("tb", 30, "still printed");
    EXPECT_FALSE(sink_log_on() || sink_jsonl_on());
  });
  EXPECT_EQ(r.out,
            "ERROR(mon_log): cannot make the folder \"/dev/null\" of \"/dev/null/run.log\": Not a "
            "directory\n"
            "ERROR(mon_jsonl): cannot open \"/\" for writing: Is a directory\n"
            "0: tb[tb]: still printed\n");
}

TEST(JsonSink, SamePathAsTheLogIsRefused) {
  std::string dir = temp_dir();
  std::string path = dir + "/run.out";
  support::ChildResult r = support::run_in_child([&] {
    host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_log=" + path, "mon_jsonl=" + path});
    support::call({}, "top.tb");
    init_unit_tbl();
  });
  EXPECT_EQ(r.out, "ERROR(mon_jsonl): \"" + path + "\" is the +mon_log file already\n"
                   "0: disp[tb]: Detected log file request. Output copied to " + path + "\n");
  // The refusal is printed ahead of the notice about the log, and the log has to hold that line as
  // well.
  EXPECT_EQ(read_file(path), r.out);  // the log alone writes the file
  unlink(path.c_str());
  rmdir(dir.c_str());
}

// A log that did not open does not own its path, so the second sink reports its own failure and
// not that the file is the log already.
TEST(JsonSink, SamePathAsALogThatFailedToOpenIsTriedOnItsOwn) {
  support::ChildResult r = support::run_in_child([] {
    host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_log=/dev/null/run.out",
                        "mon_jsonl=/dev/null/run.out"});
    support::call({}, "top.tb");
    init_unit_tbl();
  });
  EXPECT_EQ(r.out,
            "ERROR(mon_log): cannot make the folder \"/dev/null\" of \"/dev/null/run.out\": Not a "
            "directory\n"
            "ERROR(mon_jsonl): cannot make the folder \"/dev/null\" of \"/dev/null/run.out\": Not "
            "a directory\n");
}

TEST(FileSinks, NeverTakeTheDescriptorsOfTheStandardStreams) {
  std::string dir = temp_dir();
  std::string log = dir + "/run.log", err = dir + "/err";
  support::ChildResult r = support::run_in_child([&] {
    // Standard error writes the record's file; standard input is closed.
    FILE *l_err = fopen(err.c_str(), "w");
    if (!l_err) _exit(3);
    // Descriptor 2 now refers to the file that mon_jsonl names below, which is what the sink has
    // to notice.
    dup2(fileno(l_err), 2);
    // A new file gets the lowest free descriptor, so without a guard the log would be opened as
    // descriptor 0.
    close(0);
    host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_log=" + log, "mon_jsonl=" + err});
    support::call({}, "top.tb");
    init_unit_tbl();
    EXPECT_TRUE(sink_log_on());
    EXPECT_FALSE(sink_jsonl_on());
    cDispmon("tb", 30, "m");
  });
  EXPECT_EQ(r.out, "ERROR(mon_jsonl): \"" + err + "\" is standard error already\n"
                   "0: disp[tb]: Detected log file request. Output copied to " + log + "\n"
                   "0: tb[tb]: m\n");
  EXPECT_EQ(read_file(log), r.out);
  // Neither the refusal nor a record may reach the file behind standard error.
  EXPECT_EQ(read_file(err), "");
  unlink(log.c_str());
  unlink(err.c_str());
  rmdir(dir.c_str());
}

// A record or a direct line for the log that memory cannot be had for is
// not written in part: the file is given up with one line, and the run
// fails with a usage error.
TEST(FileSinks, RecordWithoutMemoryIsNotWrittenAndTheFileIsGivenUp) {
  std::string dir = temp_dir();
  std::string jsonl = dir + "/run.jsonl";
  support::ChildResult r = support::run_in_child([&] {
    host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_jsonl=" + jsonl});
    support::call({}, "top.tb");
    init_unit_tbl();
    cDispmon("tb", 30, "short");
    // The text, the staged bytes and then the record are built on the heap.
    std::string text(3000, 'x');
    // Armed after the long text is built, so that its own allocation is not counted. The first two
    // allocations of the call succeed and the third, for the record, fails; a change in how many a
    // message makes moves the failure to another step, and this number has to follow.
    host::alloc::arm(3);
    cDispmon("tb", 30, "%s", text.c_str());
    // Disarmed before the checks, which allocate memory themselves.
    host::alloc::disarm();
    EXPECT_FALSE(sink_jsonl_on());
    cDispmon("tb", 30, "after");
    EXPECT_EQ(support::reasons(), std::vector<std::string>{"1 usage error"});
  });
  std::string records = read_file(jsonl);
  // The two records are the notice about the JSON file and "short"; the long message and "after"
  // leave none.
  EXPECT_EQ(std::count(records.begin(), records.end(), '\n'), 2) << records;
  EXPECT_NE(records.find("\"text\":\"short\""), std::string::npos);
  EXPECT_EQ(records.find("xxxx"), std::string::npos);
  // The message still reaches standard output whole, and the error line follows it instead of
  // splitting it.
  EXPECT_NE(r.out.find("0: tb[tb]: " + std::string(3000, 'x') + "\n"
                       "ERROR(mon_jsonl): writing \"" + jsonl + "\" failed: Cannot allocate memory\n"
                       "0: tb[tb]: after\n"),
            std::string::npos)
      << r.out;
  unlink(jsonl.c_str());
  rmdir(dir.c_str());
}

TEST(JsonSink, OneRecordPerPrintedMessage) {
  std::string dir = temp_dir();
  std::string jsonl = dir + "/run.jsonl";
  support::ChildResult r = support::run_in_child([&] {
    host::set_plusargs({"maxerror=9", "maxwarning=9", "mon_jsonl=" + jsonl, "mon_time=ns"});
    host::set_time("60000");
    support::call({}, "top.tb");
    init_unit_tbl();
    run_mixed_messages();
    // Tag 5 is not shown with these settings, so the expected records end with the error before
    // it.
    cDispmon("tb", 5, "suppressed: no record");
  });
  // The time field keeps the raw count while time_text is converted and cut to whole units: 60000
  // gives 60ns, 70 gives 0ns. A message of two lines stays one record with \n in its text.
  EXPECT_EQ(read_file(jsonl),
            "{\"time\":60000,\"time_text\":\"60ns\",\"unit\":\"disp\",\"tag\":30,\"type\":\"PLAIN\","
            "\"instance\":\"tb\",\"file\":null,\"line\":null,\"text\":\"Detected time unit request. "
            "Times shown in ns\",\"form\":\"dispmon\",\"expected\":false}\n"
            "{\"time\":60000,\"time_text\":\"60ns\",\"unit\":\"disp\",\"tag\":30,\"type\":\"PLAIN\","
            "\"instance\":\"tb\",\"file\":null,\"line\":null,\"text\":\"Detected JSON record request. "
            "One record per message written to " + jsonl + "\",\"form\":\"dispmon\",\"expected\":false}\n"
            "{\"time\":60000,\"time_text\":\"60ns\",\"unit\":\"tb\",\"tag\":30,\"type\":\"PLAIN\","
            "\"instance\":\"tb\",\"file\":\"tb.v\",\"line\":53,\"text\":\"two\\nlines\","
            "\"form\":\"dispmon\",\"expected\":false}\n"
            "{\"time\":60000,\"time_text\":\"60ns\",\"unit\":\"tb\",\"tag\":30,\"type\":\"PLAIN\","
            "\"instance\":\"tb\",\"file\":\"tb.v\",\"line\":54,\"text\":\"open \","
            "\"form\":\"writemon\",\"expected\":false}\n"
            "{\"time\":60000,\"time_text\":\"60ns\",\"unit\":\"c\",\"tag\":30,\"type\":\"PLAIN\","
            "\"instance\":\"tb\",\"file\":null,\"line\":null,\"text\":\"continued \\u0001 \\\"q\\\"\","
            "\"form\":\"dispmon\",\"expected\":false}\n"
            "{\"time\":70,\"time_text\":\"0ns\",\"unit\":\"c\",\"tag\":49,\"type\":\"ERROR\","
            "\"instance\":\"tb\",\"file\":null,\"line\":null,\"text\":\"bad\","
            "\"form\":\"dispmon\",\"expected\":false}\n");
  unlink(jsonl.c_str());
  rmdir(dir.c_str());
}

TEST(Where, TaskMessagesEndTheirTagStringWithTheCallLocation) {
  support::start_quietly({"mon_where"});
  fake_services::set_time_ticks(60000);
  std::string out = support::output_of([] {
    support::call({str("tb"), reg(49), str("read back\ndead")}, "top.tb");
    fake_services::set_call_file("tb.v", 53);
    // The counter runs on across calls, so the check is on its difference. One read has to serve
    // both printed lines of this message.
    int before = fake_services::location_reads();
    do_dispmon_mon();
    EXPECT_EQ(fake_services::location_reads(), before + 1);  // once per message
    support::call({str("tb"), reg(30), str("begun ")}, "top.tb");
    fake_services::set_call_file("tb.v", 60);
    do_writemon_mon();
    support::call({str("tb"), reg(30), str("and ended")}, "top.tb");
    fake_services::set_call_file("tb.v", 61);
    // The line was begun at tb.v:60 and keeps that location; 61 does not appear in the output.
    do_dispmon_mon();
    // The fake still holds tb.v:61 here, so a direct call that picked up a task's location would
    // show it.
    cDispmon("c", 30, "a direct call has no location");
    fake_services::set_call_file("", 0);
    support::call({str("tb"), reg(30), str("no location given")}, "top.tb");
    do_dispmon_mon();
  });
  EXPECT_EQ(out,
            "60000: ERROR: tb[tb]: tb.v:53: read back\n"
            "60000: ERROR: tb[tb]: tb.v:53: dead\n"
            "60000: tb[tb]: tb.v:60: begun and ended\n"
            "60000: c[tb]: a direct call has no location\n"
            "60000: tb[tb]: no location given\n");
}

TEST(Where, LocationIsNotReadWhenNothingShowsIt) {
  support::start_quietly();
  fake_services::set_call_file("tb.v", 53);
  // Without mon_where or a JSON file nothing uses the location, so the task has to leave this
  // count unchanged.
  int before = fake_services::location_reads();
  std::string out = support::output_of([] {
    support::call({str("tb"), reg(30), str("m")}, "top.tb");
    do_dispmon_mon();
  });
  EXPECT_EQ(out, "0: tb[tb]: m\n");
  EXPECT_EQ(fake_services::location_reads(), before);
  // Starting from -1 shows that the function itself writes the 0 when there is no location.
  int line = -1;
  EXPECT_EQ(message_location(&line), nullptr);  // outside a task's message
  EXPECT_EQ(line, 0);
}

}  // namespace
