#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/lifecycle.h"
#include "core/recorder.h"
#include "fake_services.h"
#include "support.h"

namespace {

using host::reg;
using host::str;
using support::output_of;

TEST(Recorder, OptionValues) {
  struct Case {
    const char *value;
    bool ok;
    uint32_t depth;
    uint64_t bytes;
    bool all;
  };
  const Case cases[] = {
      {"1", true, 1, 0, false},
      {"100000", true, 100000, 0, false},
      {"8,4096", true, 8, 4096, false},
      {"8,0,all", true, 8, 0, true},
      {"0", false, 0, 0, false},
      {"100001", false, 0, 0, false},
      {"-3", false, 0, 0, false},
      {"", false, 0, 0, false},
      {"8,", false, 0, 0, false},
      {"8,all", false, 0, 0, false},
      {"8,10,some", false, 0, 0, false},
      {"8,10,all,", false, 0, 0, false},
      {" 8", false, 0, 0, false},
      {"8x", false, 0, 0, false},
      {"8,99999999999999999999999", false, 0, 0, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.value);
    RecorderChoice choice{};
    ASSERT_EQ(recorder_choice_parse(c.value, &choice), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(choice.depth, c.depth);
    EXPECT_EQ(choice.bytes, c.bytes);
    EXPECT_EQ(choice.all, c.all);
  }
}

TEST(Recorder, WithoutTheOptionASuppressedCallAllocatesNothingAndReadsNoValue) {
  support::start_quietly();
  support::call({str("u"), reg(5), str("v=%d"), reg(3)});
  int before = host::calls("tf_strgetp");
  host::alloc::arm(1);
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "");
  EXPECT_EQ(host::alloc::count(), 0);
  host::alloc::disarm();
  EXPECT_EQ(host::calls("tf_strgetp"), before);
  EXPECT_EQ(output_of([] { dispmon_recorder("all"); }), "");
}

// A direct call keeps its text as it was rendered at the call; the labels
// follow the tag's type; the monitor's own notices are not recorded.
TEST(Recorder, DirectCallsKeepTheirTextOfTheCall) {
  support::start_quietly({"mon_recorder=4"});
  ch_dispmon("u", 30, 0);  // the plain tags off, the warning and error tags on again
  ch_dispmon("u", 48, 1);
  ch_dispmon("disp", 30, 0);  // the notices of the next change are suppressed: not recorded
  ch_dispmon("v", 10, 1);
  host::set_time("3");
  char value[] = "old";
  cDispmon("u", 5, "dbg %s", value);
  cDispmon("u", 25, "info %d", 7);
  cDispmon("u", 45, "plain");
  value[0] = 'n';
  host::set_time("9");
  EXPECT_EQ(output_of([] { cDispmon("u", 49, "boom"); }),
            "3: DBG (recorded): u[pli callback]: dbg old\n"
            "3: INFO (recorded): u[pli callback]: info 7\n"
            "3: (recorded): u[pli callback]: plain\n"
            "9: ERROR: u[pli callback]: boom\n");
  EXPECT_EQ(ms.global_errors, 1);
  EXPECT_EQ(output_of([] { dispmon_recorder("all"); }), "");
}

// Recorded lines are not counted and leave the verdict alone.
TEST(Recorder, RecordedLinesChangeNoCountAndNoVerdict) {
  support::start_quietly({"mon_recorder=4"});
  cDispmon("u", 6, "kept");
  std::string out = output_of([] { dispmon_recorder("u"); });
  EXPECT_EQ(out, "0: DBG (recorded): u[pli callback]: kept\n");
  EXPECT_EQ(support::unit("u")->counts.shown[MON_TYPE_DBG], 0u);
  EXPECT_EQ(ms.global_errors + ms.global_warnings, 0);
  EXPECT_TRUE(support::reasons().empty());
}

// The cap of bytes holds over all rings: the oldest record of any ring goes
// first, and the peak never passes the cap.
TEST(Recorder, ByteCapEvictsTheOldestOfAllRings) {
  support::start_quietly({"mon_recorder=10,200"});
  for (int i = 0; i < 6; ++i) cDispmon(i % 2 ? "b" : "a", 5, "message number %d", i);
  EXPECT_LE(recorder_peak_bytes(), 200u);
  EXPECT_GE(recorder_peak_records(), 2u);
  std::string out = output_of([] { dispmon_recorder("all"); });
  EXPECT_EQ(out.find("number 0"), std::string::npos);
  EXPECT_NE(out.find("number 5"), std::string::npos);
  // The newest come in call order.
  EXPECT_LT(out.find("number 4"), out.find("number 5"));
  EXPECT_EQ(output_of([] { dispmon_recorder("all"); }), "");
}

// The depth holds per ring: a busy unit does not push out another's records.
TEST(Recorder, DepthIsPerUnit) {
  support::start_quietly({"mon_recorder=2"});
  cDispmon("quiet", 5, "the one of quiet");
  for (int i = 0; i < 5; ++i) cDispmon("busy", 5, "busy %d", i);
  EXPECT_EQ(recorder_peak_records(), 3u);
  EXPECT_EQ(output_of([] { dispmon_recorder("all"); }),
            "0: DBG (recorded): quiet[pli callback]: the one of quiet\n"
            "0: DBG (recorded): busy[pli callback]: busy 3\n"
            "0: DBG (recorded): busy[pli callback]: busy 4\n");
}

// A task call keeps each value's text as its conversion reads it at the
// call; the arguments that run out keep nothing, as they would print nothing.
TEST(Recorder, TaskCallsKeepTheValuesOfTheCall) {
  support::start_quietly({"mon_recorder=4"});
  host::set_time("12");
  support::call({str("cpu"), reg(5), str("a=%h b=%3d %s%%"), reg(255, 8), reg(4), str("txt")},
                "top.cpu0");
  do_dispmon_mon();
  support::call({str("cpu"), reg(5), str("short %d %d"), reg(1)}, "top.cpu0");
  do_dispmon_mon();
  host::end_call();
  host::set_time("20");
  EXPECT_EQ(output_of([] { dispmon_recorder("cpu"); }),
            "12: DBG (recorded): cpu[cpu0]: a=ff b=  4 txt%\n");
}

// A value whose call site keeps its handle is kept as its bits and shown,
// when its ring is printed, as it was at the call; its TF texts are never
// asked. x and z bits, negative values and values of many words keep every
// bit.
TEST(Recorder, KeptBitsShowTheValuesOfTheCall) {
  support::start_quietly({"mon_recorder=4"});
  struct Cleared {
    ~Cleared() { fake_services::clear_arg_digits(); }
  } cleared;
  const std::string wide = "1" + std::string(299, '0');
  fake_services::set_arg_digits(4, "00001111");
  fake_services::set_arg_digits(5, "1x0zxxxx");
  fake_services::set_arg_digits(6, "11111011", true);
  fake_services::set_arg_digits(7, wide);
  host::Call c;
  c.args = {str("cpu"), reg(5), str("%h %b [%4d] %o"), host::bits({}), host::bits({}),
            host::bits({}), host::bits({})};
  c.instance = std::string("top.cpu0");
  c.site = 3;
  host::begin_call(c);
  EXPECT_EQ(output_of([] { monitor_checktf(); }), "");
  host::set_time("12");
  int strgets = host::calls("tf_strgetp");
  do_dispmon_mon();
  EXPECT_EQ(host::calls("tf_strgetp"), strgets);
  fake_services::set_arg_digits(4, "11110000");
  fake_services::set_arg_digits(5, "00000000");
  fake_services::set_arg_digits(6, "00000001", true);
  fake_services::set_arg_digits(7, std::string(300, '0'));
  host::set_time("20");
  do_dispmon_mon();
  host::end_call();
  EXPECT_EQ(output_of([] { dispmon_recorder("cpu"); }),
            "12: DBG (recorded): cpu[cpu0]: 0f 1x0zxxxx [  -5] 4" + std::string(99, '0') + "\n"
            "20: DBG (recorded): cpu[cpu0]: f0 00000000 [   1] " + std::string(100, '0') + "\n");
}

// A recorded call is rendered, when its ring is printed, as the same call
// shown at once: the instance, the time, the flags and widths, the values
// and the invalid conversions give the same text.
struct ShownCase {
  const char *name;
  std::vector<host::Arg> values;
  const char *format;
  const char *instance;
  const char *text;
};

void PrintTo(const ShownCase &c, std::ostream *os) { *os << c.name; }

class RecordedAsShown : public testing::TestWithParam<ShownCase> {};

TEST_P(RecordedAsShown, ARecordedCallShowsTheTextOfTheSameCallShown) {
  const ShownCase &c = GetParam();
  support::start_quietly({"mon_recorder=4"});
  host::set_time("7");
  auto call_at = [&](int tag) {
    std::vector<host::Arg> args = {str("cpu"), reg(tag), str(c.format)};
    args.insert(args.end(), c.values.begin(), c.values.end());
    support::call(args, c.instance);
    do_dispmon_mon();
    host::end_call();
  };
  call_at(5);
  std::string out = output_of([&] { call_at(49); });
  std::string where = c.instance ? "cpu[cpu0]: " : "cpu[pli callback]: ";
  EXPECT_EQ(out, "7: DBG (recorded): " + where + c.text + "\n7: ERROR: " + where + c.text + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Recorder, RecordedAsShown,
    testing::Values(
        ShownCase{"instance_time_percent", {}, "%m at %t: 100%%", "top.cpu0", "top.cpu0 at 7: 100%"},
        ShownCase{"no_instance", {}, "%m", nullptr, "pli callback"},
        ShownCase{"widths_and_flags", {reg(42), reg(10, 8), reg(3, 4)}, "[%6d|%-4h|%03b]",
                  "top.cpu0", "[    42|0a  | 11]"},
        ShownCase{"strings", {reg(9, 8), str("ab"), str("c")}, "%0d:%5s:%-3s|", "top.cpu0",
                  "9:   ab:c  |"},
        ShownCase{"unknown_bits_and_invalid", {host::bits({{'H', "xZ"}})}, "%X and %%q %q %5",
                  "top.cpu0", "xZ and %q %q %5"}),
    [](const testing::TestParamInfo<ShownCase> &info) { return std::string(info.param.name); });

// The monitor's own end for a fault prints every ring after the line that
// says why.
TEST(Recorder, FaultEndPrintsEveryRing) {
  support::start_quietly({"mon_recorder=4"});
  cDispmon("a", 5, "before the fault");
  std::string out = output_of([] { end_run_on_fault(); });
  EXPECT_EQ(out, "0: DBG (recorded): a[pli callback]: before the fault\n");
  EXPECT_EQ(host::finish_requests(), 1);
}

// When the simulator ends the run itself (at $stop), every ring is
// printed first, before the report; a normal end prints none.
TEST(Recorder, TheSimulatorsOwnEndPrintsEveryRingBeforeTheReport) {
  support::start_quietly({"mon_recorder=4", "mon_summary"});
  cDispmon("a", 5, "before the end");
  cDispmon("b", 6, "also before the end");
  fake_services::set_simulator_end("$stop");
  std::string out = output_of([] { fake_services::end_simulation(); });
  fake_services::set_simulator_end(nullptr);
  EXPECT_EQ(out.rfind("0: DBG (recorded): a[pli callback]: before the end\n"
                      "0: DBG (recorded): b[pli callback]: also before the end\n"
                      "MONITOR SUMMARY\n",
                      0),
            0u)
      << out;
  EXPECT_NE(out.find("MONITOR RESULT: FAILED (ended by $stop)\n"), std::string::npos) << out;
}

TEST(Recorder, ANormalEndPrintsNoRing) {
  support::start_quietly({"mon_recorder=4", "mon_summary"});
  cDispmon("a", 5, "kept");
  std::string out = output_of([] { fake_services::end_simulation(); });
  EXPECT_EQ(out.find("(recorded)"), std::string::npos) << out;
}

// Memory that runs out while a record is made loses that record only.
TEST(Recorder, ExhaustedMemoryLosesOnlyTheRecord) {
  support::start_quietly({"mon_recorder=4"});
  cDispmon("a", 5, "first");
  // A short text is rendered on the stack: the record is the one allocation.
  host::alloc::arm(1, true);
  cDispmon("a", 5, "lost");
  EXPECT_TRUE(host::alloc::failed());
  host::alloc::disarm();
  cDispmon("a", 5, "last");
  EXPECT_EQ(output_of([] { cDispmon("a", 49, "err"); }),
            "0: DBG (recorded): a[pli callback]: first\n"
            "0: DBG (recorded): a[pli callback]: last\n"
            "0: ERROR: a[pli callback]: err\n");
}

}  // namespace

namespace {

// A recorded $writemon text is printed as a whole line, after an open line
// is ended; the line state is then at the start of a line.
TEST(Recorder, RecordedLinesStandOnLinesOfTheirOwn) {
  support::start_quietly({"mon_recorder=4"});
  cWritemon("u", 5, "part");
  cWritemon("u", 5, "ends\n");
  std::string out = output_of([] {
    cWritemon("u", 30, "open");
    dispmon_recorder("u");
  });
  EXPECT_EQ(out,
            "0: u[pli callback]: open\n"
            "0: DBG (recorded): u[pli callback]: part\n"
            "0: DBG (recorded): u[pli callback]: ends\n");
  EXPECT_EQ(ms.newLine, 1);
}

}  // namespace
