/*
 * Pins the exact number sequence a seed produces, so that any change to the generator's arithmetic
 * shows as a differing draw. Raw draws and ranged draws are compared with fixed tables, while the
 * later tests compare two generators of equal seed to see whether a call consumed a draw. Order
 * matters throughout: a generator carries its state from one draw to the next, so one extra or
 * missing draw shifts all that follow.
 */
#include "framework/seeded_random.h"

#include <climits>
#include <vector>

#include <gtest/gtest.h>

#include "platform/log.h"

namespace mw {
namespace {

// Expected draws come from a separate reimplementation of the generator.
struct RawRow {
  int seed;
  std::vector<int> draws;
};
void PrintTo(const RawRow& r, std::ostream* os) { *os << "seed " << r.seed; }

class SeededRandomRaw : public ::testing::TestWithParam<RawRow> {};

TEST_P(SeededRandomRaw, FirstDrawsMatchReference) {
  SeededRandom r(GetParam().seed);
  for (size_t i = 0; i < GetParam().draws.size(); ++i) EXPECT_EQ(r.Next(), GetParam().draws[i]) << "draw " << i;
}

// Seeds -7 and 7 share a sequence because the sign is dropped. Seeds 0 and INT_MAX differ here in
// the third draw only, by 16.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SeededRandomRaw,
    ::testing::Values(
        RawRow{0, {1976681210, 551155468, 2145952487, 324791282, 261666074, 1334032169}},
        RawRow{-7, {97063326, 1966305870, 1456410207, 1846054984, 1333457048, 1754351553}},
        RawRow{7, {97063326, 1966305870, 1456410207, 1846054984, 1333457048, 1754351553}},
        RawRow{42, {1436392141, 452123292, 156182454, 862438906, 249960977, 1708464826}},
        // |INT_MIN| does not fit: that seed is read as INT_MAX, whose table arithmetic wraps.
        RawRow{INT_MIN, {1976681210, 551155468, 2145952471, 324791282, 261666074, 1334032169}},
        RawRow{INT_MAX, {1976681210, 551155468, 2145952471, 324791282, 261666074, 1334032169}},
        RawRow{161803398, {1642498050, 1133811092, 893560685, 904300578, 297125879, 1702316819}},
        RawRow{161803399, {453631075, 1029192057, 795054645, 1121623964, 1984155766, 1148795689}}));

struct RangeRow {
  int seed, min, max;
  std::vector<int> draws;
};
void PrintTo(const RangeRow& r, std::ostream* os) { *os << "seed " << r.seed << " from " << r.min << " to " << r.max; }

class SeededRandomRange : public ::testing::TestWithParam<RangeRow> {};

TEST_P(SeededRandomRange, NextMatchesReference) {
  const RangeRow& row = GetParam();
  SeededRandom r(row.seed);
  for (size_t i = 0; i < row.draws.size(); ++i) EXPECT_EQ(r.Next(row.min, row.max), row.draws[i]) << "draw " << i;
}

// A ranged draw scales the raw one: seed 0 starts with 1976681210, which is 0.9204 of 2147483647,
// so 0 to 100 gives 92.
INSTANTIATE_TEST_SUITE_P(
    Seeds, SeededRandomRange,
    ::testing::Values(RangeRow{0, 0, 100, {92, 25, 99, 15, 12, 62, 78, 69, 81, 76}},
                      RangeRow{-7, 0, 100, {4, 91, 67, 85, 62, 81, 57, 7, 98, 91}},
                      RangeRow{INT_MIN, 0, 100, {92, 25, 99, 15, 12, 62, 78, 69, 81, 76}},
                      RangeRow{5, -10000, 10000, {-6952, -9739, 5398, 3144, -9005}},
                      // The whole 32-bit range: the width does not fit a signed int.
                      RangeRow{1, INT_MIN, INT_MAX, {-571855178, -1254410782, 1947409246, -1063254312}}));

// The generators advance in step, which also proves that one sample costs exactly one draw.
TEST(SeededRandom, SampleIsRawDrawOverBig) {
  SeededRandom a(42), b(42);
  for (int i = 0; i < 5; ++i) EXPECT_DOUBLE_EQ(a.Sample(), b.Next() / 2147483647.0);
}

TEST(SeededRandom, NarrowRangesGiveMinWithoutUsingADraw) {
  struct Row {
    int min, max;
  };
  for (Row row : {Row{5, 5}, Row{5, 6}, Row{INT_MIN, INT_MIN + 1}, Row{INT_MAX, INT_MAX}}) {
    // The second generator never makes the ranged call, so equal next draws mean that call left
    // the state alone.
    SeededRandom r(9), fresh(9);
    EXPECT_EQ(r.Next(row.min, row.max), row.min);
    EXPECT_EQ(r.Next(), fresh.Next()) << "a draw was used for [" << row.min << ", " << row.max << ")";
  }
}

TEST(SeededRandom, MaxBelowMinIsLoggedAndGivesMin) {
  LogCapture log;
  SeededRandom r(3), fresh(3);
  EXPECT_EQ(r.Next(10, 4), 10);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "SeededRandom.Next"));
  // The refused range must not advance the sequence either.
  EXPECT_EQ(r.Next(), fresh.Next());
}

TEST(SeededRandom, DrawsStayInsideTheirBounds) {
  struct Row {
    int min, max;
  };
  int seed = 0;
  for (Row row : {Row{0, 2}, Row{-3, 3}, Row{0, 100000}, Row{INT_MIN, INT_MAX}, Row{-10000, 10000}}) {
    SeededRandom r(++seed);
    bool sawMin = false;
    for (int i = 0; i < 20000; ++i) {
      int v = r.Next(row.min, row.max);
      ASSERT_GE(v, row.min);
      ASSERT_LT(v, row.max);
      sawMin |= v == row.min;
    }
    // Only widths 2 and 6 are sure enough to hit their minimum in 20000 draws; a width of 100000
    // would usually miss it. The subtraction is done in long long because INT_MAX - INT_MIN
    // overflows an int.
    if (row.max - static_cast<long long>(row.min) <= 6) {
      EXPECT_TRUE(sawMin);
    }
  }
  SeededRandom r(77);
  for (int i = 0; i < 20000; ++i) {
    double s = r.Sample();
    ASSERT_GE(s, 0.0);
    ASSERT_LT(s, 1.0);
  }
}

TEST(SeededRandom, UnseededGeneratorsOfOneMillisecondAgree) {
  // Retry until the clock seed did not change while the generators were made.
  for (int attempt = 0; attempt < 100; ++attempt) {
    int before = SeededRandom::ClockSeed();
    SeededRandom a, b;
    int after = SeededRandom::ClockSeed();
    // A tick in between could give the two generators different seeds, so this attempt proves
    // nothing and is dropped.
    if (before != after) continue;
    SeededRandom reference(before);
    for (int i = 0; i < 5; ++i) {
      int expected = reference.Next();
      EXPECT_EQ(a.Next(), expected);
      EXPECT_EQ(b.Next(), expected);
    }
    // One attempt inside a single millisecond is enough; leaving the loop any other way is a
    // failure.
    return;
  }
  FAIL() << "the millisecond clock never stood still long enough";
}

}  // namespace
}  // namespace mw
