// Call-site records: what the compile-time check keeps for the run-time
// calls of one $dispmon or $writemon call site.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <veriuser.h>

#include "core/callsite.h"
#include "core/host.h"
#include "fake_services.h"
#include "support.h"

namespace {

using host::Arg;
using host::reg;
using host::str;
using support::output_of;

void call_at(int site, std::vector<Arg> args, const char *instance = "top.tb") {
  host::Call c;
  c.args = std::move(args);
  c.instance = std::string(instance);
  c.site = site;
  host::begin_call(std::move(c));
}

// A string variable: read-only text that is not a literal.
Arg text_var(const std::string &text) {
  Arg a = str(text);
  a.type = 11;  // tf_readwrite
  return a;
}

int simulator_reads() {
  return host::calls("tf_getcstringp") + host::calls("tf_mipname") + host::calls("tf_nump") +
         host::calls("tf_typep");
}

TEST(CallSite, LiteralUnitAndFormatAreReadOnceAtTheCheck) {
  support::start_quietly();
  call_at(1, {str("cpu"), reg(0), str("v=%d at %m"), reg(5)}, "top.core");
  EXPECT_EQ(output_of([] { monitor_checktf(); }), "");
  EXPECT_EQ(callsite_count(), 1u);
  int before = simulator_reads();
  for (int v : {6, 7}) {
    call_at(1, {str("cpu"), reg(0), str("v=%d at %m"), reg(v)}, "top.core");
    EXPECT_EQ(output_of([] { do_dispmon_mon(); }),
              "0: cpu[core]: v=" + std::to_string(v) + " at top.core\n");
  }
  // Only the tag and the value were read; a suppressed call reads the tag alone.
  EXPECT_EQ(simulator_reads(), before);
  call_at(1, {str("cpu"), reg(5), str("v=%d at %m"), reg(8)}, "top.core");
  int tags = host::calls("tf_getp");
  EXPECT_EQ(output_of([] { do_writemon_mon(); }), "");
  EXPECT_EQ(host::calls("tf_getp"), tags + 1);
  EXPECT_EQ(simulator_reads(), before);
}

TEST(CallSite, StringVariablesAreReadOnEveryCall) {
  support::start_quietly();
  call_at(2, {text_var("u1"), reg(0), text_var("first %d"), reg(1)});
  output_of([] { monitor_checktf(); });  // reports the unit as not a literal
  const struct {
    const char *unit;
    const char *format;
    const char *expected;
  } calls[] = {{"u1", "first %d", "0: u1[tb]: first 1\n"}, {"u2", "second %d", "0: u2[tb]: second 1\n"}};
  for (const auto &c : calls) {
    call_at(2, {text_var(c.unit), reg(0), text_var(c.format), reg(1)});
    EXPECT_EQ(output_of([] { do_dispmon_mon(); }), c.expected);
  }
  // A literal unit with a variable format keeps the unit and reads the format.
  call_at(3, {str("lit"), reg(0), text_var("a %d"), reg(1)});
  output_of([] { monitor_checktf(); });
  call_at(3, {str("lit"), reg(0), text_var("b %d"), reg(2)});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: lit[tb]: b 2\n");
}

// Icarus types a string function's result ($sformatf) as a literal, empty
// before the simulation: an empty text is not kept.
TEST(CallSite, EmptyLiteralAtTheCheckIsReadOnEveryCall) {
  support::start_quietly();
  call_at(8, {str(""), reg(0), str(""), str("")});
  output_of([] { monitor_checktf(); });
  call_at(8, {str("made"), reg(0), str("at run time %s"), str("!")});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: made[tb]: at run time !\n");
}

TEST(CallSite, CallWithoutARecordWorksAsBefore) {
  support::start_quietly();
  call_at(4, {str("u"), reg(0), str("checked")});
  output_of([] { monitor_checktf(); });
  call_at(5, {str("w"), reg(0), str("never checked %h"), reg(255, 8)}, "top.x.y");
  int before = host::calls("tf_getcstringp");
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: w[x.y]: never checked ff\n");
  EXPECT_EQ(host::calls("tf_getcstringp"), before + 2);  // the unit and the format
  // Outside a task call nothing is looked up.
  host::end_call();
  EXPECT_EQ(output_of([] { cDispmon("c", 0, "from a callback"); }), "0: c[pli callback]: from a callback\n");
}

TEST(CallSite, ShortCallSiteIsSkippedWithoutReadingArguments) {
  support::start_quietly();
  call_at(6, {str("u"), reg(0)});
  output_of([] { monitor_checktf(); });  // the usage report
  int before = simulator_reads() + host::calls("tf_getp");
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "");
  EXPECT_EQ(simulator_reads() + host::calls("tf_getp"), before);
}

TEST(CallSite, CheckedAgainTheSiteKeepsWhatItLearntLast) {
  support::start_quietly();
  call_at(7, {str("old"), reg(0), str("x")});
  output_of([] { monitor_checktf(); });
  call_at(7, {text_var("new"), reg(0), str("y")});
  output_of([] { monitor_checktf(); });
  EXPECT_EQ(callsite_count(), 1u);
  call_at(7, {text_var("newer"), reg(0), str("y")});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: newer[tb]: y\n");
}

// Records keep each distinct text once: the sites of an instance share its
// name, sites share their unit and format texts, also across the growth of
// the texts' table (150 texts here); each site still reads its own.
TEST(CallSite, EqualTextsAreSharedAndEverySiteKeepsItsOwn) {
  support::start_quietly();
  struct Site {
    std::string unit, format, instance;
  };
  std::vector<Site> sites;
  for (int i = 0; i < 200; ++i) {
    sites.push_back({"u" + std::to_string(i % 3), "f" + std::to_string(i % 120) + " %d",
                     "top.i" + std::to_string(i / 8)});
  }
  for (size_t i = 0; i < sites.size(); ++i) {
    call_at(100 + static_cast<int>(i), {str(sites[i].unit), reg(30), str(sites[i].format), reg(1)},
            sites[i].instance.c_str());
    output_of([] { monitor_checktf(); });
  }
  std::vector<const CallSite *> records;
  for (size_t i = 0; i < sites.size(); ++i) {
    call_at(100 + static_cast<int>(i), {str(sites[i].unit), reg(30), str(sites[i].format), reg(1)},
            sites[i].instance.c_str());
    const CallSite *r = callsite_current();
    ASSERT_NE(r, nullptr);
    ASSERT_NE(r->unit, nullptr);
    ASSERT_NE(r->format, nullptr);
    ASSERT_NE(r->instance, nullptr);
    EXPECT_EQ(r->unit, sites[i].unit);
    EXPECT_EQ(r->format, sites[i].format);
    EXPECT_EQ(r->instance, sites[i].instance);
    records.push_back(r);
  }
  EXPECT_EQ(records[0]->unit, records[3]->unit);          // "u0", made before the growth
  EXPECT_EQ(records[0]->unit, records[198]->unit);        // and asked after it
  EXPECT_EQ(records[0]->instance, records[7]->instance);  // "top.i0"
  EXPECT_NE(records[7]->instance, records[8]->instance);
  EXPECT_EQ(records[1]->format, records[121]->format);    // "f1 %d"
  call_at(100 + 121, {str("u1"), reg(30), str("f1 %d"), reg(4)}, "top.i15");
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: u1[i15]: f1 4\n");
}

// A tag the host calls a constant is read once, when the site is checked; any
// other tag on every call. The unit's record, kept by the site, follows the
// unit when an enable change makes it a record of its own and after.
TEST(CallSite, ConstantTagIsReadOnceAndTheUnitsRecordFollowsItsChanges) {
  support::start_quietly();
  fake_services::set_arg_kinds({kArgLiteral, kArgOther, kArgLiteral});
  Arg five = reg(5);
  five.type = tf_readonly;
  call_at(20, {str("cpu"), five, str("hello")});
  output_of([] { monitor_checktf(); });
  const struct {
    int enable;  // tag 5 of "cpu" set to this before the call; -1: left alone
    const char *expected;
  } steps[] = {{-1, ""}, {1, "0: DBG: cpu[tb]: hello\n"}, {-1, "0: DBG: cpu[tb]: hello\n"}, {0, ""}};
  int tags = host::calls("tf_getp");
  for (const auto &step : steps) {
    if (step.enable >= 0) output_of([&] { ch_dispmon("cpu", 5, step.enable); });
    call_at(20, {str("cpu"), five, str("hello")});
    EXPECT_EQ(output_of([] { do_dispmon_mon(); }), step.expected);
  }
  EXPECT_EQ(host::calls("tf_getp"), tags);
  // A unit met for the first time after the site kept "no record" for its own.
  call_at(21, {str("dsp"), five, str("late")});
  output_of([] { monitor_checktf(); });
  call_at(21, {str("dsp"), five, str("late")});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "");
  output_of([] { ch_dispmon("other", 5, 1); });  // a record of another unit
  output_of([] { ch_dispmon("dsp", 5, 1); });
  call_at(21, {str("dsp"), five, str("late")});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: DBG: dsp[tb]: late\n");
  // A variable tag is read on every call.
  call_at(22, {str("cpu"), reg(0), str("var")});
  output_of([] { monitor_checktf(); });
  for (int tag : {5, 30}) {
    call_at(22, {str("cpu"), reg(tag), str("var")});
    EXPECT_EQ(output_of([] { do_dispmon_mon(); }), tag == 30 ? "0: cpu[tb]: var\n" : "");
  }
}

// The records go at the end of the simulation; under LeakSanitizer nothing of
// them is left behind.
TEST(CallSite, RecordsAreReleasedAtTheEndOfTheSimulation) {
  support::start_quietly();
  for (int site = 10; site < 210; ++site) {  // the table grows a few times
    call_at(site, {str("u" + std::to_string(site)), reg(0), str("m %d"), reg(site)});
    output_of([] { monitor_checktf(); });
  }
  EXPECT_EQ(callsite_count(), 200u);
  call_at(150, {str("u150"), reg(0), str("m %d"), reg(150)});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: u150[tb]: m 150\n");
  output_of([] { fake_services::end_simulation(); });
  EXPECT_EQ(callsite_count(), 0u);
  EXPECT_EQ(callsite_current(), nullptr);
  call_at(150, {str("again"), reg(0), str("m %d"), reg(1)});
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: again[tb]: m 1\n");
}

}  // namespace

namespace {

// A value of bits whose site keeps its handle is read on every call as its
// binary digits, its text made by the monitor in the conversion's radix and
// field; its TF texts are never asked.
TEST(CallSite, KeptValuesAreReadAsBitsOnEveryCall) {
  support::start_quietly();
  struct Cleared {
    ~Cleared() { fake_services::clear_arg_digits(); }
  } cleared;
  fake_services::set_arg_digits(4, "0000000011111111");
  fake_services::set_arg_digits(5, "0000000011111111");
  fake_services::set_arg_digits(6, "1zzz", true);
  fake_services::set_arg_digits(7, "1110", true);
  call_at(4, {str("u"), reg(30), str("[%-6h] [%06h] [%0d] %X %d"), host::bits({}), host::bits({}),
              host::bits({}), host::bits({}), reg(7)});
  EXPECT_EQ(output_of([] { monitor_checktf(); }), "");
  int strgets = host::calls("tf_strgetp");
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: u[tb]: [00ff  ] [    ff] [Z] e 7\n");
  EXPECT_EQ(host::calls("tf_strgetp"), strgets + 1);  // the last value only
  fake_services::set_arg_digits(4, "1000000000000001");
  fake_services::set_arg_digits(5, "1000000000000001");
  fake_services::set_arg_digits(6, "1110", true);
  fake_services::set_arg_digits(7, "zzzz", true);
  EXPECT_EQ(output_of([] { do_dispmon_mon(); }), "0: u[tb]: [8001  ] [  8001] [-2] z 7\n");
  host::end_call();
}

}  // namespace
