#include <gtest/gtest.h>

#include "core/enables.h"
#include "core/scopes.h"
#include "core/units.h"
#include "fake_services.h"
#include "support.h"

namespace {

using support::enables;
using support::enables_on;
using support::unit;

TEST(Filter, TagsMapToTheirMessageTypes) {
  struct Case {
    int tag;
    int type;
  } const cases[] = {
      {-1, MON_TYPE_DBG},     {0, MON_TYPE_PLAIN},   {1, MON_TYPE_DBG},   {19, MON_TYPE_DBG},
      {20, MON_TYPE_INFO},    {29, MON_TYPE_INFO},   {30, MON_TYPE_PLAIN}, {47, MON_TYPE_PLAIN},
      {48, MON_TYPE_WARNING}, {49, MON_TYPE_ERROR},  {50, MON_TYPE_NONE}, {1000, MON_TYPE_NONE},
  };
  for (const Case &c : cases) EXPECT_EQ(tag2mon_type(c.tag), c.type) << "tag " << c.tag;
}

TEST(Filter, UnconfiguredUnitFollowsTheDefaultEnables) {
  support::start_quietly();
  EXPECT_EQ(enables(&ms.default_unit), enables_on({{30, 49}}));
  for (int tag = 0; tag < kNumTags; ++tag) {
    int expected = tag >= 1 && tag <= 29 ? MON_TYPE_NONE : tag2mon_type(tag);
    EXPECT_EQ(mon_type_for("never_configured", tag), expected) << "tag " << tag;
  }
  // Tags outside 0 to 49 have no enable and show nothing.
  EXPECT_EQ(mon_type_for("never_configured", -1), MON_TYPE_NONE);
  EXPECT_EQ(mon_type_for("never_configured", 50), MON_TYPE_NONE);
  // "default" names the default unit itself.
  EXPECT_EQ(unit("default"), &ms.default_unit);
}

TEST(Filter, UnitsCopyTheDefaultWhenTheyAreCreated) {
  support::start_quietly();
  support::output_of([] {
    ch_dispmon("early", 48, 0);      // created from the initial default
    ch_dispmon("default", 10, 1);    // default: 1-9 off, 10-49 on
    ch_dispmon("late", 49, 0);       // created from the changed default
  });
  EXPECT_EQ(enables(unit("early")), enables_on({{30, 47}, {49, 49}}));
  EXPECT_EQ(enables(unit("late")), enables_on({{10, 48}}));
  EXPECT_EQ(mon_type_for("early", 10), MON_TYPE_NONE);
  EXPECT_EQ(mon_type_for("other", 10), MON_TYPE_DBG);
  // Names match exactly: "Early" is not "early".
  EXPECT_EQ(mon_type_for("Early", 48), MON_TYPE_WARNING);
  EXPECT_EQ(mon_type_for("early", 48), MON_TYPE_NONE);
}

TEST(Filter, UnitRecordOutOfMemoryEndsTheProcess) {
  support::start_quietly();
  // The record and the copy of its name are one allocation.
  support::ChildResult r = support::run_in_child([] {
    host::alloc::arm(1);
    UnitInfo_new("u");
  });
  EXPECT_EQ(r.exit_status, 1);
  EXPECT_EQ(r.out, "ERROR(monitor):No memory to allocate unit info");
}

// A host that keeps answers of the filter asks again once the generation
// moves: every change that can change an answer moves it, and a question or a
// lookup of a known unit does not.
TEST(Filter, TheHostHearsOfEveryChangeOfAnAnswer) {
  support::start_quietly();
  struct Case {
    const char *what;
    void (*step)();
    bool moves;
  } const cases[] = {
      {"a question", [] { mon_type_for("cpu", 5); }, false},
      {"a unit's first record", [] { unit_record("cpu"); }, true},
      {"a unit found again", [] { unit_record("cpu"); unit_find("cpu"); }, false},
      {"the unit configured", [] { unit_configure("cpu"); }, true},
      {"a change of one unit", [] { change_enables("cpu", 5, 1); }, true},
      {"a change of all units", [] { change_enables("all", 3, 0); }, true},
      {"a change refused", [] { change_enables("cpu", 50, 1); }, false},
      {"a scope rule", [] { change_enables_in_scope("top.*", "cpu", 7, 0); }, true},
      {"the rules forgotten", [] { scope_rules_reset(); }, true},
  };
  for (const Case &c : cases) {
    int l_before = fake_services::filter_changes();
    support::output_of(c.step);
    EXPECT_EQ(fake_services::filter_changes() != l_before, c.moves) << c.what;
  }
}

TEST(Filter, EnabledAnswersAsTheFilterDecides) {
  // The first question builds the unit table, start-up notices included.
  host::set_plusargs({"maxerror=1000", "maxwarning=1000", "mon+cpu=5=1"});
  std::string out = support::output_of([] { EXPECT_EQ(cDispmonEnabled("cpu", 5), 1); });
  EXPECT_NE(out.find("Scanned Monitors specification: cpu=5=1"), std::string::npos) << out;
  ASSERT_NE(ms.unit_tbl, nullptr);
  struct Case {
    const char *unit;
    int tag;
    int enabled;
  } const cases[] = {
      {"cpu", 4, 0},   {"cpu", 5, 1},   {"cpu", 49, 1},  {"other", 5, 0}, {"other", 0, 1},
      {"other", 30, 1}, {"other", 48, 1}, {"cpu", -1, 0},  {"cpu", 50, 0}, {nullptr, 0, 0},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(cDispmonEnabled(c.unit, c.tag), c.enabled)
        << (c.unit ? c.unit : "(null)") << " tag " << c.tag;
  }
  // It follows changes at once, and asking prints and counts nothing.
  out = support::output_of([] {
    ch_dispmon("all", 20, 1);
    ch_dispmon("other", 48, 0);
  });
  EXPECT_EQ(cDispmonEnabled("other", 48), 0);
  EXPECT_EQ(cDispmonEnabled("fresh", 25), 1);
  EXPECT_EQ(support::output_of([] { cDispmonEnabled("cpu", 49); }), "");
  EXPECT_EQ(ms.global_errors, 0);
}

}  // namespace
