// The start-up options pass: limits, global modes and the +mon+ monitor spec read
// from the plusargs when the unit table is first built. The pass runs once
// per process, so each plusarg set is a test case of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support.h"

namespace {

using support::enables;
using support::enables_on;
using support::output_of;
using support::unit;

const char kNoMaxError[] = "Can't find valid +maxerror arg, setting to 1";
const char kNoMaxWarning[] = "Can't find valid +maxwarning arg, setting to 5";
const char kDebug[] = "Detected global debug mode request. Setting all units";
const char kInfo[] = "Detected global info mode request. Setting all units";
const char kQuiet[] = "Detected global quiet mode request.";

std::string scanned(const std::string &spec) { return "Scanned Monitors specification: " + spec; }
std::string all_changed(int tag) {
  return "All Units, tags >= " + std::to_string(tag) + " value changed to 1";
}
std::string unit_changed(const std::string &name, int tag, int value) {
  return "Unit \"" + name + "\" tag >= " + std::to_string(tag) + " value changed to " +
         std::to_string(value);
}

struct StartupCase {
  const char *name;
  std::vector<std::string> plusargs;
  std::vector<std::string> notices;  // texts of the "disp" notices, in order
  int32_t max_errors;
  int32_t max_warnings;
  std::string default_enables;
  std::vector<std::pair<std::string, std::string>> units;  // unit and its enables
  int32_t finish_type = 0;  // of a finish that a notice after a limit of 0 or less recorded
};

void PrintTo(const StartupCase &c, std::ostream *os) { *os << c.name; }

const std::string kInitial = enables_on({{30, 49}});

const StartupCase kCases[] = {
    {"none", {}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    {"maxerror_eq_7", {"maxerror=7"}, {kNoMaxWarning}, 7, 5, kInitial, {}},
    {"maxerror7", {"maxerror7"}, {kNoMaxWarning}, 7, 5, kInitial, {}},
    {"maxerror_eq_0", {"maxerror=0"},
     {kNoMaxError, "For no error limit give +maxerror=none", kNoMaxWarning}, 1, 5, kInitial, {}},
    {"maxerror0_bare", {"maxerror0"},
     {kNoMaxError, "For no error limit give +maxerror=none", kNoMaxWarning}, 1, 5, kInitial, {}},
    {"maxerror_none", {"maxerror=none", "maxwarning=NONE"},
     {"No error limit (+maxerror=none)", "No warning limit (+maxwarning=none)"}, INT32_MAX,
     INT32_MAX, kInitial, {}},
    // "none" is read after '=' only; the bare form reads no number from it.
    {"maxerror_bare_none", {"maxerrornone"}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    {"maxerror_empty_value", {"maxerror="}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    {"maxerror_bare", {"maxerror"}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    {"maxerror_not_a_number", {"maxerror=abc"}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    // The notice that follows finds the error count at its limit of -1.
    {"maxerror_minus_1", {"maxerror=-1"}, {kNoMaxWarning}, -1, 5, enables_on({{30, 47}}), {},
     FINISH_TYPE_ERRORS},
    {"maxerror_blank_sign_and_text", {"maxerror= +12x"}, {kNoMaxWarning}, 12, 5, kInitial, {}},
    {"maxerror_2_to_31", {"maxerror=2147483648", "maxwarning=5"}, {}, INT32_MIN, 5, kInitial, {}},
    {"maxerror_largest_32_bit", {"maxerror=4294967295", "maxwarning=5"}, {}, -1, 5, kInitial, {}},
    {"maxerror_beyond_32_bits", {"maxerror=4294967297", "maxwarning=5"}, {}, -1, 5, kInitial, {}},
    {"maxwarning_beyond_64_bits",
     {"maxwarning=99999999999999999999999"}, {kNoMaxError}, 1, -1, kInitial, {}},
    {"maxwarning_negative_beyond_32_bits",
     {"maxwarning=-4294967297"}, {kNoMaxError}, 1, -1, kInitial, {}},
    {"maxwarning_eq_9", {"maxwarning=9"}, {kNoMaxError}, 1, 9, kInitial, {}},
    {"maxwarning4", {"maxwarning4"}, {kNoMaxError}, 1, 4, kInitial, {}},
    {"maxwarnings_bare_prefix_then_text",
     {"maxwarnings=3"}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    {"first_plusarg_wins", {"maxerror=2", "maxerror=3"}, {kNoMaxWarning}, 2, 5, kInitial, {}},
    {"eq_form_before_bare_form", {"maxerror7", "maxerror=8"}, {kNoMaxWarning}, 8, 5, kInitial, {}},
    {"debug_all",
     {"debug_all"},
     {kNoMaxError, kNoMaxWarning, kDebug, all_changed(1)}, 1, 5, enables_on({{1, 49}}), {}},
    {"info_all",
     {"info_all"},
     {kNoMaxError, kNoMaxWarning, kInfo, all_changed(20)}, 1, 5, enables_on({{20, 49}}), {}},
    {"debug_all_and_info_all",
     {"info_all", "debug_all"},
     {kNoMaxError, kNoMaxWarning, kDebug, all_changed(1), kInfo, all_changed(20)}, 1, 5,
     enables_on({{1, 49}}), {}},
    {"mon_several_items",
     {"maxerror=4", "maxwarning=6", "mon+a=20=1,b=48=0,,c=1=1"},
     {scanned("a=20=1,b=48=0,,c=1=1"), unit_changed("a", 20, 1), unit_changed("b", 48, 0),
      unit_changed("c", 1, 1)},
     4, 6, kInitial,
     {{"a", enables_on({{20, 49}})},
      {"b", enables_on({{30, 47}, {49, 49}})},
      {"c", enables_on({{1, 49}})}}},
    {"mon_empty_spec", {"mon+"}, {kNoMaxError, kNoMaxWarning, scanned("")}, 1, 5, kInitial, {}},
    // The monitor spec switches off the notices of "disp" itself.
    {"mon_silences_disp",
     {"mon+disp=30=0,d=20=1"},
     {kNoMaxError, kNoMaxWarning, scanned("disp=30=0,d=20=1")}, 1, 5, kInitial,
     {{"disp", enables_on({{31, 49}})}, {"d", enables_on({{20, 49}})}}},
    {"quiet",
     {"quiet"},
     {kNoMaxError, kNoMaxWarning, kQuiet, all_changed(49)}, 1, 5, enables_on({{31, 49}}), {}},
    {"quiet_and_noquiet", {"quiet", "noquiet"}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    {"noquiet", {"noquiet"}, {kNoMaxError, kNoMaxWarning}, 1, 5, kInitial, {}},
    // quiet comes last: the units of the monitor spec take the default's tags 1 to 48.
    {"quiet_and_mon",
     {"quiet", "mon+a=20=1,b=48=0"},
     {kNoMaxError, kNoMaxWarning, scanned("a=20=1,b=48=0"), unit_changed("a", 20, 1),
      unit_changed("b", 48, 0), kQuiet, all_changed(49)},
     1, 5, enables_on({{31, 49}}),
     {{"a", enables_on({{31, 49}})}, {"b", enables_on({{31, 49}})}}},
    // Whatever the order on the command line, the pass keeps its own.
    {"all_options",
     {"quiet", "mon+x=5=1", "info_all", "debug_all", "maxwarning=2", "maxerror=3"},
     {kDebug, all_changed(1), kInfo, all_changed(20), scanned("x=5=1"), unit_changed("x", 5, 1),
      kQuiet, all_changed(49)},
     3, 2, enables_on({{1, 29}, {31, 49}}),
     {{"x", enables_on({{1, 29}, {31, 49}})}}},
};

class StartupOptions : public testing::TestWithParam<StartupCase> {};

TEST_P(StartupOptions, NoticesLimitsAndEnables) {
  const StartupCase &c = GetParam();
  host::set_plusargs(c.plusargs);
  support::call({});
  std::string out = output_of([] { init_unit_tbl(); });
  std::string want;
  for (const std::string &text : c.notices) want += "0: disp[tb]: " + text + "\n";
  EXPECT_EQ(out, want);
  EXPECT_EQ(ms.max_errors, c.max_errors);
  EXPECT_EQ(ms.max_warnings, c.max_warnings);
  EXPECT_EQ(enables(&ms.default_unit), c.default_enables);
  for (const auto &[name, bits] : c.units) {
    ASSERT_NE(unit(name.c_str()), nullptr) << name;
    EXPECT_EQ(enables(unit(name.c_str())), bits) << name;
  }
  EXPECT_EQ(host::finish_requests(), 0);
  EXPECT_EQ(ms.finish_pending, c.finish_type ? 1 : 0);
  EXPECT_EQ(ms.finish_type, c.finish_type);
}

INSTANTIATE_TEST_SUITE_P(Plusargs, StartupOptions, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<StartupCase> &info) {
                           return std::string(info.param.name);
                         });

TEST(Startup, PassRunsOnceAtTheFirstNeedAheadOfItsMessage) {
  host::set_plusargs({"maxwarning=3"});  // read at the first need, not at load
  support::call({});
  std::string out = output_of([] { cDispmon("cpu", 0, "first"); });
  EXPECT_EQ(out, "0: disp[tb]: " + std::string(kNoMaxError) + "\n0: cpu[tb]: first\n");
  int lookups = host::calls("mc_scan_plusargs");
  out = output_of([] {
    cDispmon("cpu", 0, "second");
    ch_dispmon("all", 20, 1);
    ch_dispmon("u", 20, 1);
  });
  EXPECT_EQ(out, "0: cpu[tb]: second\n0: disp[tb]: " + all_changed(20) + "\n0: disp[tb]: " +
                     unit_changed("u", 20, 1) + "\n");
  EXPECT_EQ(host::calls("mc_scan_plusargs"), lookups);
  EXPECT_EQ(ms.max_warnings, 3);
}

TEST(Startup, AfterQuietOnlyTagZeroNoticesAreShown) {
  support::start_quietly({"quiet"});
  support::call({});
  std::string out = output_of([] {
    ch_dispmon("u", 20, 1);
    ch_dispmon("all", 40, 1);
    ch_dispmon("all", 41, 0);
  });
  EXPECT_EQ(out, "0: disp[tb]: " + all_changed(40) + "\n");
  EXPECT_EQ(enables(unit("u")), enables_on({{31, 40}, {42, 49}}));
}

TEST(Startup, MalformedMonItemReachesAWarningLimitOfOneAtOnce) {
  host::set_plusargs({"maxerror=5", "maxwarning=1", "mon+Bad=1=1,c=20=1"});
  support::call({});
  std::string out = output_of([] { init_unit_tbl(); });
  EXPECT_EQ(out, "0: disp[tb]: " + scanned("Bad=1=1,c=20=1") +
                     "\n0: WARNING: disp[tb]: Format incorrect in monitor spec \"Bad=1=1\" - "
                     "ignored\n0: disp[tb]: " + support::kApartHint +
                     "\n0: disp[tb]: Unit names in a +mon+ spec are lower-case "
                     "letters, digits and _ (at most 35): use $ch_dispmon for other names\n"
                     "0: disp[tb]: " +
                     unit_changed("c", 20, 1) + "\n");
  EXPECT_EQ(ms.global_warnings, 1);
  EXPECT_EQ(ms.finish_pending, 1);
  EXPECT_EQ(ms.finish_type, FINISH_TYPE_WARNINGS);
  // The pending finish switched 48 and 49 off; the later item's change for
  // one unit, with value 1, switches them on again in c.
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 47}}));
  EXPECT_EQ(enables(unit("c")), enables_on({{20, 49}}));
}

// Number of allocations that building the unit table makes with the given
// plusargs, counted in a child process so that this one keeps its table unbuilt.
int allocations_of_build(const std::vector<std::string> &plusargs) {
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    host::set_plusargs(plusargs);
    support::call({});
    host::StdoutCapture quiet;
    host::alloc::arm(INT_MAX);
    init_unit_tbl();
    _exit(host::alloc::count());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Startup, NoMemoryForTheMonSpecCopyAppliesNothing) {
  // The +mon+ step comes after the limits and the global modes: with the same
  // plusargs but for +mon+, the build makes exactly the allocations that
  // come before the copy.
  int before = allocations_of_build({"maxerror=5", "maxwarning=6", "info_all"});
  ASSERT_GT(before, 0);
  ASSERT_LT(before, 100);
  host::set_plusargs({"maxerror=5", "maxwarning=6", "mon+p1=20=1,all=1=1", "info_all"});
  support::call({});
  std::string out = output_of([&] {
    host::alloc::arm(before + 1);
    init_unit_tbl();
    host::alloc::disarm();
  });
  EXPECT_EQ(out, "0: disp[tb]: " + std::string(kInfo) + "\n0: disp[tb]: " + all_changed(20) +
                     "\nERROR(monitor):Not enough memory to copy monitor spec\n");
  EXPECT_EQ(unit("p1"), nullptr);
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{20, 49}}));
  EXPECT_EQ(ms.max_errors, 5);
  EXPECT_EQ(ms.max_warnings, 6);
  EXPECT_EQ(host::finish_requests(), 0);
}

}  // namespace
