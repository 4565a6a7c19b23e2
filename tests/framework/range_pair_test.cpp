/*
 * Checks that a two-ended float range reads and writes "min|max" text and draws within its ends,
 * and that a pair hashes alike in either order yet compares by order. Parsing and writing meet in
 * a round trip, so they must agree on separator and number form. Each damaged text gets its own
 * log capture, so one row's warning cannot pass the next.
 */
#include <string>
#include <unordered_set>

#include <gtest/gtest.h>

#include "framework/pair.h"
#include "framework/range.h"
#include "framework/umath.h"
#include "platform/log.h"

namespace mw {
namespace {

TEST(Range, Parse) {
  struct Row {
    const char* text;
    float min, max;
  };
  // Empty text reads as 0 to 1, and parts after the second are dropped.
  for (Row row : {Row{"", 0, 1}, Row{"2|5", 2, 5}, Row{"0.5|1.5E+07", 0.5f, 1.5e7f}, Row{"-1|-0.25", -1, -0.25f},
                  Row{"1|2|3", 1, 2}, Row{" 3 | 4 ", 3, 4}}) {
    std::optional<Range> r = Range::Parse(row.text);
    ASSERT_TRUE(r) << row.text;
    EXPECT_EQ(*r, Range(row.min, row.max)) << row.text;
  }
}

TEST(Range, ParseRejectsDamagedText) {
  for (const char* bad : {"5", "a|b", "1|", "|2", "1,5|2"}) {
    LogCapture log;
    EXPECT_EQ(Range::Parse(bad), std::nullopt) << bad;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Range")) << bad;
  }
}

TEST(Range, TextFormRoundTrips) {
  EXPECT_EQ(Range(2, 5).ToData(), "2|5");
  EXPECT_EQ(Range(0.25f, 0.00001f).ToData(), "0.25|1E-05");
  for (Range r : {Range(0, 1), Range(-3.5f, 12345.67f), Range(1e-5f, 2e7f)}) EXPECT_EQ(Range::Parse(r.ToData()), r);
}

TEST(Range, GetRandom) {
  // First draw Next(0, 100000) of seed 7 is 4519.
  EXPECT_FLOAT_EQ(Range(0, 10).GetRandom(7), 0.4519f);
  EXPECT_EQ(Range(3, 9).GetRandom(42), UMath::RandomFloat(3, 9, 42));
  for (int i = 0; i < 100; ++i) {
    float v = Range(5, 6).GetRandom();
    EXPECT_GE(v, 5);
    EXPECT_LT(v, 6);
  }
}

TEST(Pair, HashIgnoresOrderEqualityDoesNot) {
  Pair<int> xy{3, 8}, yx{8, 3};
  EXPECT_EQ(std::hash<Pair<int>>{}(xy), std::hash<Pair<int>>{}(yx));
  EXPECT_FALSE(xy == yx);
  EXPECT_TRUE(xy == (Pair<int>{3, 8}));
  std::string sa = std::to_string(std::hash<int>{}(3)), sb = std::to_string(std::hash<int>{}(8));
  // The hashed text is both element hashes joined by one backslash: 3\8 where std::hash<int>
  // returns its argument.
  EXPECT_EQ(xy.Hash(), std::hash<std::string>{}(sa + "\\" + sb));

  std::unordered_set<Pair<std::string>> set;
  set.insert({"a", "b"});
  set.insert({"b", "a"});
  set.insert({"a", "b"});
  // The reversed pair counts separately despite its equal hash.
  EXPECT_EQ(set.size(), 2u);
}

}  // namespace
}  // namespace mw
