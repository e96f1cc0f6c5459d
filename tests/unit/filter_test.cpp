#include <gtest/gtest.h>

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

TEST(Filter, MissingDefaultEntryIsReportedAndSuppresses) {
  host::set_plusargs({"maxerror=1000", "maxwarning=1000"});
  support::call({});
  // The table is made (its record and its buckets), but memory runs out for
  // its entry of the default unit.
  {
    host::StderrCapture table_report;
    host::alloc::arm(3);
    support::output_of([] { init_unit_tbl(); });
    host::alloc::disarm();
  }
  ASSERT_NE(ms.unit_tbl, nullptr);
  int finishes = host::finish_requests();
  std::string out = support::output_of([] { EXPECT_EQ(mon_type_for("any", 0), MON_TYPE_NONE); });
  EXPECT_EQ(out, "ERROR(monitor):Unit hash not set up right!\n");
  EXPECT_EQ(host::finish_requests() - finishes, 1);
}

TEST(Filter, UnitRecordOutOfMemoryEndsTheProcess) {
  support::start_quietly();
  for (int nth : {1, 2}) {  // the record, then the copy of its name
    support::ChildResult r = support::run_in_child([nth] {
      host::alloc::arm(nth);
      UnitInfo_new("u");
    });
    EXPECT_EQ(r.exit_status, 1) << "allocation " << nth;
    EXPECT_EQ(r.out, "ERROR(monitor):No memory to allocate unit info") << "allocation " << nth;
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
