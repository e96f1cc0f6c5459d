// When standard output is flushed. Standard output is a fully buffered packet
// socket here, so each packet is what one flush wrote, and whatever is still
// buffered when the child ends is lost, as when the simulator dies.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_services.h"
#include "support.h"

namespace {

using Writes = std::vector<std::string>;

void begin(std::vector<std::string> plusargs) {
  plusargs.push_back("maxwarning=1000");
  host::set_plusargs(plusargs);
  host::set_time("3");
  support::call({}, "top.tb");
  host::StdoutCapture capture;  // the start-up notices
  init_unit_tbl();
}

TEST(Flush, EveryMessageByDefaultAndWithMessage) {
  for (const char *plusarg : {"maxerror=1000", "mon_flush=message"}) {
    SCOPED_TRACE(plusarg);
    Writes w = support::writes_of(
        [plusarg] {
          begin({plusarg, "maxerror=1000"});
          cWritemon("u", 0, "a");
          cDispmon("u", 0, "b");
          cDispmon("u", 48, "c");
        },
        true);
    EXPECT_EQ(w, (Writes{"3: u[tb]: a", "b\n", "3: WARNING: u[tb]: c\n"}));
  }
}

TEST(Flush, StepModeFlushesOnceAtTheEndOfEachTimeStepAndAtTheEnd) {
  Writes w = support::writes_of(
      [] {
        begin({"mon_flush=step", "maxerror=1000"});
        cWritemon("u", 0, "a");
        cDispmon("u", 0, "b");
        fake_services::end_time_step();
        fake_services::end_time_step();  // a step without messages writes nothing
        host::set_time("4");
        cDispmon("u", 0, "c");
        cDispmon("u", 49, "d");
        fake_services::end_time_step();
        host::set_time("5");
        cDispmon("u", 0, "e");
        fake_services::end_simulation();
      },
      true);
  EXPECT_EQ(w, (Writes{"3: u[tb]: ab\n", "4: u[tb]: c\n4: ERROR: u[tb]: d\n", "5: u[tb]: e\n"}));
}

TEST(Flush, StepModeShowsItsNoticeInTheFirstStepsWrite) {
  host::set_plusargs({"mon_flush=step", "maxerror=1000", "maxwarning=1000"});
  host::set_time("0");
  support::call({}, "top.tb");
  Writes w = support::writes_of(
      [] {
        init_unit_tbl();
        cDispmon("u", 0, "a");
        fake_services::end_time_step();
      },
      true);
  EXPECT_EQ(w, (Writes{"0: disp[tb]: Detected +mon_flush=step. Standard output flushed at the end "
                       "of every time step\n0: u[tb]: a\n"}));
}

// What came before a limit's notice is out in a write of its own, before the
// notice, even when the process dies before the time step ends.
TEST(Flush, StepModeFlushesBeforeALimitsNotice) {
  Writes w = support::writes_of(
      [] {
        begin({"mon_flush=step", "maxerror=2"});
        ms.external_finish = 0;
        cDispmon("u", 0, "a");
        cDispmon("u", 49, "one");
        cDispmon("u", 49, "two reaches the limit");
      },
      true);
  EXPECT_EQ(w, (Writes{"3: u[tb]: a\n3: ERROR: u[tb]: one\n3: ERROR: u[tb]: two reaches the limit\n",
                       "\nINFO(monitor): MAX ERRORS REACHED - SIMULATION TERMINATED\n"
                       "INFO(monitor): TIME 3, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n"
                       "Ending simulation \nSIM_ERR_STATUS:1 \n"}));
}

// A host without a callback at the end of a time step that tells the time of
// each call (the DPI-C library in Verilator): a time step's messages go out in
// one write, made by the first message of a later time, a limit's notice or
// the end of the run.
TEST(Flush, StepModeWithoutCallbackFlushesWhenACallSeesALaterTime) {
  fake_services::set_end_of_time_step_supported(false);
  Writes w = support::writes_of(
      [] {
        begin({"mon_flush=step", "maxerror=1000"});
        cWritemon("u", 0, "a");
        cDispmon("u", 0, "b");
        cDispmon("u", 0, "c");
        host::set_time("4");
        cDispmon("u", 0, "d");
        cDispmon("u", 49, "e");
        host::set_time("7");
        cDispmon("u", 0, "f");
        fake_services::end_simulation();
      },
      true);
  EXPECT_EQ(w, (Writes{"3: u[tb]: ab\n3: u[tb]: c\n", "4: u[tb]: d\n4: ERROR: u[tb]: e\n",
                       "7: u[tb]: f\n"}));
}

TEST(Flush, StepModeWithoutCallbackFlushesBeforeALimitsNotice) {
  fake_services::set_end_of_time_step_supported(false);
  Writes w = support::writes_of(
      [] {
        begin({"mon_flush=step", "maxerror=2"});
        ms.external_finish = 0;
        cDispmon("u", 0, "a");
        host::set_time("4");
        cDispmon("u", 49, "one");
        cDispmon("u", 49, "two reaches the limit");
      },
      true);
  EXPECT_EQ(w, (Writes{"3: u[tb]: a\n",
                       "4: ERROR: u[tb]: one\n4: ERROR: u[tb]: two reaches the limit\n",
                       "\nINFO(monitor): MAX ERRORS REACHED - SIMULATION TERMINATED\n"
                       "INFO(monitor): TIME 4, ABNORMAL END--MONITOR CAUSED END OF SIMULATION\n"
                       "Ending simulation \nSIM_ERR_STATUS:1 \n"}));
}

// A host that can neither call back at the end of a time step nor tell the
// time of each call keeps the flush after every message, and the notice says
// so.
TEST(Flush, StepModeWithoutCallbackOrTimeFlushesEveryMessage) {
  fake_services::set_end_of_time_step_supported(false);
  fake_services::set_time_of_calls_told(false);
  host::set_plusargs({"mon_flush=step", "maxerror=1000", "maxwarning=1000"});
  host::set_time("0");
  support::call({}, "top.tb");
  Writes w = support::writes_of(
      [] {
        init_unit_tbl();
        cWritemon("u", 0, "a");
        cDispmon("u", 0, "b");
      },
      true);
  EXPECT_EQ(w, (Writes{"0: disp[tb]: +mon_flush=step needs callbacks at the end of each time step "
                       "and of the simulation - standard output flushed after every message\n",
                       "0: u[tb]: a", "b\n"}));
}

TEST(Flush, UnknownModeIsNamedAndEveryMessageIsFlushed) {
  const struct {
    const char *plusarg;
    const char *typed;
  } cases[] = {{"mon_flush=sometimes", "+mon_flush=sometimes"},
               {"mon_flush=", "+mon_flush="},
               {"mon_flush=Step", "+mon_flush=Step"},
               {"mon_flush=step,", "+mon_flush=step,"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.plusarg);
    host::set_plusargs({c.plusarg, "maxerror=1000", "maxwarning=1000"});
    host::set_time("0");
    support::call({}, "top.tb");
    Writes w = support::writes_of(
        [] {
          init_unit_tbl();
          cDispmon("u", 0, "a");
        },
        true);
    EXPECT_EQ(w, (Writes{std::string("0: disp[tb]: Unknown flush mode \"") + c.typed +
                             "\" - standard output flushed after every message\n",
                         "0: u[tb]: a\n"}));
  }
}

}  // namespace
