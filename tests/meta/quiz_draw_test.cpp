// The daily quiz's draw over many days: how long a puzzle stays away, that a day's five depend
// only on the date (not on which days were asked before), and that the draw never changes.
#include "meta/quiz_draw.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "framework/uutil.h"
#include "meta/quiz_content.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

DateTime Day(int year, int month, int day) { return DateTime{year, month, day, 0, 0, 0, 0}; }

// The shortest number of days between two showings of one puzzle over `days` days from `start`,
// and whether a day ever showed one puzzle twice.
struct Returns {
  int64_t shortest = INT64_MAX;
  bool twiceInADay = false;
};

Returns Simulate(size_t pool, const DateTime& start, int days) {
  std::map<int, int64_t> last;
  Returns r;
  const int64_t first = QuizDraw::DayNumber(start);
  for (int64_t d = first; d < first + days; ++d) {
    std::set<int> today;
    for (int index : QuizDraw::Day(pool, QuizDraw::DateOf(d))) {
      EXPECT_GE(index, 0);
      EXPECT_LT(index, static_cast<int>(pool));
      if (!today.insert(index).second) r.twiceInADay = true;
      auto it = last.find(index);
      if (it != last.end() && it->second != d) r.shortest = std::min(r.shortest, d - it->second);
      last[index] = d;
    }
  }
  return r;
}

class QuizDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { QuizDraw::ForgetFollowedDays(); }
  void TearDown() override { QuizDraw::ForgetFollowedDays(); }
};

TEST_F(QuizDrawTest, DayNumbersAndDatesAgree) {
  EXPECT_EQ(QuizDraw::DayNumber(QuizDraw::kFirstDay), 0);
  EXPECT_EQ(QuizDraw::DayNumber(DateTime{2025, 1, 1, 23, 59, 59, 999}), 0);
  EXPECT_EQ(QuizDraw::DayNumber(Day(2025, 3, 1)), 59);
  EXPECT_EQ(QuizDraw::DayNumber(Day(2024, 12, 31)), -1);
  for (int64_t d : {int64_t{-400}, int64_t{0}, int64_t{59}, int64_t{425}, int64_t{1520}, int64_t{10000}})
    EXPECT_EQ(QuizDraw::DayNumber(QuizDraw::DateOf(d)), d) << d;
  EXPECT_EQ(QuizDraw::DateOf(1154), Day(2028, 2, 29));
}

TEST_F(QuizDrawTest, TheWindowIsWhatThePoolAllows) {
  struct Row {
    size_t pool;
    int window;
  };
  for (const Row& r :
       {Row{0, 0}, Row{4, 0}, Row{180, 33}, Row{1000, 180}, Row{1010, 182}, Row{2000, 360}, Row{5000, 365}})
    EXPECT_EQ(QuizDraw::WindowDays(r.pool), r.window) << r.pool;
}

// A year of daily draws over pools of several sizes: no day shows a puzzle twice, and no puzzle
// comes back before its window has passed.
TEST_F(QuizDrawTest, AYearOfDrawsKeepsEveryPuzzleAwayForTheWindow) {
  for (size_t pool : {size_t{180}, size_t{1000}, size_t{1234}}) {
    QuizDraw::ForgetFollowedDays();
    const Returns r = Simulate(pool, Day(2026, 7, 1), 365);
    EXPECT_FALSE(r.twiceInADay) << pool;
    EXPECT_GT(r.shortest, QuizDraw::WindowDays(pool)) << pool;
    EXPECT_LT(r.shortest, 365) << pool << ": a puzzle must come back once the window has passed";
  }
}

TEST_F(QuizDrawTest, ADaysPuzzlesDependOnlyOnTheDate) {
  const size_t pool = 1000;
  const DateTime day = Day(2027, 3, 14);
  const auto direct = QuizDraw::Day(pool, day);
  // Asked after the day after it, after a different pool, and after a fresh start.
  QuizDraw::ForgetFollowedDays();
  QuizDraw::Day(pool, Day(2027, 3, 15));
  EXPECT_EQ(QuizDraw::Day(pool, day), direct);
  QuizDraw::Day(40, day);
  EXPECT_EQ(QuizDraw::Day(pool, day), direct);
  QuizDraw::ForgetFollowedDays();
  for (int64_t d = QuizDraw::DayNumber(day) - 10; d <= QuizDraw::DayNumber(day); ++d)
    QuizDraw::Day(pool, QuizDraw::DateOf(d));
  EXPECT_EQ(QuizDraw::Day(pool, day), direct);
}

// The draw is part of what every player shares: pinned, so a change to it shows here.
TEST_F(QuizDrawTest, TheDrawIsTheSameOnEveryRun) {
  struct Row {
    DateTime day;
    std::array<int, QuizDraw::kPerDay> picks;
  };
  const std::vector<Row> rows = {
      {Day(2025, 1, 1), {281, 727, 174, 620, 67}},
      {Day(2026, 6, 30), {837, 237, 438, 593, 799}},
      {Day(2027, 1, 5), {934, 322, 915, 104, 696}},
  };
  for (const Row& r : rows) EXPECT_EQ(QuizDraw::Day(1000, r.day), r.picks) << r.day.ToString();
}

TEST_F(QuizDrawTest, TheFirstDrawOfADayIsTheSeededOneAndOldDaysKeepIt) {
  const size_t pool = 1000;
  // Nothing is shown before the first day: its first puzzle is the plain seeded draw.
  EXPECT_EQ(QuizDraw::Index(pool, QuizDraw::kFirstDay, 0),
            QuizDraw::PlainIndex(pool, UUtil::DateToRandomInt(QuizDraw::kFirstDay)));
  // Days before the first day (a clock set back) draw plainly, place by place.
  const DateTime before = Day(2023, 6, 1);
  for (int slot = 0; slot < QuizDraw::kPerDay; ++slot)
    EXPECT_EQ(QuizDraw::Index(pool, before, slot), QuizDraw::PlainIndex(pool, UUtil::DateToRandomInt(before) + slot));
  // So do days past the followed span (a clock set decades ahead).
  const DateTime far = QuizDraw::DateOf(QuizDraw::kLastFollowedDay + 1);
  EXPECT_EQ(QuizDraw::Index(pool, far, 2), QuizDraw::PlainIndex(pool, UUtil::DateToRandomInt(far) + 2));
}

TEST_F(QuizDrawTest, TinyPoolsStillEndAndStayInRange) {
  for (size_t pool : {size_t{1}, size_t{3}, size_t{5}, size_t{7}}) {
    QuizDraw::ForgetFollowedDays();
    const Returns r = Simulate(pool, Day(2025, 2, 1), 30);
    EXPECT_EQ(r.twiceInADay, pool < QuizDraw::kPerDay) << pool;
  }
  EXPECT_EQ(QuizDraw::Index(0, Day(2026, 1, 1), 0), 0);
}

// The shipped pool over a simulated year from today's first quiz day on: no puzzle twice within
// 180 days, and the same puzzles on a second run from a fresh start.
class ShippedQuizYearTest : public FreshProcessTest {};

TEST_F(ShippedQuizYearTest, AYearOfTheShippedPoolShowsNoPuzzleTwiceWithinHalfAYear) {
  const size_t pool = QuizContent::Builtin().size();
  ASSERT_GE(pool, 1000u);
  for (const DateTime& start : {QuizDraw::kFirstDay, Day(2027, 1, 5)}) {
    QuizDraw::ForgetFollowedDays();
    std::vector<std::array<int, QuizDraw::kPerDay>> first;
    const int64_t from = QuizDraw::DayNumber(start);
    for (int64_t d = from; d < from + 365; ++d) first.push_back(QuizDraw::Day(pool, QuizDraw::DateOf(d)));
    const Returns r = Simulate(pool, start, 365);
    EXPECT_FALSE(r.twiceInADay) << start.ToString();
    EXPECT_GT(r.shortest, 180) << start.ToString();
    QuizDraw::ForgetFollowedDays();
    for (int64_t d = from; d < from + 365; ++d)
      ASSERT_EQ(QuizDraw::Day(pool, QuizDraw::DateOf(d)), first[static_cast<size_t>(d - from)]) << d;
  }
  QuizDraw::ForgetFollowedDays();
}

}  // namespace
}  // namespace mw
