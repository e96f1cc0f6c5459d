// Enables by scope, waivers, required activity and +mon_fail_on_warning.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/callsite.h"
#include "core/scopes.h"
#include "core/waivers.h"
#include "fake_services.h"
#include "support.h"

namespace {

using host::reg;
using host::str;
using support::output_of;
using support::reasons;

// A $dispmon call of p_unit at p_tag with the text p_text, from p_instance;
// p_site 0 is a call without a call-site record.
std::string dispmon_from(const char *p_instance, const char *p_unit, int p_tag,
                         const char *p_text, int p_site = 0) {
  // The unit a string variable, read on every call of a checked site too.
  host::Arg unit = str(p_unit);
  unit.type = 11;
  host::Call c;
  c.args = {unit, reg(p_tag), str("%s"), str(p_text)};
  c.instance = std::string(p_instance);
  c.site = p_site;
  host::begin_call(c);
  // A site is checked once, before its first message. The list is static and never emptied, so it
  // outlives a test: a test that runs later in the same process and reuses a site number goes
  // without the check. That is why the tests here use different numbers, 1 and 3.
  if (p_site) {
    static std::vector<int> checked;
    bool seen = false;
    for (int s : checked) seen = seen || s == p_site;
    if (!seen) {
      checked.push_back(p_site);
      monitor_checktf();
      // The check used up the call begun above, so the message itself starts from a call of its
      // own with the same arguments, instance and site.
      host::begin_call(c);
    }
  }
  // Only what the message prints is returned; anything printed by the check stays out of the
  // comparison.
  return output_of([] { do_dispmon_mon(); });
}

// The pattern must cover the whole text and case counts. "*a*b" matches "xaxbxb" only if the
// second star runs past the first b to the last one, while "xaxbxc" has no b at its end. In "**?"
// both stars match nothing and leave the x to the question mark.
TEST(Glob, StarsMatchAnyRunDotsIncludedAndQuestionMarksOneCharacter) {
  struct Case {
    const char *pattern, *text;
    bool match;
  } cases[] = {
      {"top.cpu3", "top.cpu3", true},    {"top.cpu3", "top.cpu30", false},
      {"top.cpu*", "top.cpu", true},     {"top.cpu*", "top.cpu12.l2c", true},
      {"top.*.l2c", "top.cpu0.l2c", true}, {"top.*.l2c", "top.a.b.l2c", true},
      {"top.*.l2c", "top.l2c", false},   {"top.cpu?", "top.cpu7", true},
      {"top.cpu?", "top.cpu", false},    {"top.cpu?", "top.cpu10", false},
      {"*", "", true},                   {"", "", true},
      {"", "top", false},                {"*a*b", "xaxbxb", true},
      {"*a*b", "xaxbxc", false},         {"**?", "x", true},
      {"t*p.u?", "top.u1", true},        {"TOP.cpu", "top.cpu", false},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(glob_match(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
  }
}

// Five rules pile up in this test and none is taken back, so each expectation depends on all the
// rules added before it. Value 1 switches on from the given tag upwards; value 0 takes away just
// the given tag.
TEST(ScopeRules, TheLastMatchingRuleDecidesAndOtherInstancesKeepTheUnitsEnables) {
  support::start_quietly();
  support::call({});
  EXPECT_EQ(output_of([] { ch_dispmon_scope("top.cpu1", "cpu", 5, 1); }),
            "0: disp[tb]: Unit \"cpu\" tag >= 5 value changed to 1 in scope \"top.cpu1\"\n");
  EXPECT_EQ(dispmon_from("top.cpu1", "cpu", 5, "shown"), "0: DBG: cpu[cpu1]: shown\n");
  EXPECT_EQ(dispmon_from("top.cpu1", "cpu", 4, "below the level: off"), "");
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "another instance: off"), "");
  EXPECT_EQ(dispmon_from("top.cpu1", "mem", 5, "another unit: off"), "");
  // A rule for every unit over a subtree, then one tag off for one unit:
  // the later rule wins on its own tag only.
  output_of([] {
    // For unit cpu in top.cpu0 both new rules match. Tag 25 is switched on by the first and off by
    // the second, so it is off; tag 24 is touched by the first alone and stays on. Unit mem
    // matches only the first, so its tag 25 is on.
    ch_dispmon_scope("top.*", "all", 20, 1);
    ch_dispmon_scope("top.cpu?", "cpu", 25, 0);
  });
  EXPECT_EQ(dispmon_from("top.cpu0", "mem", 25, "on"), "0: INFO: mem[cpu0]: on\n");
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 25, "off"), "");
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 24, "on"), "0: INFO: cpu[cpu0]: on\n");
  EXPECT_EQ(dispmon_from("other.x", "mem", 25, "no rule matches: off"), "");
  // Tag 0 is never written; a warning switched off in scope is dropped and counted.
  output_of([] { ch_dispmon_scope("*", "all", 1, 0); });
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 0, "tag 0"), "0: cpu[cpu0]: tag 0\n");
  output_of([] { ch_dispmon_scope("top.cpu0", "cpu", 48, 0); });
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 48, "dropped"), "");
  // The rule for "*" above does not hide this warning, as it switches off tag 1 and nothing else,
  // and the rule for tag 48 names top.cpu0 only.
  EXPECT_EQ(dispmon_from("top.cpu1", "cpu", 48, "shown"), "0: WARNING: cpu[cpu1]: shown\n");
  // The warning shown from top.cpu1 is the one counted here; the one dropped in top.cpu0 does not
  // add to it.
  EXPECT_EQ(ms.global_warnings, 1);
  EXPECT_EQ(scope_rule_count(), 5u);
}

// All messages here go through site 1, so an answer kept from before a rule would show up as a
// wrong line: off, on after the first rule, then off again after the second.
TEST(ScopeRules, ACallSiteKeepsItsAnswerUntilARuleIsAdded) {
  support::start_quietly();
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "off", 1), "");
  output_of([] { ch_dispmon_scope("top.cpu0", "cpu", 5, 1); });
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "on", 1), "0: DBG: cpu[cpu0]: on\n");
  // The record keeps the instance of the check.
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "on again", 1), "0: DBG: cpu[cpu0]: on again\n");
  // The wider pattern wins over the narrower top.cpu0 because it came later; how exact a pattern
  // is plays no part.
  output_of([] { ch_dispmon_scope("top.*", "cpu", 5, 0); });
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "off again", 1), "");
  // The same site with another unit is asked anew.
  output_of([] { ch_dispmon_scope("top.cpu0", "mem", 1, 1); });
  // The site's last answer, for cpu, was off. The line appears only if the unit passed now is
  // looked up, where the rule from tag 1 upwards covers tag 5.
  EXPECT_EQ(dispmon_from("top.cpu0", "mem", 5, "mem", 1), "0: DBG: mem[cpu0]: mem\n");
}

TEST(ScopeRules, KeptAnswersTakeTheRulesAddedSinceInTheirOrder) {
  support::start_quietly();
  // A checked site (3) and calls without one, from the same instance and
  // from many others, each asked between the rules, which switch the same
  // tag on and off in turn: the last rule added wins every time.
  for (int i = 0; i < 6; ++i) {
    bool on = i % 2 == 0;
    // Rules 0 to 2 go to top.* as on, off, on, and rules 3 to 5 to top.cpu0 as off, on, off. Each
    // is asked for before the next is added, so an answer kept one rule too long fails at once.
    output_of([&] { ch_dispmon_scope(i < 3 ? "top.*" : "top.cpu0", "cpu", 5, on ? 1 : 0); });
    std::string want = on ? "0: DBG: cpu[cpu0]: m\n" : "";
    EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "m", 3), want) << "rule " << i;
    EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "m"), want) << "rule " << i;
    // This asks from 286 different instances per rule, far more than the one a call site stands
    // for, and the same ones come back after the next rule with answers that may have changed.
    for (int n = 1; n < 2000; n += 7) {
      std::string instance = "top.cpu0.u" + std::to_string(n);
      // The rules of top.cpu0 alone leave them the last of top.*.
      bool l_on = i < 3 ? on : true;
      // The pattern top.cpu0 has no star and so does not match top.cpu0.u1. From rule 3 on these
      // instances therefore keep the answer of rule 2, which is on.
      std::string shown = l_on ? "0: DBG: cpu[cpu0.u" + std::to_string(n) + "]: m\n" : "";
      ASSERT_EQ(dispmon_from(instance.c_str(), "cpu", 5, "m"), shown) << "rule " << i << instance;
    }
  }
  // A notice of the monitor inside the site's call leaves the site's answer.
  output_of([] { ch_dispmon_scope("top.cpu0", "disp", 30, 0); });
  EXPECT_EQ(dispmon_from("top.cpu0", "cpu", 5, "m", 3), "");
  // Tag 30 was never switched off for cpu, so this stays empty only if site 3 is asked for disp
  // and finds the rule just added.
  EXPECT_EQ(dispmon_from("top.cpu0", "disp", 30, "hidden", 3), "");
}

// The same question gets 1 or 0 depending on the instance of the call that is current, so the call
// has to be set up before each question. The refused rules cover both sides of the tag range, 0
// and 50, and a value other than 0 or 1.
TEST(ScopeRules, EnabledAnswersForTheCallersScopeAndBadRulesGetOneLine) {
  support::start_quietly();
  output_of([] { ch_dispmon_scope("top.u1", "cpu", 5, 1); });
  support::call({}, "top.u1");
  EXPECT_EQ(cDispmonEnabled("cpu", 5), 1);
  support::call({}, "top.u2");
  EXPECT_EQ(cDispmonEnabled("cpu", 5), 0);
  struct Case {
    const char *pattern, *unit;
    int tag, value;
    const char *line;
  } cases[] = {
      {"", "cpu", 5, 1, "ERROR(ch_dispmon_scope): scope pattern is empty or not readable (time 0)\n"},
      {nullptr, "cpu", 5, 1, "ERROR(ch_dispmon_scope): scope pattern is empty or not readable (time 0)\n"},
      {"top", "cpu", 0, 1, "ERROR(ch_dispmon_scope): tag should be between 1 and 49 (time 0)\n"},
      {"top", "cpu", 50, 1, "ERROR(ch_dispmon_scope): tag should be between 1 and 49 (time 0)\n"},
      {"top", "cpu", 5, 2,
       "ERROR(ch_dispmon_scope): Use 0 to turn off the tag display or 1 to turn it on (2) (time 0)\n"},
      {"top", nullptr, 5, 1, "ERROR(ch_dispmon_scope): unit name is not readable (time 0)\n"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(output_of([&] { ch_dispmon_scope(c.pattern, c.unit, c.tag, c.value); }), c.line);
  }
  // The one rule is that for top.u1; none of the six refused calls left anything behind.
  EXPECT_EQ(scope_rule_count(), 1u);
}

// The option may be given several times, so it is taken from the command line; the plusargs set
// here do not contain it. One value can hold several settings, parted by commas, and each becomes
// a rule of its own. A value without a colon or with nothing after it gets a warning, and the
// values before it still count.
TEST(ScopeRules, TheStartUpPassReadsEveryMonScopeInCommandLineOrder) {
  fake_services::set_command_line({"vvp", "+mon_scope=top.a:cpu=5=1,mem=20=1",
                                   "+mon_scope=top.*:cpu=5=0", "+mon_scope=nocolon",
                                   "+mon_scope=top.b:"});
  std::string out = output_of([] {
    host::set_plusargs({"maxerror=9", "maxwarning=9"});
    support::call({});
    init_unit_tbl();
  });
  EXPECT_EQ(out,
            "0: disp[tb]: Scanned monitor spec for scope \"top.a\": cpu=5=1,mem=20=1\n"
            "0: disp[tb]: Unit \"cpu\" tag >= 5 value changed to 1 in scope \"top.a\"\n"
            "0: disp[tb]: Unit \"mem\" tag >= 20 value changed to 1 in scope \"top.a\"\n"
            "0: disp[tb]: Scanned monitor spec for scope \"top.*\": cpu=5=0\n"
            "0: disp[tb]: Unit \"cpu\" tag >= 5 value changed to 0 in scope \"top.*\"\n"
            "0: WARNING: disp[tb]: Format incorrect in +mon_scope=nocolon - give "
            "+mon_scope=PATTERN:SPEC - ignored\n"
            "0: WARNING: disp[tb]: Format incorrect in +mon_scope=top.b: - give "
            "+mon_scope=PATTERN:SPEC - ignored\n");
  // Tag 6 was switched on by cpu=5=1, which reaches upwards from 5. The later cpu=5=0 takes away
  // tag 5 alone, so 6 stays on and 5, on the next line, is off.
  EXPECT_EQ(dispmon_from("top.a", "cpu", 6, "on"), "0: DBG: cpu[a]: on\n");
  EXPECT_EQ(dispmon_from("top.a", "cpu", 5, "off: the later rule"), "");
  EXPECT_EQ(dispmon_from("top.a", "mem", 20, "on"), "0: INFO: mem[a]: on\n");
}

// The unit ends at the first colon and the text is all that follows the second, so "a:b" stays
// whole. The scope begins after the last @: "x@y@top" gives the text "x@y" and the pattern "top".
// An empty text counts as none, but an empty pattern is refused.
TEST(Waivers, ValuesOfMonWaiveAreReadOrRefused) {
  struct Case {
    const char *value;
    bool ok;
    const char *unit;
    int tag;
    const char *text, *pattern;
  } cases[] = {
      {"cpu:49", true, "cpu", 49, nullptr, nullptr},
      {"cpu:48:fifo full", true, "cpu", 48, "fifo full", nullptr},
      {"cpu:48:a:b", true, "cpu", 48, "a:b", nullptr},
      {"cpu:49@top.cpu*", true, "cpu", 49, nullptr, "top.cpu*"},
      {"cpu:49:x@y@top", true, "cpu", 49, "x@y", "top"},
      {"cpu:49:", true, "cpu", 49, nullptr, nullptr},
      {"cpu", false, nullptr, 0, nullptr, nullptr},
      {":49", false, nullptr, 0, nullptr, nullptr},
      {"cpu:x", false, nullptr, 0, nullptr, nullptr},
      {"cpu:", false, nullptr, 0, nullptr, nullptr},
      {"cpu:49@", false, nullptr, 0, nullptr, nullptr},
  };
  for (const Case &c : cases) {
    std::string value = c.value;
    // The parser gets a writable copy, so the literals of the table are not touched, and the copy
    // lives until the results have been compared.
    const char *unit = nullptr, *text = nullptr, *pattern = nullptr;
    int tag = 0;
    ASSERT_EQ(waiver_parse(value.data(), &unit, &tag, &text, &pattern), c.ok) << c.value;
    if (!c.ok) continue;
    EXPECT_STREQ(unit, c.unit) << c.value;
    EXPECT_EQ(tag, c.tag) << c.value;
    // This comparison tells a null pointer from an empty string, so a row with nullptr demands
    // that no text was set at all.
    EXPECT_STREQ(text, c.text) << c.value;
    EXPECT_STREQ(pattern, c.pattern) << c.value;
  }
}

// The expectation takes "timeout 1" although the first waiver fits it too; once it is used up,
// "timeout 2" falls to that waiver. "overflow" does not contain "timeout", so in top.ch1 the
// second waiver takes it and in top.ch0 nothing does.
TEST(Waivers, AnOpenExpectationIsServedFirstThenTheFirstMatchingWaiver) {
  support::start_quietly();
  support::call({});
  std::string added = output_of([] {
    dispmon_waive("dma", 49, "timeout", nullptr);
    dispmon_waive("dma", 49, "", "top.ch1");
    dispmon_waive("dma", 48, nullptr, nullptr);
  });
  EXPECT_EQ(added,
            "0: disp[tb]: Waiving unit \"dma\" tag 49 messages containing \"timeout\"\n"
            "0: disp[tb]: Waiving unit \"dma\" tag 49 messages in scope \"top.ch1\"\n"
            "0: disp[tb]: Waiving unit \"dma\" tag 48 messages\n");
  dispmon_expect("dma", 49, 1, "timeout");
  EXPECT_EQ(dispmon_from("top.ch0", "dma", 49, "timeout 1"), "0: ERROR (expected): dma[ch0]: timeout 1\n");
  EXPECT_EQ(dispmon_from("top.ch0", "dma", 49, "timeout 2"), "0: ERROR (waived): dma[ch0]: timeout 2\n");
  EXPECT_EQ(dispmon_from("top.ch1", "dma", 49, "overflow"), "0: ERROR (waived): dma[ch1]: overflow\n");
  EXPECT_EQ(dispmon_from("top.ch0", "dma", 49, "overflow"), "0: ERROR: dma[ch0]: overflow\n");
  EXPECT_EQ(dispmon_from("top.ch0", "dma", 48, "slow"), "0: WARNING (waived): dma[ch0]: slow\n");
  // A dropped message that a waiver takes is not counted as dropped.
  output_of([] { ch_dispmon("dma", 49, 0); });
  // Both messages print nothing and differ only in the counts: the waiver takes "timeout 3", while
  // "parity" fits no waiver and becomes the muted error among the reasons below.
  EXPECT_EQ(dispmon_from("top.ch0", "dma", 49, "timeout 3"), "");
  EXPECT_EQ(dispmon_from("top.ch0", "dma", 49, "parity"), "");
  EXPECT_EQ(ms.global_errors, 1);
  EXPECT_EQ(ms.global_warnings, 0);
  EXPECT_EQ(reasons(), (std::vector<std::string>{"1 error", "1 error muted"}));
  ASSERT_EQ(waiver_count(), 3u);
  // The first waiver took "timeout 2" and "timeout 3". "timeout 1" is missing from its count
  // because the expectation took it.
  EXPECT_EQ(waiver_at(0)->taken, 2u);
  EXPECT_EQ(waiver_at(1)->taken, 1u);
  EXPECT_EQ(waiver_at(2)->taken, 1u);
}

TEST(Waivers, BadArgumentsGetOneLineAndAddNothing) {
  support::start_quietly();
  EXPECT_EQ(output_of([] { dispmon_waive("dma", 47, nullptr, nullptr); }),
            "ERROR(dispmon_waive): tag should be 48 or 49 (47) (time 0)\n");
  EXPECT_EQ(output_of([] { dispmon_waive("", 49, nullptr, nullptr); }),
            "ERROR(dispmon_waive): unit name is empty or not readable (time 0)\n");
  EXPECT_EQ(output_of([] { dispmon_waive(nullptr, 49, nullptr, nullptr); }),
            "ERROR(dispmon_waive): unit name is empty or not readable (time 0)\n");
  // The call has only a unit and a tag. The text must be given, if only as "", and the scope
  // pattern alone may be left out.
  support::call({str("dma"), reg(49)});
  EXPECT_EQ(output_of([] { do_dispmon_waive(); }),
            "ERROR(dispmon_waive): Usage: $dispmon_waive(\"unit\", tag, \"text\"[, \"scope "
            "pattern\"]); tag 48 or 49, \"\" for any text (time 0)\n");
  EXPECT_EQ(waiver_count(), 0u);
}

// The last field is the count. With two fields there is no tag and -1 stands for any: "cpu:3" asks
// for 3 messages of any tag, "cpu:49:2" for 2 with tag 49. A count must be there and be a number
// to its end, so "cpu:1:" and "cpu:3x" are refused.
TEST(Required, ValuesOfMonRequireAreReadOrRefused) {
  struct Case {
    const char *value;
    bool ok;
    int tag, count;
  } cases[] = {
      {"cpu:3", true, -1, 3},  {"cpu:49:2", true, 49, 2}, {"cpu", false, 0, 0},
      {"cpu:", false, 0, 0},   {":3", false, 0, 0},       {"cpu:x:1", false, 0, 0},
      {"cpu:1:", false, 0, 0}, {"cpu:3x", false, 0, 0},
  };
  for (const Case &c : cases) {
    std::string value = c.value;
    const char *unit = nullptr;
    int tag = 0, count = 0;
    ASSERT_EQ(require_parse(value.data(), &unit, &tag, &count), c.ok) << c.value;
    if (!c.ok) continue;
    EXPECT_STREQ(unit, "cpu");
    EXPECT_EQ(tag, c.tag) << c.value;
    EXPECT_EQ(count, c.count) << c.value;
  }
}

// The three cpu messages have tags 5, 30 and 2 and together meet the count of 3 for any tag, so
// that reason goes away. The mem message has tag 48 and does not help the requirement for 49, and
// io has one of its two. The reasons keep the order in which the requirements were added.
TEST(Required, ARunShortOfARequiredCountFailsCountingSuppressedMessagesToo) {
  support::start_quietly();
  output_of([] {
    dispmon_require("cpu", -1, 3);
    dispmon_require("mem", 49, 1);
    dispmon_require("io", 5, 2);
  });
  EXPECT_EQ(reasons(), (std::vector<std::string>{"unit cpu sent 0 of 3 required messages",
                                                 "unit mem tag 49 sent 0 of 1 required messages",
                                                 "unit io tag 5 sent 0 of 2 required messages"}));
  dispmon_from("top.a", "cpu", 5, "suppressed, still sent");
  dispmon_from("top.a", "cpu", 30, "shown");
  dispmon_from("top.a", "cpu", 2, "suppressed");
  dispmon_from("top.a", "mem", 48, "another tag");
  dispmon_from("top.a", "io", 5, "one");
  EXPECT_EQ(reasons(), (std::vector<std::string>{"unit mem tag 49 sent 0 of 1 required messages",
                                                 "unit io tag 5 sent 1 of 2 required messages"}));
  EXPECT_EQ(output_of([] { dispmon_require("cpu", 50, 1); }),
            "ERROR(dispmon_require): tag should be -1 (any) or between 0 and 49 (50) (time 0)\n");
  EXPECT_EQ(output_of([] { dispmon_require("cpu", -1, 0); }),
            "ERROR(dispmon_require): count should be 1 or more (0) (time 0)\n");
  // The two refused calls added nothing, so the count is still that of the three at the start.
  EXPECT_EQ(require_count(), 3u);
}

// The waiver comes from the start-up options and takes each tb warning whose text contains
// "known". The other two are counted, and with this option they are a reason to fail by
// themselves.
TEST(FailOnWarning, ACountedWarningFailsTheRunAWaivedOneDoesNot) {
  support::start_quietly({"mon_fail_on_warning", "mon_waive=tb:48:known"});
  EXPECT_EQ(reasons(), std::vector<std::string>{});
  dispmon_from("top.a", "tb", 48, "known issue");
  EXPECT_EQ(reasons(), std::vector<std::string>{});
  dispmon_from("top.a", "tb", 48, "new issue");
  dispmon_from("top.a", "tb", 48, "another");
  EXPECT_EQ(reasons(), std::vector<std::string>{"2 warnings"});
}

}  // namespace

namespace {

// The name is what gets shortened, so that the tag and the counts at the end can still be read.
// "unit " takes 5 characters, the dots 3 and the rest from " tag" on 38, which leaves 17 of the 63
// for the name.
TEST(Required, AReasonWithALongUnitNameKeepsItsEnd) {
  support::start_quietly();
  std::string name(80, 'u');
  output_of([&] { dispmon_require(name.c_str(), 49, 12); });
  std::vector<std::string> r = reasons();
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0], "unit " + std::string(17, 'u') + "... tag 49 sent 0 of 12 required messages");
  // The reason fills its buffer exactly, with the last byte left for the terminating null.
  // Changing the wording or the buffer size changes how much of the name is kept, and the 17 above
  // with it.
  EXPECT_EQ(r[0].size(), static_cast<size_t>(kVerdictReasonSize - 1));
}

}  // namespace
