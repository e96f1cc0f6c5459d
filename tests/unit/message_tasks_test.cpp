/*
 * Plays the simulator for the monitor's system tasks and compares what they print, count and write
 * back. A test stages a call with support::call, which fixes the arguments and the instance name,
 * then runs a handler, which fetches them from the fake host, while output_of collects the text.
 * The handlers share the global state ms, so the order of steps within a test matters: tests of
 * printed messages call start_quietly first, except where the start-up notices are themselves
 * expected. The tests go from the compile-time check over the printing tasks to the registration
 * table and the value of $dispmon_enabled.
 */
#include <gtest/gtest.h>
#include <veriuser.h>

#include <cstring>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "entry/copies.h"
#include "fake_services.h"
#include "support.h"

namespace {

using host::reg;
using host::str;
using support::output_of;

// Builds the expected output of a report: "a\nb" becomes two lines that each carry the full prefix
// and end in a newline. The time is fixed at 0 and the instance at tb, so it fits only calls made
// from top.tb.
std::string report(const std::string &text) {
  // A check report is an error of the unit "disp"; its second line is tagged too.
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t nl = text.find('\n', start);
    // On the last line nl is npos; the length is then larger than what is left and substr stops at
    // the end of the text. The break has to come after this append, or the last line would be
    // lost.
    out += "0: ERROR: disp[tb]: " + text.substr(start, nl - start) + "\n";
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return out;
}

// Each kind of check report, for a call site at tb.v:12 when with_location is
// set and at no known location otherwise.
void check_each_report_kind(bool with_location) {
  const std::string at = with_location ? " at tb.v:12" : "";
  // Every report in the table ends in this second line; its leading newline makes report() split
  // it off and give it a prefix of its own.
  const std::string in = "\nin instance top.tb" + at;
  struct Case {
    const char *name;
    std::vector<host::Arg> args;
    std::string expected;
  };
  // A bad format gives one report for each invalid conversion, in order, and then at most one for
  // the number of values. "%5t%d %-m" without values has two invalid conversions and a %d that
  // lacks its value, hence three reports. "%q %d" with one value gives just the first kind, since
  // the invalid %q uses up no value.
  const Case cases[] = {
      {"two arguments", {str("u"), reg(0)},
       report("Usage: $dispmon(\"unit\", tag, \"printf-style-format\", modulename, reg-or-int, "
              "reg-or-int);" + in)},
      {"reg as unit name", {reg(1), reg(0), str("x")},
       report("dispmon unit name is not a string" + in)},
      {"reg as format", {str("u"), reg(0), reg(1)},
       report("dispmon format field is not a string" + in)},
      {"%d %d with one value", {str("u"), reg(0), str("%d %d"), reg(1)},
       report("wrong number of parameters for format string \"%d %d\"" + in)},
      {"%q %d with one value", {str("u"), reg(0), str("%q %d"), reg(1)},
       report("invalid format spec: \"%q\" in format string \"%q %d\"" + in)},
      {"%m at %t with none", {str("u"), reg(0), str("%m at %t")}, ""},
      {"two invalid, one missing value", {str("u"), reg(0), str("%5t%d %-m")},
       report("invalid format spec: \"%5t\" in format string \"%5t%d %-m\"" + in) +
           report("invalid format spec: \"%-m\" in format string \"%5t%d %-m\"" + in) +
           report("wrong number of parameters for format string \"%5t%d %-m\"" + in)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    support::ChildResult r = support::run_in_child([&c, with_location] {
      support::start_quietly();
      if (with_location) fake_services::set_call_file("tb.v", 12);
      support::call(c.args, "top.tb");
      // The check returns 0 even after it has reported errors, so the mistakes show in the printed
      // text alone.
      EXPECT_EQ(monitor_checktf(), 0);
    });
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, c.expected);
  }
}

TEST(CompileCheck, ReportsEachMistakeAsAnError) { check_each_report_kind(false); }

TEST(CompileCheck, ReportsNameTheCallSiteTheSimulatorGives) { check_each_report_kind(true); }

TEST(CompileCheck, ReportWithoutInstanceNameSaysPliCallback) {
  support::start_quietly();
  // A null instance name is replaced by "pli callback" both in the prefix of each line and in the
  // text of the second line.
  support::call({str("u"), reg(0)}, nullptr);
  EXPECT_EQ(output_of([] { monitor_checktf(); }),
            "0: ERROR: disp[pli callback]: Usage: $dispmon(\"unit\", tag, \"printf-style-format\", "
            "modulename, reg-or-int, reg-or-int);\n"
            "0: ERROR: disp[pli callback]: in instance pli callback\n");
}

TEST(CompileCheck, ReportsCountTowardTheErrorLimit) {
  // Without start_quietly and without plusargs the start-up pass runs inside the check and sets
  // the error limit to 1, so this single report already reaches it and leaves a finish pending.
  host::set_plusargs({});
  support::call({str("u"), reg(0), str("%d")}, "top.tb");
  std::string out = output_of([] { monitor_checktf(); });
  EXPECT_EQ(out,
            "0: disp[tb]: Can't find valid +maxerror arg, setting to 1\n"
            "0: disp[tb]: Can't find valid +maxwarning arg, setting to 5\n" +
                report("wrong number of parameters for format string \"%d\"\nin instance top.tb") +
                "0: disp[tb]: " + support::kApartHint + "\n");
  // The report prints two lines with the error prefix but counts as one error.
  EXPECT_EQ(ms.global_errors, 1);
  EXPECT_EQ(ms.finish_pending, 1);
}

TEST(CompileCheck, NfmtargsCountsOnlyArgumentTakingConversions) {
  support::start_quietly();
  // %m, %t and %% are rendered without a value and count 0. The last format holds ten conversions,
  // with flags and a width and in both letter cases, and each counts one.
  const std::pair<const char *, size_t> cases[] = {
      {"", 0}, {"plain", 0}, {"%m %t %%", 0}, {"%d", 1}, {"%-08h %s %b %o %D %H %x %X %B %O", 10},
  };
  support::call({str("u"), reg(0), str("")});
  for (auto [fmt, n] : cases) EXPECT_EQ(monitor_nfmtargs(fmt), n) << fmt;
}

TEST(Dispmon, EnabledCallPrintsAndWritemonLeavesTheLineOpen) {
  support::start_quietly();
  host::set_time("40");
  std::string out = output_of([] {
    support::call({str("cpu"), reg(30), str("a=%d "), reg(5)}, "top.cpu0");
    do_writemon_mon();
    support::call({str("cpu"), reg(30), str("b=%h"), reg(255, 8)}, "top.cpu0");
    do_dispmon_mon();
    support::call({str("cpu"), reg(49), str("bad %0h at %t"), reg(10, 16)}, "top.cpu0");
    do_dispmon_mon();
  });
  // The first call leaves "a=5 " without a newline, so the second adds its text to that line
  // without a new prefix. 255 in 8 bits gives ff; 10 in 16 bits would fill four hex digits, but
  // %0h drops the leading zeros and leaves a.
  EXPECT_EQ(out, "40: cpu[cpu0]: a=5 b=ff\n40: ERROR: cpu[cpu0]: bad a at 40\n");
}

TEST(Dispmon, DisabledTagReadsOnlyTheUnitAndTheTag) {
  support::start_quietly();
  support::call({str("cpu"), reg(5), str("%s"), str("never read")});
  // The counters may already stand above zero from the set-up, so they are noted here and compared
  // as differences.
  int texts = host::calls("tf_getcstringp");
  int values = host::calls("tf_strgetp");
  int times = fake_services::time_reads();
  int locations = fake_services::location_reads();
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "");
  EXPECT_EQ(host::calls("tf_getcstringp"), texts + 1);  // argument 1 only
  // The tag is read as a number and does not show up in this count. A suppressed call must also
  // leave the time and the call site's location unread, which keeps it cheap.
  EXPECT_EQ(host::calls("tf_strgetp"), values);
  EXPECT_EQ(fake_services::time_reads(), times);
  EXPECT_EQ(fake_services::location_reads(), locations);
}

TEST(Dispmon, RunTimeMistakes) {
  struct Case {
    const char *name;
    std::vector<host::Arg> args;
    const char *instance;
    const char *expected;
  };
  host::Arg unreadable = reg(0);
  // Without its text the argument cannot be read as a string: as the unit name this ends the call
  // with an error, as the format it counts as an empty one.
  unreadable.text.reset();
  // Tags run from 0 to 49, so -1 and 50 are the nearest values outside. The prefix of a message
  // drops the first part of the instance path, top.a.b becoming a.b, while %m prints the path in
  // full. A null instance shows as NULL in these error lines, unlike the "pli callback" in the
  // reports of the check.
  const Case cases[] = {
      {"too few arguments read nothing", {str("u"), reg(0)}, "top.tb", ""},
      {"no arguments at all", {}, "top.tb", ""},
      {"shortage of values prints the report of the check",
       {str("u"), reg(0), str("%d %d"), reg(1)}, "top.tb",
       "0: ERROR: disp[tb]: wrong number of parameters for format string \"%d %d\"\n"
       "0: ERROR: disp[tb]: in instance top.tb\n"},
      {"surplus values are ignored", {str("u"), reg(0), str("%d"), reg(1), reg(2)}, "top.tb",
       "0: u[tb]: 1\n"},
      {"unit name unreadable", {unreadable, reg(0), str("x")}, "top.tb",
       "ERROR: failed to read first argument to $dispmon or $writemon, in 'do_mon()'. Hierarchy is "
       "'top.tb' (time 0)\n"},
      {"unit name unreadable, no instance", {unreadable, reg(0), str("x")}, nullptr,
       "ERROR: failed to read first argument to $dispmon or $writemon, in 'do_mon()'. Hierarchy is "
       "'NULL' (time 0)\n"},
      {"tag -1", {str("u"), reg(-1), str("x")}, "top.tb",
       "ERROR: tag -1 out of range 0 to 49 in $dispmon or $writemon. Hierarchy is 'top.tb' (time 0)\n"},
      {"tag 50", {str("u"), reg(50), str("x")}, nullptr,
       "ERROR: tag 50 out of range 0 to 49 in $dispmon or $writemon. Hierarchy is 'NULL' (time 0)\n"},
      {"format unreadable renders as empty", {str("u"), reg(0), unreadable}, "top.tb", "0: u[tb]: \n"},
      {"invalid conversion printed unchanged", {str("u"), reg(0), str("%q %d"), reg(7)}, "top.tb",
       "0: u[tb]: %q 7\n"},
      {"%m at %t without values", {str("u"), reg(0), str("%m at %t")}, "top.a.b", "0: u[a.b]: top.a.b at 0\n"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    support::ChildResult r = support::run_in_child([&c] {
      support::start_quietly();
      support::call(c.args, c.instance);
      do_dispmon_mon();
      // Puts the line state behind the output, so that one comparison covers both. Each case must
      // end with 1, the start of a line, even where nothing was printed.
      printf("|%d", ms.newLine);
    });
    EXPECT_EQ(r.out, std::string(c.expected) + "|1");
  }
}

TEST(Dispmon, ArgumentCountIsAskedOnlyWhileAShortCallSiteExists) {
  support::start_quietly();
  support::call({str("u"), reg(0), str("%d"), reg(1)});
  output_of([] { monitor_checktf(); });  // every checked site has its three arguments
  support::call({str("u"), reg(5), str("suppressed")});
  int before = host::calls("tf_nump");
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "");
  // No short site has been checked so far, so the suppressed call can end on its tag without
  // asking for the count.
  EXPECT_EQ(host::calls("tf_nump"), before);
  // A shown message still learns its argument count for rendering.
  support::call({str("u"), reg(0), str("%d"), reg(7)});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: u[tb]: 7\n");
  // Once a short site was checked, every call asks first; a call without
  // arguments reads none (the host fails the test on any such read).
  support::call({str("u")});
  // The text of this report does not matter here; the check is run because it makes the monitor
  // remember that a short site exists.
  output_of([] { monitor_checktf(); });
  support::call({});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "");
  support::call({str("u"), reg(5), str("suppressed")});
  before = host::calls("tf_nump");
  do_dispmon_mon();
  // The count is asked once before the arguments are read, and not a second time in the same call,
  // which then ends on its tag.
  EXPECT_EQ(host::calls("tf_nump"), before + 1);
}

TEST(Dispmon, UnitNameCopyFailureIsReported) {
  support::start_quietly();
  // A name of 128 characters or more is copied to the heap.
  support::call({str(std::string(128, 'u')), reg(0), str("x")});
  std::string out = output_of([] {
    // Armed directly before the handler and disarmed directly after it, so that the allocation
    // that fails is the copy of the name and not one made while the call was set up.
    host::alloc::arm(1);
    do_dispmon_mon();
    host::alloc::disarm();
  });
  EXPECT_EQ(out, "ERROR: strdup failed in 'do_mon()'\n");
}

TEST(Dispmon, FirstCallBuildsTheTableAndPrintsTheStartupNoticesFirst) {
  // Without start_quietly the first message runs the start-up pass itself. Only +maxerror is
  // given, so only the warning limit gets a notice and its default of 5.
  host::set_plusargs({"maxerror=4"});
  support::call({str("u"), reg(0), str("hello")}, "top.tb");
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }),
            "0: disp[tb]: Can't find valid +maxwarning arg, setting to 5\n0: u[tb]: hello\n");
  EXPECT_EQ(ms.max_errors, 4);
  EXPECT_EQ(ms.max_warnings, 5);
}

TEST(Bootstrap, PrintsItsLineAndReturnsTheTaskTable) {
  std::string out = output_of([] {
    // Both calls run inside the capture: one prints the registration line and the other the notice
    // of a repeated load, whichever operand is evaluated first.
    EXPECT_EQ(monitor_pli_boot(), monitor_pli_boot());
  });
  // Booted again, the same copy says so and hands over the same table.
  const monitor_copy *own = monitor_serving_copy();
  // own->file is read next, so a null pointer has to stop the test here.
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(out, "*** Registering Kestrane monitor system tasks...\n*** Kestrane monitor loaded again "
                 "from " + std::string(own->file) +
                 "; the same monitor registers its tasks again\n");
  // The host's own record holds the same text, so all of it went out through the host.
  EXPECT_EQ(host::io_output(), out);
  // Fetched after the comparisons, since a further boot can print again.
  s_tfcell *table = monitor_pli_boot();
  // The names stand in table order, and the indexes used in the next test rely on that order.
  const char *names[] = {"$dispmon",          "$writemon", "$check_num_dispmon_errors",
                         "$ch_dispmon",       "$parse_ch_dispmon", "$check_mon",
                         "$enable_dispmon_finish", "$dispmon_expect", "$ch_dispmon_scope",
                         "$dispmon_waive", "$dispmon_require", "$dispmon_recorder"};
  // There are twelve tasks, so the function sits at index 12, the two test tasks at 13 and 14 and
  // the end mark at 15.
  const int kTasks = static_cast<int>(sizeof names / sizeof names[0]);
  // After the tasks, the system function $dispmon_enabled, 32 bits wide,
  // whose check reports a string tag.
  EXPECT_EQ(table[kTasks].type, userfunction);
  EXPECT_STREQ(table[kTasks].tfname, "$dispmon_enabled");
  ASSERT_NE(table[kTasks].sizetf, nullptr);
  EXPECT_EQ(table[kTasks].sizetf(0, reason_sizetf), 32);
  EXPECT_NE(table[kTasks].calltf, nullptr);
  EXPECT_NE(table[kTasks].checktf, nullptr);
  for (int i = 0; i < kTasks; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(table[i].type, usertask);
    EXPECT_EQ(table[i].data, 0);
    EXPECT_STREQ(table[i].tfname, names[i]);
    EXPECT_EQ(table[i].forwref, 1);
    // Among these tasks only $dispmon, $writemon and, at index 7, $dispmon_expect have a
    // compile-time check.
    EXPECT_EQ(table[i].checktf != nullptr, i < 2 || i == 7);
    EXPECT_NE(table[i].calltf, nullptr);
    EXPECT_EQ(table[i].sizetf, nullptr);
    EXPECT_EQ(table[i].misctf, nullptr);
  }
  // Then the tasks of tests inside one run.
  const char *test_tasks[] = {"$kestrane_test_begin", "$kestrane_test_end"};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(test_tasks[i]);
    EXPECT_EQ(table[kTasks + 1 + i].type, usertask);
    EXPECT_STREQ(table[kTasks + 1 + i].tfname, test_tasks[i]);
    EXPECT_EQ(table[kTasks + 1 + i].checktf, nullptr);
    EXPECT_NE(table[kTasks + 1 + i].calltf, nullptr);
  }
  s_tfcell zero{};
  // A simulator walks the table until it meets a cell of type 0; without this last cell it would
  // read past the end.
  EXPECT_EQ(memcmp(&table[kTasks + 3], &zero, sizeof zero), 0);
  EXPECT_STREQ(veriuser_version_str, "=== Kestrane monitor loadpli ===\n");
  EXPECT_EQ(endofcompile_routines[0], nullptr);
  EXPECT_EQ(err_intercept(3, nullptr, nullptr), 1);
}

TEST(Bootstrap, TableCallsTheHandlers) {
  // The adapters in the table reach each handler: $check_mon writes its arguments.
  s_tfcell *table = monitor_pli_boot();
  // Differs from the 0 in the staged arguments, so finding 2 there shows that the handler wrote
  // it.
  ms.finish_type = 2;
  support::call({reg(0), reg(0)});
  table[5].calltf(0, 0);
  EXPECT_EQ(host::args()[0].value, 2);
  // The flag is the inverse of the argument: 0 sets external_finish to 1, and the 9 below clears
  // it again.
  support::call({reg(0)});
  table[6].calltf(0, 0);
  EXPECT_EQ(ms.external_finish, 1);
  support::call({reg(9)});
  table[6].calltf(0, 0);
  EXPECT_EQ(ms.external_finish, 0);
  support::start_quietly();
  support::call({str("u"), reg(0), str("x")});
  // $writemon leaves its line open, so $dispmon on the same arguments adds just "x" and the
  // newline. The order of these two checks therefore matters.
  EXPECT_EQ(output_of([&] { table[1].calltf(0, 0); }), "0: u[tb]: x");
  EXPECT_EQ(output_of([&] { table[0].calltf(0, 0); }), "x\n");
}

// $dispmon_enabled(unit, tag) writes the answer of cDispmonEnabled as its
// value; a call with other than two arguments reports its usage and gives 0.
struct EnabledCase {
  const char *name;
  std::vector<host::Arg> args;
  int value;
  std::string out;
};

// GoogleTest finds this function by its name and prints the case's name for a failed parameter
// instead of the raw bytes of the object.
void PrintTo(const EnabledCase &c, std::ostream *os) { *os << c.name; }

const char kEnabledUsage[] = "ERROR(dispmon_enabled): Usage: $dispmon_enabled(unit, tag) (time 0)\n";

class DispmonEnabledFunction : public testing::TestWithParam<EnabledCase> {};

TEST_P(DispmonEnabledFunction, WritesItsValue) {
  const EnabledCase &c = GetParam();
  // Switches tag 20 on for the unit cpu: cpu at 19 and mem at 20 stay off, while 49 is on for mem
  // without any option.
  support::start_quietly({"mon+cpu=20=1"});
  support::call(c.args);
  EXPECT_EQ(output_of([] { do_dispmon_enabled(); }), c.out);
  // Index 0 stands for the function's return value. The whole log is compared, so exactly one
  // write is allowed, and it must happen after a usage error too, or the caller would use a value
  // that was never set.
  EXPECT_EQ(host::putp_log(), (std::vector<std::pair<int, int>>{{0, c.value}}));
}

// Tag 50 is out of range and gives a silent 0, unlike do_dispmon_mon, which prints an error for
// it. Only a wrong number of arguments is reported.
INSTANTIATE_TEST_SUITE_P(
    Calls, DispmonEnabledFunction,
    testing::Values(EnabledCase{"info_on", {str("cpu"), reg(20)}, 1, ""},
                    EnabledCase{"debug_off", {str("cpu"), reg(19)}, 0, ""},
                    EnabledCase{"other_unit_info_off", {str("mem"), reg(20)}, 0, ""},
                    EnabledCase{"error_on", {str("mem"), reg(49)}, 1, ""},
                    EnabledCase{"tag_out_of_range", {str("cpu"), reg(50)}, 0, ""},
                    EnabledCase{"one_argument", {str("cpu")}, 0, kEnabledUsage},
                    EnabledCase{"three_arguments", {str("cpu"), reg(1), reg(1)}, 0, kEnabledUsage}),
    [](const testing::TestParamInfo<EnabledCase> &info) { return std::string(info.param.name); });

}  // namespace
