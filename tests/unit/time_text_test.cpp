// Time texts: the exact ticks, their conversion into a unit, and +mon_time.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fake_services.h"
#include "support.h"
#include "core/time_text.h"

namespace {

using support::output_of;

// Checks time text at two levels. The formatters are called directly with a caller's buffer, while
// the option tests run the monitor in a child process and compare everything it printed with the
// full expected text. For those, the plusargs and the time are set before init_unit_tbl, whose
// start-up pass reports the unit request, and a message sent afterwards shows the resulting time
// tag.
TEST(TimeText, ConvertsTicksIntoAUnitRoundedHalfUp) {
  // precision and unit are powers of ten of a second, so the value is ticks * 10^(precision -
  // unit). For 123456789 at -12 in unit -6 with 2 digits, 6 - 2 = 4 digits are dropped: 12345.6789
  // rounds to 12346, shown as 123.46us.
  struct Case {
    uint64_t ticks;
    int precision;
    int unit;
    int digits;
    const char *name;
    const char *expected;
  };
  const Case cases[] = {
      {60000, -12, -9, 3, "ns", "60.000ns"},
      {60000, -12, -9, 0, "ns", "60ns"},
      {123456789, -12, -6, 2, "us", "123.46us"},
      {1499, -12, -9, 0, "ns", "1ns"},
      {1500, -12, -9, 0, "ns", "2ns"},           // half up
      {999500, -12, -6, 3, "us", "1.000us"},     // the carry reaches the whole part
      {999999, -12, -9, 0, "ns", "1000ns"},      // and adds a digit
      {4, -12, -9, 0, "ns", "0ns"},
      {500, -12, -9, 0, "ns", "1ns"},
      {5, -12, 0, 0, "s", "0s"},                 // every digit dropped
      {500000, -12, 0, 6, "s", "0.000001s"},     // as many digits dropped as there are
      {1, -12, -3, 6, "ms", "0.000000ms"},
      {0, -12, -9, 2, "ns", "0.00ns"},
      {0, -9, -12, 0, "ps", "0ps"},              // no zeros added to zero
      {5, -9, -12, 1, "ps", "5000.0ps"},         // precision coarser than the unit
      {5, -12, -12, 0, "ps", "5ps"},
      {UINT64_MAX, -15, -15, 0, "fs", "18446744073709551615fs"},
      {UINT64_MAX, 2, -15, 6, "fs", "1844674407370955161500000000000000000.000000fs"},
  };
  for (const Case &c : cases) {
    // The longest row needs 47 bytes: 20 digits, 17 added zeros, the point, 6 decimals, "fs" and
    // the terminator.
    char buf[kTimeTextSize];
    // ASSERT ends the test when a row is refused, so buf is not compared after a failed
    // conversion.
    ASSERT_TRUE(format_time_in_unit(buf, c.ticks, c.precision, c.unit, c.digits, c.name))
        << c.expected;
    EXPECT_EQ(std::string(buf), c.expected);
  }
}

TEST(TimeText, TickTextIsExactOverThe64BitRange) {
  char buf[kTimeTextSize];
  // The values straddle 2^32: cut to 32 bits, 4294967296 would read 0 and 4294967300 would read 4.
  for (uint64_t ticks : {uint64_t{0}, uint64_t{4294967295}, uint64_t{4294967296},
                         uint64_t{4294967300}, UINT64_MAX}) {
    fake_services::set_time_ticks(ticks);
    EXPECT_EQ(std::string(tick_text(buf)), std::to_string(ticks));
    // No unit is requested in this test, so the tag text must equal the plain ticks.
    EXPECT_EQ(std::string(tag_time_text(buf)), std::to_string(ticks));
  }
}

// Starts the monitor with one +mon_time plusarg at the given precision and
// gives what the start-up pass and one message at 60000 ticks print.
std::string run_with(const std::string &plusarg, int precision) {
  // A child for each call keeps the unit chosen by one plusarg out of the next call.
  support::ChildResult r = support::run_in_child([&] {
    host::set_plusargs({"maxerror=9", "maxwarning=9", plusarg});
    fake_services::set_precision(precision);
    host::set_time("60000");
    support::call({}, "top.tb");
    init_unit_tbl();
    cDispmon("tb", 30, "m");
  });
  return r.out;
}

TEST(TimeOption, ShowsTheTagStringTimeInTheUnit) {
  EXPECT_EQ(run_with("mon_time=ns,3", -12),
            "60.000ns: disp[tb]: Detected time unit request. Times shown in ns with 3 decimals\n"
            "60.000ns: tb[tb]: m\n");
  // 60000 ticks of 1 ps are 0.06 us, which rounds to 0 without decimals.
  EXPECT_EQ(run_with("mon_time=us", -12),
            "0us: disp[tb]: Detected time unit request. Times shown in us\n"
            "0us: tb[tb]: m\n");
  EXPECT_EQ(run_with("mon_time=us,1", -9),
            "60.0us: disp[tb]: Detected time unit request. Times shown in us with 1 decimal\n"
            "60.0us: tb[tb]: m\n");
}

TEST(TimeOption, LeavesPercentTAndTheFinishTimeInTicks) {
  support::ChildResult r = support::run_in_child([] {
    host::set_plusargs({"maxerror=1", "maxwarning=9", "mon_time=ns"});
    // No precision is set here, so the expected 60ns relies on the fake's default being -12.
    host::set_time("60000");
    support::call({}, "top.tb");
    { host::StdoutCapture quiet; init_unit_tbl(); }
    ms.external_finish = 0;
    support::call({host::str("tb"), host::reg(49), host::str("at %t")}, "top.tb");
    do_dispmon_mon();
  });
  // Only the tag is converted; %t and the TIME of the finish line both stay 60000.
  EXPECT_EQ(r.out,
            "60ns: ERROR: tb[tb]: at 60000\n"
            "\nINFO(monitor): MAX ERRORS REACHED - SIMULATION TERMINATED\n"
            "INFO(monitor): TIME 60000, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n"
            "Ending simulation \nSIM_ERR_STATUS:1 \n");
}

TEST(TimeOption, BadValueGetsOneNoticeAndTheTicksStay) {
  // In order: unknown unit, upper case, digits above 6, digits missing, trailing character,
  // negative digits, empty value.
  const char *const bad[] = {"mon_time=xs", "mon_time=NS", "mon_time=ns,7", "mon_time=ns,",
                             "mon_time=ns,3x", "mon_time=ns,-1", "mon_time="};
  for (const char *plusarg : bad) {
    SCOPED_TRACE(plusarg);
    std::string typed = std::string("+") + plusarg;
    EXPECT_EQ(run_with(plusarg, -12),
              "60000: disp[tb]: Invalid time unit request \"" + typed +
                  "\": give +mon_time=UNIT or +mon_time=UNIT,DIGITS with UNIT s, ms, us, ns, ps "
                  "or fs and DIGITS 0 to 6; times stay in ticks\n"
                  "60000: tb[tb]: m\n");
  }
}

}  // namespace
