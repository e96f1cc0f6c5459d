/*
 * Exercises what happens when the error or warning count reaches its limit. With external finish
 * the reason is kept for $check_mon and tags 48 and 49 are switched off; with internal finish a
 * notice is printed and the host is asked to end. Tests that need limits set the plusargs before
 * init_unit_tbl, which takes the limits from them, and then open a task call, from which messages
 * take their instance text. Results are read from the captured output, the shared state ms and the
 * fake host's records.
 */
#include <gtest/gtest.h>

#include <string>

#include "support.h"

namespace {

using support::output_of;

// The leading newline gives an empty line after a finished message, but only ends a line that was
// left open. The text holds TIME 9, so a test comparing against it must set the host's time to 9
// first.
const char kErrorsNotice[] =
    "\nINFO(monitor): MAX ERRORS REACHED - SIMULATION TERMINATED\n"
    "INFO(monitor): TIME 9, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n"
    "Ending simulation \nSIM_ERR_STATUS:1 \n";
const char kWarningsNotice[] =
    "\nINFO(monitor): MAX WARNINGS REACHED - SIMULATION TERMINATED\n"
    "INFO(monitor): TIME 9, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n"
    "Ending simulation \nSIM_ERR_STATUS:2 \n";

// Runs $check_mon and gives (type, pending).
std::pair<int, int> check_mon_values() {
  // Both arguments start at -7, a value no test expects back, so one that check_mon failed to
  // write would show. The values are read before end_call, and a caller must open a new task call
  // before its next message.
  support::call({host::reg(-7), host::reg(-7)});
  check_mon();
  auto result = std::make_pair(host::args()[0].value, host::args()[1].value);
  host::end_call();
  return result;
}

int error_count() {
  support::call({host::reg(-7)});
  check_num_dispmon_errors();
  int count = host::args()[0].value;
  host::end_call();
  return count;
}

TEST(Limits, ExternalFinishAtStartRecordsTheFirstErrorAndSilencesTheRest) {
  // No maxerror is given, so the limit is the default of 1 and "first error" already reaches it.
  // The second error and the warning are then silent and uncounted, while tag 0 still prints.
  host::set_plusargs({"maxwarning=100"});
  support::output_of([] { init_unit_tbl(); });
  EXPECT_EQ(check_mon_values(), std::make_pair(0, 0));
  host::set_time("9");
  support::call({}, "top.tb");
  std::string out = output_of([] {
    cDispmon("cpu", 49, "first error");
    cDispmon("cpu", 49, "second error");
    cDispmon("mem", 48, "a warning");
    cDispmon("cpu", 0, "plain still shown");
  });
  EXPECT_EQ(out, "9: ERROR: cpu[tb]: first error\n9: cpu[tb]: plain still shown\n");
  EXPECT_EQ(check_mon_values(), std::make_pair(FINISH_TYPE_ERRORS, 1));
  EXPECT_EQ(error_count(), 1);
  EXPECT_EQ(ms.global_warnings, 0);
  EXPECT_EQ(host::finish_requests(), 0);
  // Units created later copy the cleared default; switching tags on again
  // shows and counts errors without touching the finish state.
  support::output_of([] { ch_dispmon("late", 30, 1); });
  // check_mon_values and error_count each ended their own call, so the instance text "tb" needs a
  // new one.
  support::call({}, "top.tb");
  EXPECT_EQ(output_of([] { cDispmon("late", 49, "shown again"); }), "9: ERROR: late[tb]: shown again\n");
  EXPECT_EQ(error_count(), 2);
  EXPECT_EQ(check_mon_values(), std::make_pair(FINISH_TYPE_ERRORS, 1));
}

TEST(Limits, InternalFinishPrintsTheNoticeAfterTheMessageAndRepeatsIt) {
  host::set_plusargs({"maxerror=3", "maxwarning=100"});
  support::output_of([] { init_unit_tbl(); });
  host::set_time("9");
  support::call({host::reg(1)});
  enable_dispmon_finish();
  support::call({}, "top.tb");
  std::string out = output_of([] {
    // The third error reaches the limit of 3 and brings the first notice. Tags 5 and 20 are
    // suppressed and skip the check, otherwise two more notices would appear. The plain message is
    // shown and finds the count still at 3, hence the second notice and the second request.
    cDispmon("u", 49, "e1");
    cWritemon("u", 49, "e2 open");
    cDispmon("u", 49, "e3");
    cDispmon("u", 5, "debug, suppressed: no check");
    cDispmon("u", 20, "info, suppressed");
    cDispmon("u", 0, "plain");
  });
  EXPECT_EQ(out, std::string("9: ERROR: u[tb]: e1\n9: ERROR: u[tb]: e2 open\n9: ERROR: u[tb]: e3\n") +
                     kErrorsNotice + "9: u[tb]: plain\n" + kErrorsNotice);
  EXPECT_EQ(host::finish_requests(), 2);
  // Internal finish records nothing.
  EXPECT_EQ(check_mon_values(), std::make_pair(0, 0));
}

TEST(Limits, WarningsAreCheckedBeforeErrorsEachWithItsOwnRequest) {
  host::set_plusargs({"maxerror=1", "maxwarning=1"});
  support::output_of([] { init_unit_tbl(); });
  support::call({host::reg(-3)});  // any non-zero value selects internal finish
  enable_dispmon_finish();
  EXPECT_EQ(ms.external_finish, 0);
  // Set directly, so that no error message has run the check yet and the one warning meets both
  // limits at once.
  ms.global_errors = 1;  // already at its limit
  host::set_time("9");
  support::call({}, "top.tb");
  std::string out = output_of([] { cDispmon("u", 48, "w"); });
  EXPECT_EQ(out, std::string("9: WARNING: u[tb]: w\n") + kWarningsNotice + kErrorsNotice);
  EXPECT_EQ(host::finish_requests(), 2);
}

TEST(Limits, LeadingNewlineOfTheNoticeEndsAnOpenLineAndClosesTheLineState) {
  host::set_plusargs({"maxwarning=1"});
  support::output_of([] { init_unit_tbl(); });
  support::call({host::reg(1)});
  enable_dispmon_finish();
  host::set_time("9");
  support::call({}, "top.tb");
  // cWritemon leaves the line open, so here the notice follows "open" without an empty line
  // between them.
  std::string out = output_of([] { cWritemon("u", 48, "open"); });
  EXPECT_EQ(out, std::string("9: WARNING: u[tb]: open") + kWarningsNotice);
  EXPECT_EQ(ms.newLine, 1);
  // The next message of the same time step starts its own line (the
  // notice follows it again).
  EXPECT_EQ(output_of([] { cWritemon("u", 0, "next"); }), std::string("9: u[tb]: next") + kWarningsNotice);
}

TEST(Limits, FinishTypeStaysAtTheFirstReason) {
  host::set_plusargs({"maxerror=2", "maxwarning=1"});
  support::output_of([] { init_unit_tbl(); });
  support::call({}, "top.tb");
  support::output_of([] {
    // This warning reaches the limit of 1 and records the finish type. The two errors that follow
    // reach their own limit of 2, yet the recorded type must not change.
    cDispmon("u", 48, "warning reaches its limit");
    ch_dispmon("u", 30, 1);  // errors on again for this unit
    cDispmon("u", 49, "e1");
    cDispmon("u", 49, "e2 reaches the error limit");
  });
  EXPECT_EQ(ms.global_errors, 2);
  EXPECT_EQ(check_mon_values(), std::make_pair(FINISH_TYPE_WARNINGS, 1));
  // Both tags were cleared in every unit by the warning limit.
  EXPECT_EQ(ms.default_unit.enables->enable[48], 0u);
  // Switching "u" on again must not leak into the default that later units copy.
  EXPECT_EQ(ms.default_unit.enables->enable[49], 0u);
}

TEST(Limits, SwitchingToInternalAfterARecordedFinishEndsAtTheNextMessage) {
  host::set_plusargs({"maxwarning=100"});
  support::output_of([] { init_unit_tbl(); });
  support::call({}, "top.tb");
  support::output_of([] { cDispmon("u", 49, "recorded"); });
  support::call({host::reg(1)});
  enable_dispmon_finish();
  host::set_time("9");
  support::call({}, "top.tb");
  // The error count is still at its default limit of 1 from the recorded finish, so even a plain
  // message brings the notice and the one request.
  EXPECT_EQ(output_of([] { cDispmon("u", 0, "plain"); }), std::string("9: u[tb]: plain\n") + kErrorsNotice);
  EXPECT_EQ(host::finish_requests(), 1);
  // Back to external finish with 0.
  support::call({host::reg(0)});
  enable_dispmon_finish();
  EXPECT_EQ(ms.external_finish, 1);
}

TEST(Limits, LimitAtOrBelowZeroIsReachedByTheFirstMessage) {
  host::set_plusargs({"maxerror=-1", "maxwarning=100"});
  support::output_of([] { init_unit_tbl(); });
  EXPECT_EQ(ms.max_errors, -1);
  support::call({}, "top.tb");
  // The limit is reached when the count is at or above it: 0 errors against -1 is enough, without
  // any error being counted.
  support::output_of([] { cDispmon("u", 30, "plain"); });
  EXPECT_EQ(check_mon_values(), std::make_pair(FINISH_TYPE_ERRORS, 1));
  EXPECT_EQ(ms.global_errors, 0);
}

TEST(Limits, CheckMonWritesPendingThenType) {
  ms.finish_pending = 1;
  ms.finish_type = FINISH_TYPE_WARNINGS;
  support::call({host::reg(0), host::reg(0)});
  check_mon();
  // Each pair is an argument number and the value written, so argument 2 (pending) must come
  // before argument 1 (type).
  EXPECT_EQ(host::putp_log(), (std::vector<std::pair<int, int>>{{2, 1}, {1, FINISH_TYPE_WARNINGS}}));
}

TEST(Limits, TasksWithTooFewArgumentsPrintUsageAndTouchNothing) {
  struct Case {
    int (*task)();
    std::vector<host::Arg> args;
    const char *usage;
  };
  const Case cases[] = {
      {check_num_dispmon_errors, {},
       "ERROR(check_num_dispmon_errors): Usage: $check_num_dispmon_errors(count) (time 0)\n"},
      {check_mon, {}, "ERROR(check_mon): Usage: $check_mon(type, pending) (time 0)\n"},
      {check_mon, {host::reg(0)}, "ERROR(check_mon): Usage: $check_mon(type, pending) (time 0)\n"},
      {enable_dispmon_finish, {},
       "ERROR(enable_dispmon_finish): Usage: $enable_dispmon_finish(value) (time 0)\n"},
  };
  for (const Case &c : cases) {
    support::call(c.args);
    EXPECT_EQ(output_of([&c] { EXPECT_EQ(c.task(), 0); }), c.usage);
  }
  // The fake host fails the test on any access above tf_nump().
  EXPECT_TRUE(host::putp_log().empty());
  // The argument check comes before any work: external finish keeps its starting value and the
  // unit table is not even built.
  EXPECT_EQ(ms.external_finish, 1);
  EXPECT_EQ(ms.unit_tbl, nullptr);
}

}  // namespace
