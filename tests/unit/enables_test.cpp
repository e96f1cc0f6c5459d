// Unit enable control: the changes for one unit and for all units, the
// $ch_dispmon and $parse_ch_dispmon tasks, the monitor spec grammar, and the
// nesting of a change inside the start-up options pass.
#include <gtest/gtest.h>
#include <veriuser.h>

#include <string>
#include <utility>
#include <vector>

#include "fake_services.h"
#include "support.h"

namespace {

using host::Arg;
using host::reg;
using host::str;
using support::enables;
using support::enables_on;
using support::output_of;
using support::unit;

// Notices of the unit "disp", as printed at time 0 from the instance top.tb.
std::string notice(const std::string &text) { return "0: disp[tb]: " + text + "\n"; }
std::string warning(const std::string &text) { return "0: WARNING: disp[tb]: " + text + "\n"; }
std::string unit_changed(const std::string &name, int tag, int value) {
  return notice("Unit \"" + name + "\" tag >= " + std::to_string(tag) + " value changed to " +
                std::to_string(value));
}
std::string all_changed(int tag, int value) {
  return notice("All Units, tags >= " + std::to_string(tag) + " value changed to " +
                std::to_string(value));
}
std::string bad_item(const std::string &item) {
  return warning("Format incorrect in monitor spec \"" + item + "\" - ignored");
}

// The lines of a tag and a value out of range, from a call at time 0 of the
// fake host, which gives no location.
const char kTagRange[] = "ERROR(ch_dispmon): tag should be between 1 and 49 (time 0)\n";
std::string value_range(int value) {
  return "ERROR(ch_dispmon): Use 0 to turn off the tag display or 1 to turn it on (" +
         std::to_string(value) + ") (time 0)\n";
}
// The same for an item of the monitor spec of a $parse_ch_dispmon call.
std::string tag_range_of(const std::string &item) {
  return "ERROR(ch_dispmon): tag should be between 1 and 49 (item \"" + item +
         "\" of $parse_ch_dispmon, time 0)\n";
}
std::string value_range_of(int value, const std::string &item) {
  return "ERROR(ch_dispmon): Use 0 to turn off the tag display or 1 to turn it on (" +
         std::to_string(value) + ") (item \"" + item + "\" of $parse_ch_dispmon, time 0)\n";
}
const char kNoMaxError[] = "Can't find valid +maxerror arg, setting to 1";
const char kNoMaxWarning[] = "Can't find valid +maxwarning arg, setting to 5";

void set_enables(UnitInfo *u, const std::string &bits) {
  for (size_t i = 0; i < bits.size(); ++i) u->enables->enable[i] = bits[i] == '1' ? 1 : 0;
}

// Builds the table without notices, then makes top.tb the current call.
void start() {
  support::start_quietly();
  support::call({});
}

// --- the changes ---

TEST(EnableChange, OneUnit) {
  start();
  struct Case {
    const char *unit;
    int tag;
    int value;
    std::string after;
  } const cases[] = {
      {"u1", 20, 1, enables_on({{20, 49}})},
      {"u1", 48, 0, enables_on({{20, 47}, {49, 49}})},  // u1 exists: only tag 48 goes off
      {"u2", 1, 1, enables_on({{1, 49}})},
      {"u3", 49, 1, enables_on({{49, 49}})},
      {"u4", 48, 0, enables_on({{30, 47}, {49, 49}})},  // created from the default, then changed
      {"u5", 5, 0, enables_on({{30, 49}})},             // already off: the copy of the default
      {"u5", 5, 1, enables_on({{5, 49}})},
  };
  for (const Case &c : cases) {
    std::string out = output_of([&] { EXPECT_EQ(ch_dispmon(c.unit, c.tag, c.value), 0); });
    EXPECT_EQ(out, unit_changed(c.unit, c.tag, c.value));
    ASSERT_NE(unit(c.unit), nullptr) << c.unit;
    EXPECT_EQ(enables(unit(c.unit)), c.after) << c.unit << " " << c.tag << " " << c.value;
  }
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 49}}));
}

TEST(EnableChange, AllUnitsWithValueOneCopyTheDefaultBelowTheTag) {
  start();
  output_of([] {
    ch_dispmon("a", 48, 0);
    ch_dispmon("b", 48, 0);
  });
  struct Case {
    std::string default_before;
    std::string a_before;
    int tag;
    std::string default_after;  // and every unit's
  } const cases[] = {
      // The default unit's tags 1 to 19 were on: they stay on everywhere.
      {enables_on({{1, 19}, {30, 49}}), enables_on({{40, 49}}), 20, enables_on({{1, 49}})},
      {enables_on({{1, 9}, {30, 49}}), enables_on({{1, 49}}), 20, enables_on({{1, 9}, {20, 49}})},
      {enables_on({{30, 49}}), enables_on({{1, 49}}), 35, enables_on({{30, 49}})},
      {enables_on({{5, 5}}), enables_on({{20, 29}}), 49, enables_on({{5, 5}, {49, 49}})},
      {enables_on({}), enables_on({{30, 30}}), 1, enables_on({{1, 49}})},
  };
  for (const Case &c : cases) {
    set_enables(&ms.default_unit, c.default_before);
    set_enables(unit("a"), c.a_before);
    std::string out = output_of([&] { EXPECT_EQ(ch_dispmon("all", c.tag, 1), 0); });
    EXPECT_EQ(out, all_changed(c.tag, 1));
    EXPECT_EQ(enables(&ms.default_unit), c.default_after) << "tag " << c.tag;
    EXPECT_EQ(enables(unit("a")), c.default_after) << "tag " << c.tag;
    EXPECT_EQ(enables(unit("b")), c.default_after) << "tag " << c.tag;
  }
}

TEST(EnableChange, AllUnitsWithValueZeroReachUnitsCreatedLater) {
  start();
  output_of([] { ch_dispmon("a", 1, 1); });
  std::string out = output_of([] { EXPECT_EQ(ch_dispmon("all", 30, 0), 0); });
  EXPECT_EQ(out, "");  // no notice for value 0
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{31, 49}}));
  EXPECT_EQ(enables(unit("a")), enables_on({{1, 29}, {31, 49}}));

  EXPECT_EQ(output_of([] { ch_dispmon("all", 45, 0); }), "");
  EXPECT_EQ(enables(unit("a")), enables_on({{1, 29}, {31, 44}, {46, 49}}));

  // A unit created now starts with both tags off; so does one never configured.
  // The notice of this change has tag 30, which "disp" now follows off.
  EXPECT_EQ(output_of([] { ch_dispmon("later", 48, 0); }), "");
  EXPECT_EQ(enables(unit("later")), enables_on({{31, 44}, {46, 47}, {49, 49}}));
  EXPECT_EQ(mon_type_for("never", 30), MON_TYPE_NONE);
  EXPECT_EQ(mon_type_for("never", 45), MON_TYPE_NONE);
  EXPECT_EQ(mon_type_for("never", 44), MON_TYPE_PLAIN);
}

TEST(EnableChange, DefaultIsASingleUnitAndAllIsExact) {
  start();
  output_of([] { ch_dispmon("configured", 1, 1); });
  set_enables(&ms.default_unit, enables_on({{1, 49}}));

  std::string out = output_of([] { ch_dispmon("default", 30, 1); });
  EXPECT_EQ(out, unit_changed("default", 30, 1));
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 49}}));
  EXPECT_EQ(unit("default"), &ms.default_unit);
  EXPECT_EQ(enables(unit("configured")), enables_on({{1, 49}}));  // keeps its own copy
  EXPECT_EQ(mon_type_for("never", 10), MON_TYPE_NONE);
  EXPECT_EQ(mon_type_for("never", 30), MON_TYPE_PLAIN);
  output_of([] { ch_dispmon("created_after", 48, 0); });
  EXPECT_EQ(enables(unit("created_after")), enables_on({{30, 47}, {49, 49}}));

  // "All" is not "all": it is a unit of its own.
  out = output_of([] { ch_dispmon("All", 20, 1); });
  EXPECT_EQ(out, unit_changed("All", 20, 1));
  EXPECT_EQ(enables(unit("All")), enables_on({{20, 49}}));
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 49}}));
}

TEST(EnableChange, ArgumentTestsChangeNothingAndDoNotBuildTheTable) {
  support::call({});
  struct Case {
    const char *unit;
    int tag;
    int value;
    std::string message;
  } const cases[] = {
      {"u", 0, 1, kTagRange},        {"u", 50, 1, kTagRange},      {"u", -1, 0, kTagRange},
      {"all", 0, 1, kTagRange},      {"all", 50, 0, kTagRange},    {"u", 0, 2, kTagRange},
      {"u", 20, 2, value_range(2)},  {"u", 20, -1, value_range(-1)},
      {"all", 1, 2, value_range(2)}, {"all", 49, -1, value_range(-1)},
  };
  for (const Case &c : cases) {
    std::string out = output_of([&] { EXPECT_EQ(ch_dispmon(c.unit, c.tag, c.value), 0); });
    EXPECT_EQ(out, c.message) << c.unit << " " << c.tag << " " << c.value;
  }
  EXPECT_EQ(ms.unit_tbl, nullptr);
  EXPECT_EQ(host::calls("mc_scan_plusargs"), 0);
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 49}}));
  EXPECT_EQ(ms.global_errors + ms.global_warnings, 0);
  EXPECT_EQ(ms.newLine, 1);
}

// --- the tasks ---

Arg unreadable_text() {
  Arg a = str("");
  a.text.reset();
  return a;
}

TEST(EnableTasks, UsageAndUnreadableTextChangeNothing) {
  const std::string ch_usage =
      "ERROR(ch_dispmon): Usage: $ch_dispmon(unit, tag, value(1 = on, 0 = off)) (time 0)\n";
  const std::string parse_usage =
      "ERROR(parse_ch_dispmon): Usage: "
      "$parse_ch_dispmon(\"<unit>=<level>=<0/1>(,<unit>=<level>=<0/1>)*\" (time 0)\n";
  struct Case {
    int (*task)();
    std::vector<Arg> args;
    std::string message;
  } const cases[] = {
      {do_ch_dispmon, {}, ch_usage},
      {do_ch_dispmon, {str("u")}, ch_usage},
      {do_ch_dispmon, {str("u"), reg(20)}, ch_usage},
      {do_ch_dispmon, {unreadable_text(), reg(20), reg(1)},
       "ERROR(ch_dispmon): unit name is not readable (time 0)\n"},
      {parse_ch_dispmon, {}, parse_usage},
      {parse_ch_dispmon, {str("u=20=1"), str("v=20=1")}, parse_usage},
      {parse_ch_dispmon, {unreadable_text()},
       "ERROR(parse_ch_dispmon): monitor spec is not readable (time 0)\n"},
  };
  for (const Case &c : cases) {
    support::call(c.args);
    std::string out = output_of([&] { EXPECT_EQ(c.task(), 0); });
    EXPECT_EQ(out, c.message) << c.args.size() << " arguments";
  }
  EXPECT_EQ(ms.unit_tbl, nullptr);
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 49}}));
  EXPECT_EQ(ms.global_errors + ms.global_warnings, 0);
}

TEST(EnableTasks, ChDispmonUsesTheFirstThreeArgumentsAndKeepsItsOwnCopyOfTheName) {
  // The first call builds the table: the start-up notices ask the host for
  // the instance name and time, which overwrite the unit name's text.
  support::call({str("cpu"), reg(20), reg(1), reg(0)});
  std::string out = output_of([] { EXPECT_EQ(do_ch_dispmon(), 0); });
  EXPECT_EQ(out, notice(kNoMaxError) + notice(kNoMaxWarning) + unit_changed("cpu", 20, 1));
  ASSERT_NE(unit("cpu"), nullptr);
  EXPECT_EQ(enables(unit("cpu")), enables_on({{20, 49}}));

  support::call({str("all"), reg(25), reg(1)});
  out = output_of([] { do_ch_dispmon(); });
  EXPECT_EQ(out, all_changed(25, 1));
  EXPECT_EQ(enables(unit("cpu")), enables_on({{25, 49}}));
}

// --- the monitor spec ---

struct SpecCase {
  std::string spec;
  std::string out;
  std::vector<std::pair<std::string, std::string>> units;  // unit and its enables afterwards
};

TEST(MonitorSpec, Grammar) {
  start();
  const std::string name35(35, 'n');
  const std::string name36 = "m" + name35;
  const std::string initial = enables_on({{30, 49}});
  const SpecCase cases[] = {
      {"a1=20=1,,a2=31=0",
       unit_changed("a1", 20, 1) + unit_changed("a2", 31, 0),
       {{"a1", enables_on({{20, 49}})}, {"a2", enables_on({{30, 30}, {32, 49}})}}},
      {",,b1=20=1,b2=22=1,,", unit_changed("b1", 20, 1) + unit_changed("b2", 22, 1), {}},
      {",,,", "", {}},
      {"", "", {}},
      {"c1=20=1, c2=20=1", unit_changed("c1", 20, 1) + bad_item(" c2=20=1"), {}},
      {" c3=20=1", bad_item(" c3=20=1"), {}},
      {"d1=20 =1,d2=20=1", bad_item("d1=20 =1") + unit_changed("d2", 20, 1), {}},
      {"d3 =20=1", bad_item("d3 =20=1"), {}},
      {"Ex=20=1,eX=20=1", bad_item("Ex=20=1") + bad_item("eX=20=1"), {}},
      {"e1= 20= 1", unit_changed("e1", 20, 1), {{"e1", enables_on({{20, 49}})}}},
      {"e2=\t31=\n 0", unit_changed("e2", 31, 0), {{"e2", enables_on({{30, 30}, {32, 49}})}}},
      {"f1=20=1xyz,f2=21=1 =0,f3=22=01", unit_changed("f1", 20, 1) + unit_changed("f2", 21, 1) +
                                            unit_changed("f3", 22, 1),
       {}},
      {name35 + "=20=1", unit_changed(name35, 20, 1), {{name35, enables_on({{20, 49}})}}},
      {name36 + "=20=1", bad_item(name36 + "=20=1"), {}},
      {"h1=+20=+1", unit_changed("h1", 20, 1), {}},
      {"h2=-20=1", tag_range_of("h2=-20=1"), {}},
      {"h3=20=-1", value_range_of(-1, "h3=20=-1"), {}},
      {"h4=+-20=1", bad_item("h4=+-20=1"), {}},
      {"h5=20=2,h6=0=1,h7=50=0",
       value_range_of(2, "h5=20=2") + tag_range_of("h6=0=1") + tag_range_of("h7=50=0"), {}},
      // A level beyond int is out of range, not wrapped round to a tag.
      {"h8=4294967316=1", tag_range_of("h8=4294967316=1"), {}},
      {"i1=20,i2,=20=1,i3==1,i4=20=,i5=x=1,i6-x=20=1",
       bad_item("i1=20") + bad_item("i2") + bad_item("=20=1") + bad_item("i3==1") +
           bad_item("i4=20=") + bad_item("i5=x=1") + bad_item("i6-x=20=1"),
       {}},
      {"j_9=40=1", unit_changed("j_9", 40, 1), {{"j_9", enables_on({{40, 49}})}}},
      {"p%d%s=1=1", bad_item("p%d%s=1=1"), {}},  // the item's text is shown as it stands
      {"all=25=1,k1=48=0", all_changed(25, 1) + unit_changed("k1", 48, 0),
       {{"default", enables_on({{25, 49}})}, {"a1", enables_on({{25, 49}})},
        {"k1", enables_on({{25, 47}, {49, 49}})}}},
  };
  for (const SpecCase &c : cases) {
    support::call({str(c.spec)});
    std::string out = output_of([] { EXPECT_EQ(parse_ch_dispmon(), 0); });
    EXPECT_EQ(out, c.out) << "spec '" << c.spec << "'";
    for (const auto &[name, bits] : c.units) {
      ASSERT_NE(unit(name.c_str()), nullptr) << name;
      EXPECT_EQ(enables(unit(name.c_str())), bits) << "spec '" << c.spec << "', unit " << name;
    }
  }
  // Items that failed created nothing, under any part of their text.
  std::vector<std::string> absent = {"c2", " c2", "c3", "d1", "d3", "Ex", "eX", "ex", "h2", "h3",
                                     "h4", "h5", "h6", "h7", "h8", "i1", "i2", "i3", "i4", "i5",
                                     "i6"};
  absent.push_back(name36);
  absent.push_back(name36.substr(0, 35));
  for (const std::string &name : absent) {
    EXPECT_EQ(unit(name.c_str()), nullptr) << "unit '" << name << "'";
  }
  EXPECT_EQ(ms.global_warnings, 16);  // one for each item that failed the grammar
  EXPECT_EQ(ms.global_errors, 0);
}

TEST(MonitorSpec, ScanLeavesTheSimulatorTextAlone) {
  start();
  // With the notices of "disp" off, the scan makes no text-returning call,
  // so the host's buffer still holds the text that the task read.
  output_of([] {
    ch_dispmon("disp", 30, 0);
    ch_dispmon("disp", 48, 0);
  });
  const std::string spec = "x1=20=1,Bad=1=1,x2=30=0";
  support::call({str(spec)});
  const char *sim_text = tf_getcstringp(1);
  auto text_calls = [] {
    return host::calls("tf_getcstringp") + host::calls("tf_strgetp") +
           host::calls("tf_mipname") + host::calls("tf_strgettime");
  };
  int before = text_calls();
  EXPECT_EQ(output_of([] { parse_ch_dispmon(); }), "");
  ASSERT_EQ(text_calls(), before + 1);
  EXPECT_EQ(std::string(sim_text), spec);
  ASSERT_NE(unit("x1"), nullptr);
  ASSERT_NE(unit("x2"), nullptr);
  EXPECT_EQ(enables(unit("x2")), enables_on({{31, 49}}));
}

TEST(MonitorSpec, NoMemoryForTheCopyAppliesNothing) {
  start();
  support::call({str("y1=20=1,all=1=1")});
  std::string out = output_of([] {
    host::alloc::arm(1);  // the copy of the monitor spec
    parse_ch_dispmon();
    host::alloc::disarm();
  });
  EXPECT_EQ(out, "ERROR(monitor):Not enough memory to copy monitor spec\n");
  EXPECT_EQ(unit("y1"), nullptr);
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 49}}));
  EXPECT_EQ(host::finish_requests(), 0);
  EXPECT_EQ(ms.global_errors + ms.global_warnings, 0);
}

// --- changes that build the unit table ---

// --- where a usage error comes from ---

TEST(UsageSource, AnItemOfAPlusargNamesItAndTheCallThatBuiltTheTableDoesNot) {
  // The first call, a $parse_ch_dispmon item of its own at time 40 of
  // tb.v:12, builds the table: the +mon+ item's line names +mon+ alone, and
  // the call's own bad item its call.
  host::set_plusargs({"mon+cpu=60=1,dma=5=7", "maxerror=5", "maxwarning=5"});
  fake_services::set_call_file("tb.v", 12);
  host::set_time("40");
  support::call({str("io=5=1,io=0=1")});
  std::string out = output_of([] { parse_ch_dispmon(); });
  EXPECT_EQ(out,
            "40: disp[tb]: Scanned Monitors specification: cpu=60=1,dma=5=7\n"
            "ERROR(ch_dispmon): tag should be between 1 and 49 (item \"cpu=60=1\" of +mon+)\n"
            "ERROR(ch_dispmon): Use 0 to turn off the tag display or 1 to turn it on (7) "
            "(item \"dma=5=7\" of +mon+)\n"
            "40: disp[tb]: Unit \"io\" tag >= 5 value changed to 1\n"
            "ERROR(ch_dispmon): tag should be between 1 and 49 (item \"io=0=1\" of "
            "$parse_ch_dispmon, time 40, tb.v:12)\n");
  // A call of its own names its time and place, and no item.
  support::call({str("io"), reg(50), reg(1)});
  EXPECT_EQ(output_of([] { do_ch_dispmon(); }),
            "ERROR(ch_dispmon): tag should be between 1 and 49 (time 40, tb.v:12)\n");
}

TEST(UsageSource, AnItemFromTheEnvironmentSaysSo) {
  setenv("KESTRANE_MONITOR_OPTIONS", "+mon+cpu=60=1 +mon_require=chk:60:1", 1);
  host::set_plusargs({"maxerror=5", "maxwarning=5"});
  support::call({});
  std::string out = output_of([] { init_unit_tbl(); });
  unsetenv("KESTRANE_MONITOR_OPTIONS");
  EXPECT_NE(out.find("ERROR(ch_dispmon): tag should be between 1 and 49 (item \"cpu=60=1\" of "
                     "+mon+ in KESTRANE_MONITOR_OPTIONS)\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("ERROR(mon_require): tag should be -1 (any) or between 0 and 49 (60) "
                     "(+mon_require=chk:60:1 in KESTRANE_MONITOR_OPTIONS)\n"),
            std::string::npos)
      << out;
}

TEST(EnableNesting, ParseChDispmonAsTheFirstCallWithAMonPlusarg) {
  host::set_plusargs({"mon+m1=20=1,m2=48=0"});
  support::call({str("m1=25=0,t1=40=1")});
  std::string out = output_of([] { parse_ch_dispmon(); });
  EXPECT_EQ(out, notice(kNoMaxError) + notice(kNoMaxWarning) +
                     notice("Scanned Monitors specification: m1=20=1,m2=48=0") +
                     unit_changed("m1", 20, 1) + unit_changed("m2", 48, 0) +
                     unit_changed("m1", 25, 0) + unit_changed("t1", 40, 1));
  EXPECT_EQ(enables(unit("m1")), enables_on({{20, 24}, {26, 49}}));
  EXPECT_EQ(enables(unit("m2")), enables_on({{30, 47}, {49, 49}}));
  EXPECT_EQ(enables(unit("t1")), enables_on({{40, 49}}));
  EXPECT_EQ(ms.max_errors, 1);
  EXPECT_EQ(ms.max_warnings, 5);
}

TEST(EnableNesting, ChangeForAllUnitsThatBuildsTheTable) {
  host::set_plusargs({"maxerror=3", "maxwarning=4", "mon+n1=30=1"});
  support::call({});
  std::string out = output_of([] { ch_dispmon("all", 20, 1); });
  // The default unit was changed before the pass, so n1 starts from tags
  // 20 to 49; the outer change then covers n1 as well.
  EXPECT_EQ(out, notice("Scanned Monitors specification: n1=30=1") + unit_changed("n1", 30, 1) +
                     notice("All units added to monitor list") + all_changed(20, 1));
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{20, 49}}));
  EXPECT_EQ(enables(unit("n1")), enables_on({{20, 49}}));
  EXPECT_EQ(ms.max_errors, 3);
  EXPECT_EQ(ms.max_warnings, 4);
}

TEST(EnableNesting, ChangeForAllUnitsWithValueZeroThatBuildsTheTable) {
  support::call({});
  // Tag 30 goes off in the default unit before the pass, so the start-up
  // notices (tag 30) are not shown; the tag 0 notice is.
  std::string out = output_of([] { ch_dispmon("all", 30, 0); });
  EXPECT_EQ(out, notice("All units added to monitor list"));
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{31, 49}}));
  EXPECT_EQ(ms.max_errors, 1);
  EXPECT_EQ(ms.max_warnings, 5);
}

}  // namespace
