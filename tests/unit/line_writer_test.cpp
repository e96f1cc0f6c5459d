/*
 * Checks the exact bytes that cDispmon and cWritemon print: the prefix of time, severity, unit and
 * instance, the choice between continuing a line and starting one, and the reports for bad
 * arguments or failed allocations. The line state lives in ms.newLine, which is 1 at the start of
 * a line and 0 while one is open, and it carries over from message to message. Tests therefore
 * depend on the order of their calls. Most start the library quietly, set the host's time and task
 * call, and then compare the captured output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_services.h"
#include "support.h"

namespace {

using support::output_of;

// One message of a sequence: the form, the tag and the text.
struct Msg {
  bool dispmon;  // true: cDispmon form (ends the line); false: cWritemon form
  int tag;
  const char *text;
};

// The messages are sent in order to a freshly started library at time 7; new_line_after is the
// value of ms.newLine once the last one is out.
struct LineCase {
  const char *name;
  std::vector<Msg> msgs;
  const char *expected;
  int new_line_after;
};

void send(const Msg &m) {
  // The text goes through "%s" so that a percent sign in a case would print as it stands.
  if (m.dispmon) cDispmon("u", m.tag, "%s", m.text);
  else cWritemon("u", m.tag, "%s", m.text);
}

TEST(LineWriter, LineStateSequences) {
  // An open line is continued without a new prefix, except by a cDispmon error, which ends it and
  // starts its own. For example, "a " by cWritemon and "b" by cDispmon give "7: u[tb]: a b\n", but
  // "open" followed by the error "bad" gives two lines. In the cWritemon form an error continues
  // the line and its severity word is not shown.
  const LineCase cases[] = {
      {"dispmon one line", {{true, 0, "hello"}}, "7: u[tb]: hello\n", 1},
      {"writemon leaves the line open", {{false, 0, "hello"}}, "7: u[tb]: hello", 0},
      {"writemon then dispmon continues and ends the line",
       {{false, 0, "a "}, {true, 30, "b"}},
       "7: u[tb]: a b\n",
       1},
      {"writemon then writemon continues",
       {{false, 0, "a"}, {false, 48, "b"}},
       "7: u[tb]: ab",
       0},
      {"dispmon error opens a fresh line",
       {{false, 0, "open"}, {true, 49, "bad"}},
       "7: u[tb]: open\n7: ERROR: u[tb]: bad\n",
       1},
      {"writemon error continues the open line",
       {{false, 0, "open "}, {false, 49, "bad"}},
       "7: u[tb]: open bad",
       0},
      {"two lines share one time",
       {{true, 48, "one\ntwo"}},
       "7: WARNING: u[tb]: one\n7: WARNING: u[tb]: two\n",
       1},
      {"dispmon text ending in a newline adds an empty line",
       {{true, 0, "end\n"}},
       "7: u[tb]: end\n\n",
       1},
      {"writemon text ending in a newline; the next message is tagged",
       {{false, 0, "end\n"}, {false, 0, "next"}},
       "7: u[tb]: end\n7: u[tb]: next",
       0},
      {"a single newline ends an open line",
       {{false, 0, "open"}, {false, 0, "\n"}},
       "7: u[tb]: open\n",
       1},
      {"empty dispmon message at the start of a line", {{true, 0, ""}}, "7: u[tb]: \n", 1},
      {"empty writemon message at the start of a line", {{false, 0, ""}}, "7: u[tb]: ", 0},
      {"empty dispmon message inside an open line",
       {{false, 0, "open"}, {true, 0, ""}},
       "7: u[tb]: open\n",
       1},
      {"empty lines inside a message are tagged",
       {{true, 0, "a\n\nb"}},
       "7: u[tb]: a\n7: u[tb]: \n7: u[tb]: b\n",
       1},
      {"continued multi-line message tags only its later lines",
       {{false, 0, "x"}, {true, 0, "y\nz"}},
       "7: u[tb]: xy\n7: u[tb]: z\n",
       1},
  };
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.name);
    // A child per case keeps an open line or a count from reaching the next case.
    support::ChildResult r = support::run_in_child([&c] {
      support::start_quietly();
      host::set_time("7");
      support::call({}, "top.tb");
      for (const Msg &m : c.msgs) send(m);
      // The parent can't see the child's ms, so the line state travels at the end of the output,
      // as in "7: u[tb]: hello|0".
      printf("|%d", ms.newLine);
    });
    EXPECT_EQ(r.out, std::string(c.expected) + "|" + std::to_string(c.new_line_after));
  }
}

// Each message reaches standard output in one write: standard output is an
// unbuffered packet socket here, so every write the library makes arrives as
// one packet. Short and long messages, several lines, and an ERROR message
// that first ends an open line all go out whole.
TEST(LineWriter, EachMessageIsOneWrite) {
  std::string long_text;
  // The last line has no newline of its own because cDispmon adds it; with one, an extra empty
  // line would follow. With their prefixes the 60 lines come to 1070 bytes, which must still
  // arrive as one packet.
  for (int i = 0; i < 60; ++i) long_text += "line " + std::to_string(i) + (i < 59 ? "\n" : "");
  std::string long_expected;
  for (int i = 0; i < 60; ++i) long_expected += "7: u[tb]: line " + std::to_string(i) + "\n";
  // The newline that ends the open line belongs to the error's write, not to a write of its own.
  // That is why the second entry begins with it and there are four entries for four messages.
  const std::vector<std::string> expected = {
      "7: u[tb]: one",                          // writemon: the line stays open
      "\n7: ERROR: u[tb]: a\n7: ERROR: u[tb]: b\n",  // the open line ends first
      long_expected,                            // staged on the heap
      "7: u[tb]: \n",
  };
  auto run = [&long_text] {
    support::start_quietly();
    host::set_time("7");
    support::call({}, "top.tb");
    cWritemon("u", 0, "one");
    cDispmon("u", 49, "a\nb");
    cDispmon("u", 0, "%s", long_text.c_str());
    cDispmon("u", 0, "%s", "");
  };
  EXPECT_EQ(support::writes_of(run, false), expected);
}

TEST(LineWriter, InstanceTextDropsTheFirstComponent) {
  struct Case {
    // A name without a dot has no component to drop and is kept whole, so "top" stays "top" while
    // "top.a.b.c" becomes "a.b.c". Without a name or without a current call the text is "pli
    // callback".
    const char *instance;  // nullptr: the simulator gives no name
    bool in_call;
    const char *expected;
  } const cases[] = {
      {"top", true, "5: u[top]: m\n"},
      {"top.cpu.l2c0", true, "5: u[cpu.l2c0]: m\n"},
      {"top.a.b.c", true, "5: u[a.b.c]: m\n"},
      {nullptr, true, "5: u[pli callback]: m\n"},
      {"top.x", false, "5: u[pli callback]: m\n"},  // a callback: no current task call
  };
  support::start_quietly();
  host::set_time("5");
  for (const Case &c : cases) {
    if (c.in_call) support::call({}, c.instance);
    else host::end_call();
    EXPECT_EQ(output_of([] { cDispmon("u", 0, "m"); }), c.expected) << (c.instance ? c.instance : "none");
  }
}

TEST(LineWriter, PrefixCarriesTimeSeverityUnitAndInstance) {
  // Without debug_all the messages with tags 20 and 1 would be suppressed. Tags 0 and 30 carry no
  // severity word, and of the six messages only those with tags 49 and 48 are counted.
  support::start_quietly({"debug_all"});
  host::set_time("120");
  support::call({}, "top.cpu.l2c0");
  std::string out = output_of([] {
    cDispmon("l2c", 49, "e");
    cDispmon("l2c", 48, "w");
    cDispmon("l2c", 0, "p0");
    cDispmon("l2c", 30, "p30");
    cDispmon("l2c", 20, "i");
    cDispmon("l2c", 1, "d");
  });
  EXPECT_EQ(out,
            "120: ERROR: l2c[cpu.l2c0]: e\n"
            "120: WARNING: l2c[cpu.l2c0]: w\n"
            "120: l2c[cpu.l2c0]: p0\n"
            "120: l2c[cpu.l2c0]: p30\n"
            "120: INFO: l2c[cpu.l2c0]: i\n"
            "120: DBG: l2c[cpu.l2c0]: d\n");
  EXPECT_EQ(ms.global_errors, 1);
  EXPECT_EQ(ms.global_warnings, 1);
}

TEST(LineWriter, LongestTimeTextAndLongUnitFitTheTagString) {
  support::start_quietly();
  std::string time = "18446744073709551615";  // 2^64 - 1 ticks
  // With the 20-digit time and "[i]: " the tag string comes to 3027 characters, far more than fits
  // in its stack buffer.
  std::string unit_name(3000, 'u');
  host::set_time(time);
  support::call({}, "top.i");
  std::string out = output_of([&] { cDispmon(unit_name.c_str(), 0, "m"); });
  EXPECT_EQ(out, time + ": " + unit_name + "[i]: m\n");
}

TEST(DirectCalls, TagOutsideTheRangeIsRejectedAfterBuildingTheTable) {
  // The library isn't started beforehand and has no plusargs, so the first call builds the table
  // and prints the two default lines, even though its own tag is then rejected. The second
  // rejected call doesn't repeat them.
  host::set_plusargs({});
  support::call({});
  std::string out = output_of([] {
    cDispmon("u", -1, "never");
    cWritemon("u", 50, "never");
    cDispmon("u", 0, "tag 0");
    // Both ends of the range, 0 and 49, are accepted; -1 and 50 lie just outside it. Of the four
    // calls only this one counts as an error.
    cDispmon("u", 49, "tag 49");
  });
  EXPECT_EQ(out,
            "0: disp[tb]: Can't find valid +maxerror arg, setting to 1\n"
            "0: disp[tb]: Can't find valid +maxwarning arg, setting to 5\n"
            "ERROR(cDispmon): tag should be between 0 and 49 (time 0)\n"
            "ERROR(cDispmon): tag should be between 0 and 49 (time 0)\n"
            "0: u[tb]: tag 0\n"
            "0: ERROR: u[tb]: tag 49\n");
  EXPECT_EQ(ms.global_errors, 1);
  EXPECT_EQ(ms.newLine, 1);
}

TEST(DirectCalls, SuppressedMessageRendersAndCountsNothing) {
  support::start_quietly();
  support::output_of([] { ch_dispmon("quiet_unit", 49, 0); });
  int finishes = host::finish_requests();
  // The counters are read after the setup, so that they cover just the two suppressed messages. An
  // unchanged number of time reads shows that the prefix was not even begun.
  int times = fake_services::time_reads();
  std::string out = output_of([] {
    cDispmon("quiet_unit", 49, "%s", "hidden");
    cDispmon("any", 5, "hidden debug");
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(ms.global_errors, 0);
  EXPECT_EQ(host::finish_requests(), finishes);
  EXPECT_EQ(fake_services::time_reads(), times);
}

TEST(DirectCalls, MegabyteMessageIsPrintedWhole) {
  support::start_quietly();
  support::call({}, "top.tb");
  std::string text(1 << 20, 'x');
  // A mark at every thousandth character makes a lost or repeated block visible: dropping 256
  // characters, for instance, would shift every later mark. The angle brackets show that neither
  // end was cut off.
  for (size_t i = 1000; i < text.size(); i += 1000) text[i] = 'y';
  std::string out = output_of([&] { cDispmon("u", 0, "<%s>", text.c_str()); });
  EXPECT_EQ(out, "0: u[tb]: <" + text + ">\n");
}

TEST(DirectCalls, ArgumentsFollowThePrintfFormat) {
  support::start_quietly();
  support::call({}, "top.tb");
  // The width of 5 counts the point and the decimal, so 2.5 is padded with zeros to "002.5".
  std::string out = output_of([] { cWritemon("u", 0, "%d-%s-%05.1f|", 42, "str", 2.5); });
  EXPECT_EQ(out, "0: u[tb]: 42-str-002.5|");
}

TEST(DirectCalls, UnrenderableMessageIsReportedDirectly) {
  support::start_quietly();
  support::call({}, "top.tb");
  // A text of 256 characters or more is rendered into a buffer of its own.
  std::string text(300, 'x');
  std::string out = output_of([&text] {
    // Armed only after the text exists, so that the test's own string doesn't use up the failure.
    // The prefix is short enough for the stack, which leaves the message buffer as the first
    // allocation.
    host::alloc::arm(1);  // the text buffer
    cDispmon("u", 0, "%s", text.c_str());
    host::alloc::disarm();
  });
  EXPECT_EQ(out, "ERROR(cDispmon): could not render message\n");
  EXPECT_EQ(ms.newLine, 1);
}

// Each exported call with a pointer argument says in one line that a NULL
// one is not readable, and does nothing else: no message, count or change.
TEST(DirectCalls, NullPointerArgumentsGetOneLineEach) {
  // The calls are lambdas without captures, so they fit a plain function pointer, and those that
  // return something check the result themselves. monitor_nfmtargs is the one that prints no line.
  struct NullCase {
    const char *what;
    void (*call)();
    const char *line;
  };
  const NullCase cases[] = {
      {"cDispmon unit", [] { cDispmon(nullptr, 49, "x"); },
       "ERROR(cDispmon): unit name is not readable (time 0)\n"},
      {"cWritemon unit", [] { cWritemon(nullptr, 48, "x"); },
       "ERROR(cWritemon): unit name is not readable (time 0)\n"},
      {"cDispmon format", [] { cDispmon("u", 49, nullptr); },
       "ERROR(cDispmon): format is not readable (time 0)\n"},
      {"cWritemon format", [] { cWritemon("u", 0, nullptr); },
       "ERROR(cWritemon): format is not readable (time 0)\n"},
      {"cDispmonEnabled unit", [] { EXPECT_EQ(cDispmonEnabled(nullptr, 49), 0); },
       "ERROR(cDispmonEnabled): unit name is not readable (time 0)\n"},
      {"ch_dispmon unit", [] { EXPECT_EQ(ch_dispmon(nullptr, 49, 0), 0); },
       "ERROR(ch_dispmon): unit name is not readable (time 0)\n"},
      {"dispmon_expect unit", [] { EXPECT_EQ(dispmon_expect(nullptr, 49, 1, "x"), 0); },
       "ERROR(dispmon_expect): unit name is not readable (time 0)\n"},
      {"dispmon_parse format", [] { EXPECT_EQ(dispmon_parse(nullptr, 3, 4, "u"), nullptr); },
       "ERROR(dispmon_parse): format is not readable (time 0)\n"},
      {"monitor_nfmtargs format", [] { EXPECT_EQ(monitor_nfmtargs(nullptr), 0u); }, ""},
  };
  support::start_quietly();
  for (const NullCase &c : cases) {
    support::call({}, "top.tb");
    // Taken anew for each case, because the "after" message at the end of each round adds an
    // error: by the ninth case the count is already 8.
    int errors = ms.global_errors, warnings = ms.global_warnings;
    std::string out = output_of(c.call);
    EXPECT_EQ(out, c.line) << c.what;
    EXPECT_EQ(ms.global_errors, errors) << c.what;
    EXPECT_EQ(ms.global_warnings, warnings) << c.what;
    EXPECT_EQ(ms.newLine, 1) << c.what;
    // A normal error must still print from the start of a line, which also shows that the refused
    // ch_dispmon call did not switch tag 49 off.
    EXPECT_EQ(output_of([] { cDispmon("u", 49, "after"); }), "0: ERROR: u[tb]: after\n") << c.what;
  }
}

TEST(DirectCalls, TagStringOutOfMemoryDropsTheMessageAndFinishes) {
  support::start_quietly();
  // Short texts stay on the stack; an instance text of 128 characters or
  // more, and a tag string of 256 or more, are allocated, in that order.
  std::string inst(300, 'i');
  support::call({}, ("top." + inst).c_str());
  // Failing allocation 1 stops at the instance text of 300 characters. Failing allocation 2 lets
  // that pass and stops at the tag string, which needs 308 characters with "0: u[" and "]: "
  // around it.
  for (int nth : {1, 2}) {
    std::string out = output_of([nth] {
      host::alloc::arm(nth);
      cDispmon("u", 49, "dropped");
      host::alloc::disarm();
    });
    EXPECT_EQ(out, "ERROR(monitor): Can not generate tag for output\n") << "allocation " << nth;
  }
  // One request for each dropped message. The message is given up before it is counted, and the
  // finish is asked of the host directly, without being recorded as pending.
  EXPECT_EQ(host::finish_requests(), 2);
  EXPECT_EQ(ms.global_errors, 0);
  EXPECT_EQ(ms.finish_pending, 0);
  // The same long names print normally once memory is back, so the failures leave nothing behind
  // that blocks later messages.
  EXPECT_EQ(output_of([] { cDispmon("u", 0, "kept"); }), "0: u[" + inst + "]: kept\n");
}

}  // namespace
