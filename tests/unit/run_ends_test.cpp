// The start and the end of a run against the fake host: what the start of
// the simulation sets up before any call of the monitor, and what the end of
// the run writes for a run that never called it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "fake_services.h"
#include "support.h"

namespace {

using support::output_of;

std::string contents(const std::string &p_path) {
  std::ifstream l_in(p_path);
  std::ostringstream l_text;
  l_text << l_in.rdbuf();
  return l_text.str();
}

// A folder of the test's own, removed with what it holds.
struct Folder {
  Folder() {
    char l_template[] = "/tmp/run-ends-XXXXXX";
    path = mkdtemp(l_template);
  }
  ~Folder() {
    std::string l_command = "rm -rf '" + path + "'";
    if (system(l_command.c_str()) != 0) ADD_FAILURE() << "could not remove " << path;
  }
  std::string path;
};

TEST(RunStart, PlaceholderAtTheStartSilentlyAndTheNoticesAtTheFirstCall) {
  Folder l_dir;
  host::set_plusargs({"mon_junit=" + l_dir.path + "/{suite}.xml", "mon_summary", "maxerror=5",
                      "maxwarning=5"});
  fake_services::set_top_module("bench");
  output_of([] { monitor_pli_boot(); });
  std::string l_path = l_dir.path + "/bench.xml";
  EXPECT_EQ(output_of([] { fake_services::start_simulation(); }), "");
  EXPECT_EQ(ms.unit_tbl, nullptr);
  EXPECT_NE(contents(l_path).find("NOT_FINISHED"), std::string::npos) << contents(l_path);

  support::call({}, "top.tb");
  std::string l_out = output_of([] { cDispmon("cpu", 0, "first"); });
  EXPECT_EQ(l_out, "0: disp[tb]: End-of-run report on (+mon_summary)\n"
                   "0: disp[tb]: JUnit result written to " + l_path + " (+mon_junit)\n"
                   "0: cpu[tb]: first\n");
  host::end_call();
  output_of([] { fake_services::end_simulation(); });
  std::string l_result = contents(l_path);
  EXPECT_EQ(l_result.find("NOT_FINISHED"), std::string::npos) << l_result;
  EXPECT_NE(l_result.find("<testsuite name=\"bench\""), std::string::npos) << l_result;
}

TEST(RunStart, RunWithoutACallGetsItsReportAtTheEnd) {
  host::set_plusargs({"mon_summary", "maxerror=5", "maxwarning=5"});
  output_of([] { monitor_pli_boot(); });
  EXPECT_EQ(output_of([] { fake_services::start_simulation(); }), "");
  fake_services::set_time_ticks(7);
  std::string l_out = output_of([] { fake_services::end_simulation(); });
  EXPECT_EQ(l_out.rfind("7: disp[pli callback]: End-of-run report on (+mon_summary)\n", 0), 0u)
      << l_out;
  EXPECT_NE(l_out.find("\nMONITOR RESULT: PASSED\n"), std::string::npos) << l_out;
}

TEST(RunStart, RunWithoutAnOptionForTheEndLeavesNothingAtTheEnd) {
  host::set_plusargs({"maxerror=5"});
  output_of([] { monitor_pli_boot(); });
  EXPECT_EQ(output_of([] {
              fake_services::start_simulation();
              fake_services::end_simulation();
            }),
            "");
  EXPECT_EQ(ms.unit_tbl, nullptr);
}

}  // namespace
