// The revision a run names in its results: kept whole up to 255 bytes, cut
// before a character that would not fit whole, none when empty.
#include <gtest/gtest.h>

#include <string>

#include "core/revision.h"

namespace {

TEST(Revision, KeptWholeOrCutAtTheEndOfACharacter) {
  const std::string e_acute = "\xc3\xa9", euro = "\xe2\x82\xac";
  struct Case {
    std::string given, kept;
  };
  const Case cases[] = {
      {"4f2a9c1", "4f2a9c1"},
      {std::string(255, 'a'), std::string(255, 'a')},
      {std::string(256, 'a'), std::string(255, 'a')},
      {std::string(253, 'a') + e_acute, std::string(253, 'a') + e_acute},
      {std::string(254, 'a') + e_acute, std::string(254, 'a')},
      {std::string(253, 'a') + euro, std::string(253, 'a')},
      {std::string(252, 'a') + euro + "b", std::string(252, 'a') + euro},
  };
  for (const Case &c : cases) {
    set_run_revision(c.given.c_str());
    ASSERT_NE(run_revision(), nullptr);
    EXPECT_EQ(run_revision(), c.kept) << c.given.size() << " bytes";
  }
}

TEST(Revision, EmptyOrMissingIsNone) {
  set_run_revision("r1");
  set_run_revision("");
  EXPECT_EQ(run_revision(), nullptr);
  set_run_revision("r1");
  set_run_revision(nullptr);
  EXPECT_EQ(run_revision(), nullptr);
}

}  // namespace
