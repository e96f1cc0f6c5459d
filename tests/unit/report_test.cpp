// The statistics of the run, the verdict, the end-of-run report and the exit
// status, against the fake host.
#include <gtest/gtest.h>

#include <pthread.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fake_services.h"
#include "core/report.h"
#include "core/stats.h"
#include "support.h"

namespace {

using support::output_of;
using support::reasons;

void start(std::vector<std::string> plusargs) {
  host::set_plusargs(plusargs);
  output_of([] { init_unit_tbl(); });
  support::call({}, "top.tb");
}

const UnitInfo *row(const char *p_unit) {
  UnitInfo **rows = stats_units_sorted();
  const UnitInfo *found = nullptr;
  for (UnitInfo **u = rows; u && *u; ++u) {
    if (std::string((*u)->unit) == p_unit) found = *u;
  }
  free(rows);
  return found;
}

TEST(Stats, RecordingAUnitNeverConfiguresIt) {
  start({"mon_summary", "maxerror=100", "maxwarning=100"});
  output_of([] {
    cDispmon("x", 30, "shown");
    cDispmon("x", 49, "an error");
    ch_dispmon("all", 49, 0);
    cDispmon("x", 49, "dropped");
  });
  ASSERT_NE(support::unit("x"), nullptr);
  EXPECT_FALSE(support::unit("x")->configured);
  // x still follows the default unit: debug switched on there reaches it.
  ms.default_unit.enables->enable[5] = 1;
  EXPECT_EQ(output_of([] { cDispmon("x", 5, "debug"); }), "0: DBG: x[tb]: debug\n");
  const UnitInfo *x = row("x");
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->counts.shown[MON_TYPE_PLAIN], 1u);
  EXPECT_EQ(x->counts.shown[MON_TYPE_ERROR], 1u);
  EXPECT_EQ(x->counts.shown[MON_TYPE_DBG], 1u);
  EXPECT_EQ(x->counts.dropped_errors[kDroppedOtherwise], 1u);
}

TEST(Stats, WithoutTheReportOnlyTotalsAreKept) {
  start({"maxerror=100", "maxwarning=100"});
  output_of([] { cDispmon("x", 30, "shown"); });
  EXPECT_EQ(row("x"), nullptr);
  EXPECT_EQ(stats_totals().shown[MON_TYPE_PLAIN], 1u);
}

TEST(Stats, TheMessageAtTheLimitIsShownAndTheNextIsMutedByTheLimit) {
  start({"maxerror=2", "maxwarning=100"});
  output_of([] { cDispmon("u", 49, "e1"); });
  EXPECT_EQ(reasons(), (std::vector<std::string>{"1 error"}));
  output_of([] { cDispmon("u", 49, "e2 reaches the limit"); });
  EXPECT_EQ(stats_totals().shown[MON_TYPE_ERROR], 2u);
  EXPECT_EQ(stats_totals().dropped_errors[kDroppedByLimit], 0u);
  EXPECT_EQ(reasons(), (std::vector<std::string>{"2 errors", "finish pending"}));
  output_of([] {
    cDispmon("u", 49, "e3 muted");
    cDispmon("u", 48, "w1 muted");
  });
  EXPECT_EQ(stats_totals().dropped_errors[kDroppedByLimit], 1u);
  EXPECT_EQ(stats_totals().dropped_warnings[kDroppedByLimit], 1u);
  EXPECT_EQ(reasons(), (std::vector<std::string>{"2 errors", "1 error muted", "finish pending"}));
}

TEST(Stats, WarningsAloneDoNotFailButAPendingFinishDoes) {
  start({"maxerror=5", "maxwarning=2"});
  output_of([] { cDispmon("u", 48, "w1"); });
  EXPECT_TRUE(reasons().empty());
  output_of([] { cDispmon("u", 48, "w2 reaches the limit"); });
  EXPECT_EQ(reasons(), (std::vector<std::string>{"finish pending"}));
}

// Whether a dropped error counts as muted by the limit or otherwise follows
// the last change of its enable.
TEST(Stats, MutedByTheLimitUntilAChangeOfEnablesTouchesTheTag) {
  struct Case {
    const char *name;
    void (*change)();
    StatsDrop configured;    // for unit "v", configured before the limit
    StatsDrop unconfigured;  // for unit "w", following the default unit
  };
  const Case cases[] = {
      {"no change", [] {}, kDroppedByLimit, kDroppedByLimit},
      {"v off", [] { ch_dispmon("v", 49, 0); }, kDroppedOtherwise, kDroppedByLimit},
      {"all off", [] { ch_dispmon("all", 49, 0); }, kDroppedOtherwise, kDroppedOtherwise},
      {"all on, then off", [] { ch_dispmon("all", 49, 1); ch_dispmon("all", 49, 0); },
       kDroppedOtherwise, kDroppedOtherwise},
      {"other tag", [] { ch_dispmon("all", 20, 0); }, kDroppedByLimit, kDroppedByLimit},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    support::ChildResult r = support::run_in_child([&c] {
      start({"maxerror=1", "maxwarning=100"});
      output_of([] {
        ch_dispmon("v", 30, 1);
        cDispmon("v", 49, "reaches the limit");
      });
      output_of(c.change);
      output_of([] { cDispmon("v", 49, "dropped"); });
      const MessageCounts &t = stats_totals();
      if (t.dropped_errors[c.configured] != 1) _exit(10);
      output_of([] { cDispmon("w", 49, "dropped"); });
      if (t.dropped_errors[c.unconfigured] != (c.unconfigured == c.configured ? 2u : 1u)) _exit(11);
    });
    EXPECT_EQ(r.exit_status, 0) << "10: v counted wrong, 11: w counted wrong";
  }
  // The same checks, visible to the test: one change in this process.
  start({"maxerror=1", "maxwarning=100"});
  output_of([] {
    ch_dispmon("v", 30, 1);
    cDispmon("v", 49, "reaches the limit");
    ch_dispmon("v", 49, 0);
    cDispmon("v", 49, "dropped otherwise");
    cDispmon("w", 49, "dropped by the limit");
    ch_dispmon("all", 49, 1);  // tag 48 takes the default unit's, still off by the limit
    cDispmon("v", 48, "warning dropped by the limit");
  });
  EXPECT_EQ(stats_totals().dropped_errors[kDroppedOtherwise], 1u);
  EXPECT_EQ(stats_totals().dropped_errors[kDroppedByLimit], 1u);
  EXPECT_EQ(stats_totals().dropped_warnings[kDroppedByLimit], 1u);
}

TEST(Report, InternalFinishSetsTheStatusOfItsNoticeAndFlushes) {
  start({"maxerror=5", "maxwarning=1"});
  support::call({host::reg(1)});
  enable_dispmon_finish();
  support::call({}, "top.tb");
  // Run in a child that dies without flushing: the notice is there whole.
  support::ChildResult r = support::run_in_child([] {
    cDispmon("u", 48, "reaches the limit");
    _exit(fake_services::exit_status());
  });
  EXPECT_EQ(r.exit_status, 2);
  EXPECT_NE(r.out.find("SIM_ERR_STATUS:2 \n"), std::string::npos) << r.out;
  output_of([] { cDispmon("u", 48, "again"); });
  EXPECT_EQ(fake_services::exit_status(), 2);
  EXPECT_EQ(reasons(), (std::vector<std::string>{"ended by the monitor"}));
}

// A run that the monitor ends because it cannot go on fails like one ended
// at a limit: the verdict says so and the process exits with status 1.
TEST(Report, AnEndForAFaultFailsTheRunWithStatusOne) {
  start({"mon_summary", "maxerror=5", "maxwarning=5"});
  const std::string long_instance = "top." + std::string(200, 'i');
  support::call({}, long_instance.c_str());
  output_of([] { cDispmon("u", 0, "shown"); });
  int finishes = host::finish_requests();
  host::alloc::arm(1, true);
  std::string out = output_of([] { cDispmon("u", 0, "no memory for the instance text"); });
  host::alloc::disarm();
  EXPECT_EQ(out, "ERROR(monitor): Can not generate tag for output\n");
  EXPECT_EQ(host::finish_requests(), finishes + 1);
  EXPECT_EQ(fake_services::exit_status(), 1);
  EXPECT_EQ(reasons(), (std::vector<std::string>{"ended by the monitor"}));
  std::string report = output_of([] { fake_services::end_simulation(); });
  EXPECT_NE(report.find("finish: external, ended by the monitor (fault)\n"), std::string::npos)
      << report;
  EXPECT_NE(report.find("MONITOR RESULT: FAILED (ended by the monitor)\n"), std::string::npos)
      << report;
}

TEST(Report, ExitStatusOptionSetsOneForAFailedRunOnly) {
  start({"mon_exit_status", "maxerror=5", "maxwarning=5"});
  output_of([] { cDispmon("u", 48, "a warning"); });
  EXPECT_EQ(output_of([] { fake_services::end_simulation(); }), "");
  EXPECT_EQ(fake_services::exit_status(), -1);
}

TEST(Report, ExitStatusOptionWithAnError) {
  start({"mon_exit_status", "maxerror=5", "maxwarning=5"});
  output_of([] { cDispmon("u", 49, "an error"); });
  fake_services::end_simulation();
  EXPECT_EQ(fake_services::exit_status(), 1);
}

TEST(Report, SummaryStartsOnAFreshLineAndListsUnitsInNameOrder) {
  start({"mon_summary", "maxerror=5", "maxwarning=5"});
  output_of([] {
    cDispmon("zeta", 49, "an error");
    cDispmon("alpha_unit", 20, "hidden info");
    ch_dispmon("alpha_unit", 20, 1);
    cDispmon("alpha_unit", 20, "info");
    cWritemon("zeta", 30, "open");
  });
  std::string out = output_of([] { fake_services::end_simulation(); });
  EXPECT_EQ(out,
            "\n"
            "MONITOR SUMMARY\n"
            "unit        DBG  INFO  plain  WARNING  ERROR  dropped WARNING  dropped ERROR\n"
            "alpha_unit    0     1      0        0      0              0/0            0/0\n"
            "disp          0     0      2        0      0              0/0            0/0\n"
            "zeta          0     0      1        0      1              0/0            0/0\n"
            "total         0     1      3        0      1              0/0            0/0\n"
            "dropped: warnings and errors whose tag was off, switched off by a limit/otherwise\n"
            "limits: errors 1 of 5, warnings 0 of 5\n"
            "finish: external, none\n"
            "MONITOR SIGNATURE: 7b8ad3a0 ERROR zeta an error\n"
            "MONITOR RESULT: FAILED (1 error)\n");
  EXPECT_EQ(fake_services::exit_status(), -1);  // no +mon_exit_status
}

// C code can report after the end-of-run step, from an end-of-simulation
// callback of its own that runs after the monitor's. What it sends still
// decides the result: the result line follows each change, on a fresh line,
// and the exit status with it.
TEST(Report, AMessageAfterTheReportPrintsTheChangedResultAgain) {
  start({"mon_summary", "mon_exit_status", "maxerror=5", "maxwarning=5"});
  output_of([] { dispmon_expect("u", 49, 1, "late"); });
  std::string report = output_of([] { fake_services::end_simulation(); });
  EXPECT_NE(report.find("MONITOR RESULT: FAILED (1 expected message missing)\n"),
            std::string::npos)
      << report;
  EXPECT_EQ(fake_services::exit_status(), 1);
  support::call({}, nullptr);
  struct Case {
    std::function<void()> late;
    std::string out;
  };
  const Case cases[] = {
      {[] { cDispmon("u", 49, "the late one"); },
       "0: ERROR (expected): u[pli callback]: the late one\nMONITOR RESULT: PASSED\n"},
      {[] { cDispmon("u", 30, "plain: the result stands"); },
       "0: u[pli callback]: plain: the result stands\n"},
      {[] { cDispmon("u", 48, "a warning: the result stands"); },
       "0: WARNING: u[pli callback]: a warning: the result stands\n"},
      {[] { cWritemon("u", 30, "open "); cWritemon("u", 49, "an error on the open line"); },
       "0: u[pli callback]: open an error on the open line\nMONITOR RESULT: FAILED (1 error)\n"},
      {[] { ch_dispmon("u", 49, 0); cDispmon("u", 49, "muted"); },
       "0: disp[pli callback]: Unit \"u\" tag >= 49 value changed to 0\n"
       "MONITOR RESULT: FAILED (1 error, 1 error muted)\n"},
      {[] { dispmon_expect("v", 48, 2, nullptr); },
       "MONITOR RESULT: FAILED (1 error, 1 error muted, 2 expected messages missing)\n"},
      {[] { dispmon_expect("v", 48, 0, nullptr); },
       "MONITOR RESULT: FAILED (1 error, 1 error muted)\n"},
  };
  for (const Case &c : cases) EXPECT_EQ(output_of(c.late), c.out);
  // A status of 1 set for a failed result stays, as the last result fails.
  EXPECT_EQ(fake_services::exit_status(), 1);
}

// Without the report, a failing status still comes with the result line.
TEST(Report, AMessageAfterTheEndSetsTheExitStatusAndPrintsTheResultWithoutTheReport) {
  start({"mon_exit_status", "maxerror=5", "maxwarning=5"});
  EXPECT_EQ(output_of([] { fake_services::end_simulation(); }), "");
  EXPECT_EQ(fake_services::exit_status(), -1);
  support::call({}, nullptr);
  EXPECT_EQ(output_of([] { cDispmon("u", 49, "late error"); }),
            "0: ERROR: u[pli callback]: late error\nMONITOR RESULT: FAILED (1 error)\n");
  EXPECT_EQ(fake_services::exit_status(), 1);
}

// The simulator's own handler, which the monitor's hands the signal on to.
volatile std::sig_atomic_t g_simulator_saw = 0;
void simulator_handler(int p_signal) { g_simulator_saw = p_signal; }

// Whether p_signal waits, blocked, in the calling thread.
bool pending(int p_signal) {
  sigset_t l_set;
  sigemptyset(&l_set);
  return sigpending(&l_set) == 0 && sigismember(&l_set, p_signal) == 1;
}

// SIGTERM, SIGINT and SIGHUP are recorded and handed on to the handler that
// was there before, here one that the simulator put in after the monitor's
// start-up, looked at again at the end of the time step; the result fails
// with the signal's name. The end has begun then: the next of them (a
// second SIGTERM of a batch system, another Ctrl-C) is held, and the first
// stays the reason.
class Signals : public ::testing::TestWithParam<std::pair<int, const char *>> {};

TEST_P(Signals, TheFirstIsHandedOnAndFailsTheResultAndTheNextIsHeld) {
  const int l_signal = GetParam().first;
  const int l_next = l_signal == SIGTERM ? SIGINT : SIGTERM;
  start({"mon_summary", "maxerror=5", "maxwarning=5"});
  std::signal(l_signal, simulator_handler);
  std::signal(l_next, simulator_handler);
  fake_services::end_time_step();
  EXPECT_EQ(reasons(), std::vector<std::string>{});
  std::raise(l_signal);
  EXPECT_EQ(g_simulator_saw, l_signal);
  EXPECT_EQ(reasons(), std::vector<std::string>{"interrupted by " + std::string(GetParam().second)});
  g_simulator_saw = 0;
  std::raise(l_next);
  EXPECT_EQ(g_simulator_saw, 0);
  EXPECT_TRUE(pending(l_next));
  EXPECT_EQ(reasons(), std::vector<std::string>{"interrupted by " + std::string(GetParam().second)});
}

INSTANTIATE_TEST_SUITE_P(Report, Signals,
                         ::testing::Values(std::make_pair(SIGTERM, "SIGTERM"),
                                           std::make_pair(SIGINT, "SIGINT"),
                                           std::make_pair(SIGHUP, "SIGHUP")),
                         [](const ::testing::TestParamInfo<std::pair<int, const char *>> &p) {
                           return std::string(p.param.second);
                         });

// A signal on which the simulator does not end the run (vvp's Ctrl-C that
// pauses at its prompt) is handed on and recorded nowhere; one that was
// ignored before the monitor came stays ignored.
TEST(Report, ASignalThatEndsNothingFailsNothing) {
  start({"mon_summary", "maxerror=5", "maxwarning=5"});
  std::signal(SIGINT, simulator_handler);
  std::signal(SIGHUP, SIG_IGN);
  fake_services::end_time_step();
  fake_services::set_signal_ends_run(false);
  std::raise(SIGINT);
  EXPECT_EQ(g_simulator_saw, SIGINT);
  std::raise(SIGHUP);
  EXPECT_EQ(reasons(), std::vector<std::string>{});
  sigset_t l_mask;
  sigemptyset(&l_mask);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &l_mask), 0);
  EXPECT_EQ(sigismember(&l_mask, SIGINT), 0);
}

// The work at the end of the run holds the signals: one that comes then
// waits until the process has ended.
TEST(Report, TheEndOfTheRunHoldsTheSignals) {
  start({"mon_summary", "maxerror=5", "maxwarning=5"});
  output_of([] { fake_services::end_simulation(); });
  sigset_t l_mask;
  sigemptyset(&l_mask);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, nullptr, &l_mask), 0);
  for (int l_signal : {SIGTERM, SIGINT, SIGHUP}) EXPECT_EQ(sigismember(&l_mask, l_signal), 1);
}

// The simulator's own error count and its own end of the run fail the
// result under reasons of their own, in good English; the end comes first,
// so that it names the signature when nothing of the monitor failed.
TEST(Report, TheSimulatorsOwnErrorsAndEndFailTheResult) {
  start({"mon_summary", "maxerror=5", "maxwarning=5"});
  fake_services::set_simulator_errors(1);
  EXPECT_EQ(reasons(), std::vector<std::string>{"1 simulator error"});
  fake_services::set_simulator_errors(2);
  EXPECT_EQ(reasons(), std::vector<std::string>{"2 simulator errors"});
  output_of([] { cDispmon("u", 49, "an error"); });
  fake_services::set_simulator_end("the simulator");
  EXPECT_EQ(reasons(),
            (std::vector<std::string>{"1 error", "ended by the simulator", "2 simulator errors"}));
  fake_services::set_simulator_errors(0);
  fake_services::set_simulator_end(nullptr);
  EXPECT_EQ(reasons(), std::vector<std::string>{"1 error"});
}

TEST(Report, TheSimulatorsEndNamesTheSignature) {
  start({"mon_summary", "maxerror=5", "maxwarning=5"});
  fake_services::set_simulator_errors(1);
  fake_services::set_simulator_end("$stop");
  std::string out = output_of([] { fake_services::end_simulation(); });
  EXPECT_NE(out.find("\nMONITOR SIGNATURE: "), std::string::npos) << out;
  EXPECT_NE(out.find(" RESULT ended by $stop\nMONITOR RESULT: FAILED (ended by $stop, 1 simulator error)\n"),
            std::string::npos)
      << out;
  fake_services::set_simulator_errors(0);
  fake_services::set_simulator_end(nullptr);
}

TEST(Report, NothingAtTheEndWithoutTheOptions) {
  start({"maxerror=5", "maxwarning=5"});
  output_of([] { cDispmon("u", 49, "an error"); });
  EXPECT_EQ(output_of([] { fake_services::end_simulation(); }), "");
  EXPECT_EQ(fake_services::exit_status(), -1);
}

}  // namespace
