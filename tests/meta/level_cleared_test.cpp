/*
 * Checks how a reward table is read from text and written back. Fields are separated by "#", and
 * the parts of a list or range by "|". Reading has three outcomes: a table, no table because the
 * text is absent or too short, or no table with the error flag set because a field is missing or
 * unreadable.
 */
#include "meta/level_cleared.h"

#include <gtest/gtest.h>


namespace mw {
namespace {

// The prize wheel's table. (The panel's timed sequence is tested on the shipped panel in
// tests/app/level_cleared_view_test.cpp.)

TEST(RewardRandomizationTest, ReadsFieldsOneToSevenAndNineToFourteen) {
  const std::string text = "0.5|0.3|0.2#10#2#1#3#1.5#2#0#5|20#1|3#1|1#1|2#1|1#1|2#0|0";
  // Starts as true, so the check below proves that a successful read clears it.
  bool error = true;
  const std::optional<RewardRandomization> r = RewardRandomization::Deserialize(text, &error);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(error);
  EXPECT_EQ(r->rewardDrawCountProp, (std::vector<float>{0.5f, 0.3f, 0.2f}));
  EXPECT_EQ(r->gemFreq, 10);
  EXPECT_EQ(r->keyFreq, 2);
  EXPECT_EQ(r->removeExtraFreq, 1);
  EXPECT_EQ(r->revealOneFreq, 3);
  EXPECT_EQ(r->revealOneKWFreq, 1.5f);
  EXPECT_EQ(r->reveal50Freq, 2);
  EXPECT_EQ(r->gemRange, Range(5, 20));
  EXPECT_EQ(r->keyRange, Range(1, 3));
  EXPECT_EQ(r->reveal50Range, Range(1, 2));
  // Writing must restore the text exactly, including fields not checked one by one above.
  EXPECT_EQ(r->ToData(), text);
  EXPECT_EQ(RewardRandomization::Deserialize(r->ToData()), r);
}

TEST(RewardRandomizationTest, ShortOrBrokenTextsGiveNoTable) {
  struct Case {
    std::optional<std::string> text;
    bool error;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false},
      {"", false},
      {"1#1#1#1#1#1#1#", false},       // 14 characters or fewer: no table, no error
      {"1#1#1#1#1#1#1#0", true},       // 15 characters, but the fields are missing
      {"1#1#1#1#1#1#1#0#1|2#1|2#1|2", true},  // too few fields
      {"1|x#10#2#1#3#1#2#0#5|20#1|3#1|1#1|2#1|1#1|2#0|0", true},
      {"1#ten#2#1#3#1#2#0#5|20#1|3#1|1#1|2#1|1#1|2#0|0", true},
      {"1#10#2#1#3#1#2#0#5#1|3#1|1#1|2#1|1#1|2#0|0", true},  // a range without "|"
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so a call that left the flag alone would fail.
    bool error = !c.error;
    std::optional<std::string_view> view;
    // An absent text stays an empty optional, distinct from a present but empty string.
    if (c.text) view = *c.text;
    const auto r = RewardRandomization::Deserialize(view, &error);
    EXPECT_FALSE(r.has_value()) << c.text.value_or("<null>");
    EXPECT_EQ(error, c.error) << c.text.value_or("<null>");
  }
}

TEST(RewardRandomizationTest, DefaultDrawsOneReward) {
  EXPECT_EQ(RewardRandomization{}.rewardDrawCountProp, std::vector<float>{1});
}

}  // namespace
}  // namespace mw
