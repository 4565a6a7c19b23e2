#pragma once
// What the daily quiz remembers across days: the run of days on which the player finished it
// (and the longest run), the days played and finished, the reveals each puzzle took, and the
// text of a day's result that can be shared without giving the answers away. Everything lives
// in the settings store; a damaged value reads as zero (or empty) and costs only itself.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"

namespace mw {

class DailyRecord {
 public:
  // prefs.csv keys.
  static constexpr const char* kStreakKey = "streak_current";   // int: days in a row up to kStreakDayKey
  static constexpr const char* kLongestKey = "streak_longest";  // int
  static constexpr const char* kStreakDayKey = "streak_day";    // int: the last day counted (day number)
  static constexpr const char* kPlayedKey = "quiz_days_played";
  static constexpr const char* kPlayedDayKey = "quiz_played_day";
  static constexpr const char* kFinishedKey = "quiz_days_finished";
  static constexpr const char* kCleanKey = "quiz_clean_solves";  // puzzles solved without a reveal
  // text "day#answer#count": letters revealed on the puzzle being solved
  static constexpr const char* kPendingKey = "quiz_reveals_now";
  // text "day:r,r,r;day:r,...": the reveals of each solved puzzle, per day, the last kDays days
  static constexpr const char* kHistoryKey = "quiz_history";

  static constexpr int kDays = 30;           // days the reveal chart looks back
  static constexpr int kPuzzlesPerDay = 5;   // a finished day
  static constexpr int kChartBars = 5;       // 0, 1, 2, 3 and 4 or more reveals

  // --- pure parts
  struct Streak {
    int current = 0, longest = 0, day = 0;  // day 0: never counted
    bool operator==(const Streak&) const = default;
  };
  // A finished day added to the run: the next day extends it, a later one starts it over, the
  // same day or an earlier one (a clock set back) changes nothing.
  static Streak Step(Streak s, int today);
  // The run as it stands today: 0 once a day was missed; a clock set back shows it unchanged.
  static int Shown(const Streak& s, int today);

  struct DayResult {
    int day = 0;
    std::vector<int> reveals;  // per solved puzzle, in order
    bool operator==(const DayResult&) const = default;
  };
  // Entries that do not read are dropped one by one; the rest stay in day order.
  static std::vector<DayResult> ParseHistory(std::string_view text);
  static std::string FormatHistory(const std::vector<DayResult>& days);
  // Puzzles per reveal count (0..3, then 4 or more) over the kDays days up to `today`.
  static std::array<int, kChartBars> Distribution(const std::vector<DayResult>& days, int today);

  // "Mindweave #N", one square per puzzle (solved clean, solved with reveals, not solved) and
  // the streak; nothing of the puzzles' words.
  static std::string BuildShareText(int dayNumber, const std::vector<int>& reveals, int streak);
  static constexpr const char* kCleanSquare = "\xF0\x9F\x9F\xA9";     // green square
  static constexpr const char* kRevealSquare = "\xF0\x9F\x9F\xA8";    // yellow square
  static constexpr const char* kSkippedSquare = "\xE2\xAC\x9C";       // white square
  static constexpr const char* kFlame = "\xF0\x9F\x94\xA5";

  // Local calendar day as a number (days since 0001-01-01), and the number the share text shows.
  static int DayOf(const DateTime& local);
  static int Today();
  static int ShareNumber(int day);

  // --- the stored record
  static Streak streak();
  static int currentStreak();  // Shown(streak(), Today())
  static int daysPlayed();
  static int daysFinished();
  static int cleanSolves();
  static std::vector<DayResult> history();
  static std::vector<int> TodayReveals();

  // A letter of the puzzle with this answer was revealed (counts the day as played).
  static void Revealed(const std::string& answer);
  // The puzzle with this answer was solved as the day's `solvedToday`-th; the fifth also finishes
  // the day and steps the streak. Call inside the save that raises the day's progress.
  static void PuzzleSolved(const std::string& answer, int solvedToday);
  // The text of today's result.
  static std::string ShareText();

  // Levels finished, per difficulty (Easy .. Nightmare), from the catalogue's progress.
  static std::array<int, 5> LevelsFinishedByHardness();
  // Words solved in the levels and in the quiz.
  static int WordsSolved();

 private:
  static int ReadCount(const char* key);
  static void CountPlayed(int today);
};

}  // namespace mw
