// The run of days and the quiz's statistics: the streak's steps (a missed day, a clock set
// back), the stored history with damaged parts, the reveal chart's window, the shared text,
// and the whole day played in the quiz panel.
#include <gtest/gtest.h>

#include "economy/prefs.h"
#include "meta/daily_record.h"
#include "quiz_fixture.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

using Streak = DailyRecord::Streak;
using DayResult = DailyRecord::DayResult;

TEST(DailyRecordTest, StreakSteps) {
  struct Case {
    const char* what;
    Streak before;
    int today;
    Streak after;
  };
  const Case cases[] = {
      {"the first finished day", {0, 0, 0}, 100, {1, 1, 100}},
      {"the next day extends the run", {2, 2, 100}, 101, {3, 3, 101}},
      {"the same day again counts once", {3, 3, 101}, 101, {3, 3, 101}},
      {"a missed day starts over, the longest stays", {3, 3, 101}, 103, {1, 3, 103}},
      {"a clock set back a day changes nothing", {3, 3, 101}, 100, {3, 3, 101}},
      {"a clock set back far changes nothing", {3, 5, 101}, 20, {3, 5, 101}},
      {"a new run passing the old longest", {5, 5, 110}, 111, {6, 6, 111}},
  };
  for (const Case& c : cases) EXPECT_EQ(DailyRecord::Step(c.before, c.today), c.after) << c.what;
}

TEST(DailyRecordTest, ShownStreakDropsOnceADayIsMissed) {
  const Streak s{4, 6, 100};
  EXPECT_EQ(DailyRecord::Shown(s, 100), 4);  // finished today
  EXPECT_EQ(DailyRecord::Shown(s, 101), 4);  // today still to play
  EXPECT_EQ(DailyRecord::Shown(s, 102), 0);  // yesterday missed
  EXPECT_EQ(DailyRecord::Shown(s, 99), 4);   // a clock set back
  EXPECT_EQ(DailyRecord::Shown({}, 100), 0);
}

TEST(DailyRecordTest, HistoryDropsDamagedEntriesOneByOne) {
  struct Case {
    const char* text;
    std::vector<DayResult> days;
  };
  const std::vector<Case> cases = {
      {"", {}},
      {"100:0,1;101:2", {{100, {0, 1}}, {101, {2}}}},
      {"101:2;100:0,1", {{100, {0, 1}}, {101, {2}}}},       // kept in day order
      {"100:0,x;101:2", {{101, {2}}}},                      // a bad count
      {"100:0,1;garbage;101:", {{100, {0, 1}}, {101, {}}}},  // no colon
      {"-5:1;0:1;100:1", {{100, {1}}}},                     // no such day
      {"100:0,0,0,0,0,0;101:1", {{101, {1}}}},             // more puzzles than a day has
      {"100:-1;101:1", {{101, {1}}}},
      {"100:1;100:2", {{100, {1}}}},                        // one entry a day
  };
  for (const Case& c : cases) EXPECT_EQ(DailyRecord::ParseHistory(c.text), c.days) << c.text;
  const std::vector<DayResult> days = {{100, {0, 1}}, {101, {}}, {102, {3}}};
  EXPECT_EQ(DailyRecord::ParseHistory(DailyRecord::FormatHistory(days)), days);
}

TEST(DailyRecordTest, ChartCountsPuzzlesPerRevealsOverThirtyDays) {
  const std::vector<DayResult> days = {
      {70, {0, 0, 0, 0, 0}},   // 30 days before day 100: outside
      {71, {0, 1, 2, 3, 4}},   // the first day inside
      {100, {0, 0, 1, 7, 5}},  // today; 7 and 5 both in "4 or more"
      {101, {0}},              // after today (a clock set back): outside
  };
  const std::array<int, 5> want{3, 2, 1, 1, 3};
  EXPECT_EQ(DailyRecord::Distribution(days, 100), want);
}

TEST(DailyRecordTest, ShareTextHasSquaresAndStreakAndNoWords) {
  const std::string text = DailyRecord::BuildShareText(60, {0, 1, 0, 3}, 3);
  const std::string g = DailyRecord::kCleanSquare, y = DailyRecord::kRevealSquare, w = DailyRecord::kSkippedSquare;
  EXPECT_EQ(text, "Mindweave #60\n" + g + y + g + y + w + "\n" + DailyRecord::kFlame + " 3 days");
  EXPECT_NE(DailyRecord::BuildShareText(1, {}, 1).find(" 1 day"), std::string::npos);
  EXPECT_EQ(DailyRecord::BuildShareText(1, {}, 1).find(" 1 days"), std::string::npos);
}

TEST(DailyRecordTest, DayNumbersFollowTheCalendar) {
  const int a = DailyRecord::DayOf({2025, 2, 28, 23, 59, 59, 0});
  EXPECT_EQ(DailyRecord::DayOf({2025, 3, 1, 0, 0, 0, 0}), a + 1);
  EXPECT_EQ(DailyRecord::DayOf({2025, 3, 1, 18, 30, 0, 0}), a + 1);
  EXPECT_EQ(DailyRecord::DayOf({2024, 12, 31, 12, 0, 0, 0}) + 1, DailyRecord::DayOf({2025, 1, 1, 0, 0, 0, 0}));
  EXPECT_EQ(DailyRecord::ShareNumber(DailyRecord::DayOf({2025, 1, 1, 0, 0, 0, 0})), 1);
  EXPECT_EQ(DailyRecord::ShareNumber(a + 1), 60);  // 2025-03-01
}

// The stored record, on a memory data folder and a clock set by hand.
class DailyRecordStoreTest : public FreshProcessTest {
 protected:
  void SetUp() override {
    FreshProcessTest::SetUp();
    store = InstallMemoryStorage();
    SetDay(1);
  }
  void TearDown() override {
    WallClock::Get().SetReal();
    FreshProcessTest::TearDown();
  }
  void SetDay(int march) { WallClock::Get().SetManual(WallClock::FromLocal({2025, 3, march, 10, 0, 0})); }
  // A whole day played: five puzzles, with the reveals given per puzzle.
  void PlayDay(std::vector<int> reveals) {
    for (size_t i = 0; i < reveals.size(); ++i) {
      const std::string answer = "Word" + std::to_string(i);
      for (int r = 0; r < reveals[i]; ++r) DailyRecord::Revealed(answer);
      DailyRecord::PuzzleSolved(answer, static_cast<int>(i) + 1);
    }
  }
  MemoryStorage* store = nullptr;
};

TEST_F(DailyRecordStoreTest, DaysInARowAMissedDayAndAClockSetBack) {
  for (int d = 1; d <= 3; ++d) {
    SetDay(d);
    PlayDay({0, 0, 0, 0, 0});
  }
  EXPECT_EQ(DailyRecord::currentStreak(), 3);
  EXPECT_EQ(DailyRecord::streak().longest, 3);
  SetDay(2);  // the clock set back: a day played again changes neither
  PlayDay({0, 0, 0, 0, 0});
  EXPECT_EQ(DailyRecord::currentStreak(), 3);
  EXPECT_EQ(DailyRecord::streak().longest, 3);
  EXPECT_EQ(DailyRecord::daysFinished(), 3);
  EXPECT_EQ(DailyRecord::daysPlayed(), 3);
  SetDay(5);  // the 4th missed
  EXPECT_EQ(DailyRecord::currentStreak(), 0);
  PlayDay({0, 0, 0, 0});
  EXPECT_EQ(DailyRecord::currentStreak(), 0) << "four puzzles do not finish a day";
  PlayDay({0, 0, 0, 0, 0});
  EXPECT_EQ(DailyRecord::currentStreak(), 1);
  EXPECT_EQ(DailyRecord::streak().longest, 3);
  EXPECT_EQ(DailyRecord::daysPlayed(), 4);
  EXPECT_EQ(DailyRecord::daysFinished(), 4);
}

TEST_F(DailyRecordStoreTest, RevealsCountPerPuzzleAndDay) {
  PlayDay({0, 1, 0, 2});
  EXPECT_EQ(DailyRecord::TodayReveals(), (std::vector<int>{0, 1, 0, 2}));
  EXPECT_EQ(DailyRecord::cleanSolves(), 2);
  // Reveals on one puzzle are not carried to another one, nor to the next day.
  DailyRecord::Revealed("Other");
  DailyRecord::PuzzleSolved("Word4", 5);
  EXPECT_EQ(DailyRecord::TodayReveals(), (std::vector<int>{0, 1, 0, 2, 0}));
  DailyRecord::Revealed("Next");
  SetDay(2);
  DailyRecord::PuzzleSolved("Next", 1);
  EXPECT_EQ(DailyRecord::TodayReveals(), (std::vector<int>{0}));
  const std::string g = DailyRecord::kCleanSquare, y = DailyRecord::kRevealSquare, w = DailyRecord::kSkippedSquare;
  SetDay(1);
  EXPECT_NE(DailyRecord::ShareText().find(g + y + g + y + g), std::string::npos) << DailyRecord::ShareText();
}

TEST_F(DailyRecordStoreTest, ADamagedValueReadsZeroForItselfAlone) {
  for (int d = 1; d <= 3; ++d) {
    SetDay(d);
    PlayDay({0, 1, 0, 0, 0});
  }
  std::string text = StoredText(*store, "prefs.csv");
  auto damage = [&](const std::string& key, const std::string& value) {
    const size_t at = text.find(key + ",");
    ASSERT_NE(at, std::string::npos) << key;
    const size_t end = text.find('\n', at);
    text.replace(at, end - at, key + value);
  };
  damage(DailyRecord::kStreakKey, ",int,3x");
  damage(DailyRecord::kPlayedKey, ",int,-4");
  damage(DailyRecord::kHistoryKey, ",string," + std::to_string(DailyRecord::Today() - 1) + ":0,1,0,0,0;zz:1;" +
                                       std::to_string(DailyRecord::Today()) + ":0,1,q");
  store->files["prefs.csv"] = text;
  Prefs::Unload();
  EXPECT_EQ(DailyRecord::currentStreak(), 0);
  EXPECT_EQ(DailyRecord::daysPlayed(), 0);
  EXPECT_EQ(DailyRecord::streak().longest, 3);
  EXPECT_EQ(DailyRecord::daysFinished(), 3);
  EXPECT_EQ(DailyRecord::cleanSolves(), 12);
  ASSERT_EQ(DailyRecord::history().size(), 1u);
  EXPECT_EQ(DailyRecord::history()[0].reveals, (std::vector<int>{0, 1, 0, 0, 0}));
  EXPECT_TRUE(DailyRecord::TodayReveals().empty());
  // The next finished day starts a new run; the longest stays.
  SetDay(4);
  PlayDay({0, 0, 0, 0, 0});
  EXPECT_EQ(DailyRecord::currentStreak(), 1);
  EXPECT_EQ(DailyRecord::streak().longest, 3);
}

// The quiz panel itself: the day's finish carries the streak in the same save.
class QuizStreakTest : public QuizFixture {};

TEST_F(QuizStreakTest, TheFifthPuzzleStepsTheStreakInTheSameSave) {
  Open();
  ShowQuiz();
  ItemManager::SetRevealOne(3, true);
  store->keepJournal = true;
  for (int i = 0; i < QuizManager::ticksInQuiz; ++i) {
    if (i == 1) {
      qm()->RevealLetter();
      Run(0.8);
    }
    SolveShown();
    if (i + 1 < QuizManager::ticksInQuiz) {
      Tap(quiz::kContinue);
      Run(1.5);
    }
  }
  // Whatever write a crash stops after, the day's finish and its streak are there together or not at all.
  int finishes = 0;
  const std::string streak = std::string(DailyRecord::kStreakKey) + ",int,1\n";
  for (const auto& [path, text] : store->journal) {
    if (path.find("prefs.csv") == std::string::npos) continue;
    const bool finished = text.find("quiz_progress,int,5\n") != std::string::npos;
    finishes += finished;
    EXPECT_EQ(finished, text.find(streak) != std::string::npos) << text;
  }
  EXPECT_GT(finishes, 0);
  EXPECT_EQ(DailyRecord::TodayReveals(), (std::vector<int>{0, 1, 0, 0, 0}));
  EXPECT_EQ(DailyRecord::currentStreak(), 1);
  EXPECT_EQ(DailyRecord::daysPlayed(), 1);
  EXPECT_EQ(DailyRecord::daysFinished(), 1);
  const std::string share = DailyRecord::ShareText();
  for (const QuizManager::Data& p : challengePuzzles) EXPECT_EQ(share.find(p.answer), std::string::npos) << share;
  for (const QuizManager::Data& p : builtin) EXPECT_EQ(share.find(p.answer), std::string::npos) << share;
}

}  // namespace
}  // namespace mw
