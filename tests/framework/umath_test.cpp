/*
 * Exercises the UMath helpers with two kinds of check. Calls given a seed or a SeededRandom are
 * compared with fixed reference results, so a change in the generator, or in how many numbers a
 * helper draws and in what order, fails them. Unseeded calls have no fixed answer, so they run in
 * loops that check what must hold for every draw: range, sum, size or distinct elements. Bad
 * arguments are expected to give a reduced or empty result and an error in the log.
 */
#include "framework/umath.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"

namespace mw {
namespace {

TEST(UMath, WeightedSelectionWithSeedMatchesReference) {
  // Weights 1, 0, 3, 6 (sum 10); thresholds come from the reference generator.
  const std::vector<float> weights = {1, 0, 3, 6};
  // The running sums of the weights are 1, 1, 4 and 10, so a threshold between 1 and 4 selects
  // index 2 and one above 4 selects index 3. Index 1 adds nothing to the sum and cannot be
  // reached.
  struct Row {
    int seed;
    int index;
  };
  for (Row row : {Row{1, 2}, Row{2, 3}, Row{3, 2}, Row{4, 3}, Row{5, 2}, Row{7, 0}}) {
    // A new generator for each row ties the expected index to the start of that seed's sequence,
    // whatever the order of the rows.
    SeededRandom r(row.seed);
    EXPECT_EQ(UMath::WeigtedRandomSelection(weights, r), row.index) << "seed " << row.seed;
  }
}

TEST(UMath, WeightedSelectionNeverPicksAnInnerZeroWeight) {
  const std::vector<float> weights = {2, 0, 0, 1};
  std::map<int, int> seen;
  SeededRandom r(11);
  // The seeded and the unseeded overload add to the same tally: 6000 draws, with about 4000
  // expected for index 0 and 2000 for index 3.
  for (int i = 0; i < 3000; ++i) seen[UMath::WeigtedRandomSelection(weights, r)]++;
  for (int i = 0; i < 3000; ++i) seen[UMath::WeigtedRandomSelection(weights)]++;
  EXPECT_EQ(seen.count(1), 0u);
  EXPECT_EQ(seen.count(2), 0u);
  EXPECT_GT(seen[0], seen[3]);  // two thirds against one third
  EXPECT_GT(seen[3], 0);
}

TEST(UMath, WeightedSelectionEdgeCases) {
  EXPECT_EQ(UMath::WeigtedRandomSelection({}), -1);
  SeededRandom r(1);
  EXPECT_EQ(UMath::WeigtedRandomSelection({}, r), -1);
  // Threshold 0 (all weights zero) stops at the first index.
  EXPECT_EQ(UMath::WeigtedRandomSelection({0, 0, 0}, r), 0);
  // Index 1 needs a threshold above 0, because a threshold of 0 would stop at index 0 as in the
  // check before.
  EXPECT_EQ(UMath::WeigtedRandomSelection({0, 5}, r), 1);
}

TEST(UMath, Sums) {
  EXPECT_EQ(UMath::Sum(std::vector<int>{1, 2, 3, -4}), 2);
  EXPECT_FLOAT_EQ(UMath::Sum(std::vector<float>{0.5f, 0.25f}), 0.75f);
  EXPECT_EQ(UMath::Sum(std::vector<int>{}), 0);
  // The element-wise sum is as long as the shorter input: 1+10 and 2+20 are kept, the 3 has no
  // partner and is dropped.
  EXPECT_EQ(UMath::Sum(std::vector<int>{1, 2, 3}, std::vector<int>{10, 20}), (std::vector<int>{11, 22}));
  EXPECT_EQ(UMath::Sum(std::vector<int>{1}, std::vector<int>{}), std::vector<int>{});
}

TEST(UMath, ArrayBuilders) {
  EXPECT_EQ(UMath::ArrayOf(std::string("x"), 3), (std::vector<std::string>{"x", "x", "x"}));
  EXPECT_TRUE(UMath::ArrayOf(1, 0).empty());
  EXPECT_EQ(UMath::ArrayOfIndexes(4), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_TRUE(UMath::ArrayOfIndexes(0).empty());
  EXPECT_EQ(UMath::Merge<int>({{1, 2}, {}, {3}}), (std::vector<int>{1, 2, 3}));
  // The index list sets the order of the result and may name an element twice.
  EXPECT_EQ(UMath::Choose<char>({'a', 'b', 'c'}, {2, 0, 2}), (std::vector<char>{'c', 'a', 'c'}));
}

TEST(UMath, ChooseLogsAndSkipsAnIndexOutside) {
  LogCapture log;
  // Of the indexes 1, 2, -1 and 0 only 1 and 0 exist in a two-element array. The others are left
  // out without ending the call, so 6 and 5 remain.
  EXPECT_EQ(UMath::Choose<int>({5, 6}, {1, 2, -1, 0}), (std::vector<int>{6, 5}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "UMath.Choose"));
}

TEST(UMath, FillEmpty) {
  // Positions past the end of the first array are taken from the second even when the flag is
  // false: index 0 keeps 0.5, indexes 1 and 2 are copied.
  EXPECT_EQ(UMath::FillEmpty<float>({0.5f}, {0.25f, 0.25f, 0.25f}, false), (std::vector<float>{0.5f, 0.25f, 0.25f}));
  EXPECT_EQ(UMath::FillEmpty<float>({1, 2, 3}, {9}, true), (std::vector<float>{1, 2, 3}));
  // Plain values are never "empty", even 0.
  EXPECT_EQ(UMath::FillEmpty<float>({0, 0}, {7, 7}, true), (std::vector<float>{0, 0}));

  using Opt = std::optional<std::string>;
  std::vector<Opt> a = {Opt("a"), std::nullopt, std::nullopt};
  std::vector<Opt> b = {Opt("x"), Opt("y")};
  // The flag decides about empty entries inside the first array. With true, index 1 takes "y" from
  // the same position, while index 2 stays empty because the second array ends before it. With
  // false both stay empty.
  EXPECT_EQ(UMath::FillEmpty(a, b, true), (std::vector<Opt>{Opt("a"), Opt("y"), std::nullopt}));
  EXPECT_EQ(UMath::FillEmpty(a, b, false), (std::vector<Opt>{Opt("a"), std::nullopt, std::nullopt}));

  int x = 1, y = 2;
  // For pointers, null is the empty value, so only index 0 is replaced.
  std::vector<int*> pa = {nullptr, &x}, pb = {&y};
  EXPECT_EQ(UMath::FillEmpty(pa, pb, true), (std::vector<int*>{&y, &x}));
}

TEST(UMath, RandChooseWithSeedMatchesReference) {
  const std::vector<int> items = {10, 11, 12, 13, 14, 15, 16};
  struct Row {
    int seed;
    std::vector<int> expected;
  };
  for (const Row& row : {Row{0, {16, 11, 15}}, Row{12345, {14, 16, 13}}, Row{-99, {10, 13, 14}}}) {
    EXPECT_EQ(UMath::RandChoose(items, 3, row.seed), row.expected) << "seed " << row.seed;
    // Asking twice with one seed must give the same pick, so no generator state may carry over
    // between calls.
    EXPECT_EQ(UMath::RandChoose(items, 3, row.seed), UMath::RandChoose(items, 3, row.seed));
  }
}

TEST(UMath, RandChooseOfAllOrMoreKeepsTheStoredOrder) {
  const std::vector<int> items = {3, 1, 2};
  // With nothing to leave out there is no shuffling, even with a seed.
  EXPECT_EQ(UMath::RandChoose(items, 3, 5), items);
  EXPECT_EQ(UMath::RandChoose(items, 10), items);
  EXPECT_TRUE(UMath::RandChoose(items, 0, 5).empty());
}

TEST(UMath, RandChooseUnseededGivesDistinctElements) {
  const std::vector<int> items = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 20; ++i) {
    auto pick = UMath::RandChoose(items, 5);
    ASSERT_EQ(pick.size(), 5u);
    // Sorting puts equal values side by side, where adjacent_find sees them. As the items are all
    // different, an equal pair would mean one element was picked twice.
    std::sort(pick.begin(), pick.end());
    EXPECT_EQ(std::adjacent_find(pick.begin(), pick.end()), pick.end());
  }
}

TEST(UMath, RandChooseNegativeCountIsLogged) {
  LogCapture log;
  EXPECT_TRUE(UMath::RandChoose<int>({1, 2}, -1, 0).empty());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "negative count"));
}

TEST(UMath, RandomSplitToArray) {
  // A value smaller than maxSize is split into that many ones, not padded with zeros: 3 over 5
  // gives three parts.
  EXPECT_EQ(UMath::RandomSplitToArray(3, 5), (std::vector<int>{1, 1, 1}));
  EXPECT_TRUE(UMath::RandomSplitToArray(0, 5).empty());
  EXPECT_EQ(UMath::RandomSplitToArray(4, 0), (std::vector<int>{1, 1, 1, 1}));
  struct Row {
    int value, maxSize;
  };
  // From value equal to maxSize upwards there are exactly maxSize parts. A part may be 0, but the
  // sum must be kept.
  for (Row row : {Row{100, 4}, Row{5, 5}, Row{7, 3}, Row{1000, 10}, Row{1, 1}}) {
    for (int attempt = 0; attempt < 10; ++attempt) {
      auto parts = UMath::RandomSplitToArray(row.value, row.maxSize);
      ASSERT_EQ(static_cast<int>(parts.size()), row.maxSize);
      EXPECT_EQ(UMath::Sum(parts), row.value);
      for (int p : parts) EXPECT_GE(p, 0);
    }
  }
}

TEST(UMath, RandomFloat) {
  // First draws Next(0, 100000) of seeds 0, 7, 123456 are 92046, 4519, 52747.
  EXPECT_FLOAT_EQ(UMath::RandomFloat(2, 5, 0), 2 + 3 * 0.92046f);
  // The draw is divided by 100000 and scaled to the range: 4519 becomes 0.04519, giving 2 + 3 *
  // 0.04519 = 2.13557.
  EXPECT_FLOAT_EQ(UMath::RandomFloat(2, 5, 7), 2 + 3 * 0.04519f);
  EXPECT_FLOAT_EQ(UMath::RandomFloat(2, 5, 123456), 2 + 3 * 0.52747f);
  SeededRandom r(7);
  EXPECT_FLOAT_EQ(UMath::RandomFloat(0, 10, r), 0.4519f);
  for (int i = 0; i < 200; ++i) {
    float v = UMath::RandomFloat(-1, 1);
    EXPECT_GE(v, -1);
    EXPECT_LT(v, 1);
  }
}

TEST(UMath, LerpAndAverage) {
  EXPECT_FLOAT_EQ(UMath::UnboundedLerp(2, 4, 0.5f), 3);
  // Factors outside 0 to 1 extrapolate instead of being clamped: 2 + (4 - 2) * 2 = 6.
  EXPECT_FLOAT_EQ(UMath::UnboundedLerp(2, 4, 2), 6);
  EXPECT_FLOAT_EQ(UMath::UnboundedLerp(2, 4, -1), 0);
  EXPECT_EQ(UMath::AveragePos({{0, 0}, {2, 4}, {4, 2}}), Vec2(2, 2));
  EXPECT_EQ(UMath::AveragePos({}), Vec2(0, 0));
}

TEST(UMath, RemoveAndIntersection) {
  EXPECT_EQ(UMath::Remove<int>({1, 2, 3, 2, 4}, {2, 9}), (std::vector<int>{1, 3, 4}));
  // The first array supplies both order and repeats, so its two 3s survive although the second
  // array has one.
  EXPECT_EQ(UMath::Intersection<int>({3, 1, 3, 2}, {3, 2}), (std::vector<int>{3, 3, 2}));
  EXPECT_TRUE(UMath::Intersection<int>({1}, {}).empty());
}

}  // namespace
}  // namespace mw
