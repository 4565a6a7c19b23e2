/*
 * Turns daily quiz play into stored counters, a streak and a reveal history, and reads them back
 * for the chart and the share text. Revealed builds up a pending count for one answer on one day;
 * PuzzleSolved moves it into the history and, from the fifth solve on, steps the streak. The pure
 * functions take the day as a parameter, while the stored ones get it from Today and meet only
 * through their Prefs keys. Numbers are checked or clamped as they are read, so damaged text falls
 * back to zero or is dropped.
 */
#include "meta/daily_record.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "core/level_loader.h"
#include "economy/player_stats.h"
#include "economy/prefs.h"
#include "framework/uutil.h"

namespace mw {

namespace {

constexpr int64_t kTicksPerDay = 864000000000LL;  // 100 ns ticks
constexpr int kMaxReveals = 99;                   // more letters than any answer has: damage

// The whole text must be one number: empty text, "12x", a leading space or a value too large for
// int all give nullopt.
std::optional<int> ReadInt(std::string_view s) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

// Empty fields are kept, so "a;;b" gives three parts and empty text gives one empty part. The
// parts point into the given text, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t at = text.find(sep, start);
    out.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return out;
    start = at + 1;
  }
}

// The reveals on the puzzle being solved, when the stored text belongs to it and to today.
int PendingFor(int today, const std::string& answer) {
  std::optional<std::string> text = Prefs::GetString(DailyRecord::kPendingKey, std::nullopt);
  if (!text) return 0;
  std::vector<std::string_view> f = Split(*text, '#');
  if (f.size() != 3 || f[1] != answer) return 0;
  std::optional<int> day = ReadInt(f[0]), count = ReadInt(f[2]);
  if (!day || *day != today || !count || *count < 0 || *count > kMaxReveals) return 0;
  return *count;
}

}  // namespace

// --- pure parts

DailyRecord::Streak DailyRecord::Step(Streak s, int today) {
  if (s.day > 0 && today <= s.day) return s;
  // With day 10 and a run of 3, finishing day 11 gives 4 and finishing day 13 gives 1. Day 0 means
  // nothing was counted yet, so the run starts at 1.
  s.current = s.day > 0 && today == s.day + 1 ? s.current + 1 : 1;
  s.longest = std::max(s.longest, s.current);
  s.day = today;
  return s;
}

int DailyRecord::Shown(const Streak& s, int today) {
  // A run last counted on day 10 still shows on day 11, which can yet be finished, and drops to 0
  // on day 12.
  if (s.day <= 0 || today > s.day + 1) return 0;
  return s.current;
}

std::vector<DailyRecord::DayResult> DailyRecord::ParseHistory(std::string_view text) {
  std::vector<DayResult> out;
  if (text.empty()) return out;
  for (std::string_view entry : Split(text, ';')) {
    const size_t colon = entry.find(':');
    if (colon == std::string_view::npos) continue;
    std::optional<int> day = ReadInt(entry.substr(0, colon));
    if (!day || *day <= 0) continue;
    DayResult r{*day, {}};
    bool ok = true;
    std::string_view list = entry.substr(colon + 1);
    // "7:" is a valid day without solved puzzles. Splitting its empty list would give one empty
    // field, which does not read as a number and would drop the day.
    if (!list.empty())
      for (std::string_view v : Split(list, ',')) {
        std::optional<int> n = ReadInt(v);
        if (!n || *n < 0 || *n > kMaxReveals) ok = false;
        else r.reveals.push_back(*n);
      }
    // One bad number drops its whole day, so "7:0,x,2" leaves nothing for day 7 rather than a
    // shortened list.
    if (!ok || r.reveals.size() > static_cast<size_t>(kPuzzlesPerDay)) continue;
    // One entry a day: a repeated day keeps its first entry.
    if (std::any_of(out.begin(), out.end(), [&](const DayResult& d) { return d.day == r.day; })) continue;
    out.push_back(std::move(r));
  }
  // PuzzleSolved relies on this order when it takes the last entry as the newest day.
  std::sort(out.begin(), out.end(), [](const DayResult& a, const DayResult& b) { return a.day < b.day; });
  return out;
}

// Days 7 with reveals 0 and 2, and 8 with none, give "7:0,2;8:", which ParseHistory reads back to
// the same list.
std::string DailyRecord::FormatHistory(const std::vector<DayResult>& days) {
  std::string out;
  for (const DayResult& d : days) {
    if (!out.empty()) out += ';';
    out += std::to_string(d.day) + ':';
    for (size_t i = 0; i < d.reveals.size(); ++i) out += (i ? "," : "") + std::to_string(d.reveals[i]);
  }
  return out;
}

std::array<int, DailyRecord::kChartBars> DailyRecord::Distribution(const std::vector<DayResult>& days, int today) {
  std::array<int, kChartBars> bars{};
  for (const DayResult& d : days) {
    // For today 40 the window is days 11 to 40; later days, left by a clock set back, are not
    // charted.
    if (d.day > today || d.day <= today - kDays) continue;
    // Seven reveals land in bar 4. The count is used as an index and must not be negative, which
    // ParseHistory ensures.
    for (int r : d.reveals) ++bars[static_cast<size_t>(std::min(r, kChartBars - 1))];
  }
  return bars;
}

std::string DailyRecord::BuildShareText(int dayNumber, const std::vector<int>& reveals, int streak) {
  std::string out = "Mindweave #" + std::to_string(dayNumber) + "\n";
  for (int i = 0; i < kPuzzlesPerDay; ++i) {
    const size_t at = static_cast<size_t>(i);
    // Puzzles beyond the end of the list count as not solved: reveals of 0 and 2 give a green, a
    // yellow and three white squares.
    out += at >= reveals.size() ? kSkippedSquare : reveals[at] == 0 ? kCleanSquare : kRevealSquare;
  }
  out += "\n";
  out += kFlame;
  out += " " + std::to_string(streak) + (streak == 1 ? " day" : " days");
  return out;
}

int DailyRecord::DayOf(const DateTime& local) {
  // Dropping the time of day gives every moment of one local date the same number.
  DateTime midnight{local.year, local.month, local.day, 0, 0, 0, 0};
  return static_cast<int>(UUtil::CalendarTicks(midnight) / kTicksPerDay) + 1;
}

int DailyRecord::Today() { return DayOf(WallClock::Get().LocalNow()); }

int DailyRecord::ShareNumber(int day) {
  // Day 1 is the game's first day, 2025-01-01.
  static const int first = DayOf(DateTime{2025, 1, 1, 0, 0, 0, 0});
  // 2025-02-01 gives 32; a clock set before the first day still gives 1.
  return std::max(day - first + 1, 1);
}

// --- the stored record

int DailyRecord::ReadCount(const char* key) { return std::max(Prefs::GetInt(key, 0), 0); }

// Repairs apply only to the returned copy: a stored run of 5 with a longest of 3 reads as 5 and 5,
// and the store is left as it is.
DailyRecord::Streak DailyRecord::streak() {
  Streak s{ReadCount(kStreakKey), ReadCount(kLongestKey), ReadCount(kStreakDayKey)};
  // A run needs its day; the longest run is at least the current one.
  if (s.day == 0) s.current = 0;
  s.longest = std::max(s.longest, s.current);
  return s;
}

int DailyRecord::currentStreak() { return Shown(streak(), Today()); }
int DailyRecord::daysPlayed() { return ReadCount(kPlayedKey); }
int DailyRecord::daysFinished() { return ReadCount(kFinishedKey); }
int DailyRecord::cleanSolves() { return ReadCount(kCleanKey); }

std::vector<DailyRecord::DayResult> DailyRecord::history() {
  return ParseHistory(Prefs::GetString(kHistoryKey, std::nullopt).value_or(""));
}

std::vector<int> DailyRecord::TodayReveals() {
  const int today = Today();
  for (const DayResult& d : history())
    if (d.day == today) return d.reveals;
  return {};
}

// Both Revealed and PuzzleSolved call this; the first call of a day raises the count and stores
// the day, so later ones return early.
void DailyRecord::CountPlayed(int today) {
  // An earlier day than the last one played (a clock set back) is not a new day.
  if (today <= ReadCount(kPlayedDayKey)) return;
  Prefs::SetInt(kPlayedDayKey, today);
  Prefs::SetInt(kPlayedKey, daysPlayed() + 1);
}

void DailyRecord::Revealed(const std::string& answer) {
  Prefs::Batch together;
  const int today = Today();
  // Another answer or an earlier day makes PendingFor return 0, so the count restarts at 1. The
  // cap matters because PendingFor reads anything above kMaxReveals as 0.
  Prefs::SetString(kPendingKey, std::to_string(today) + "#" + answer + "#" +
                                    std::to_string(std::min(PendingFor(today, answer) + 1, kMaxReveals)));
  CountPlayed(today);
}

void DailyRecord::PuzzleSolved(const std::string& answer, int solvedToday) {
  Prefs::Batch together;
  const int today = Today();
  // Must be read before the pending text is cleared on the next line, or every solve would count
  // as clean.
  const int reveals = PendingFor(today, answer);
  Prefs::SetString(kPendingKey, std::nullopt);
  CountPlayed(today);
  if (reveals == 0) Prefs::SetInt(kCleanKey, cleanSolves() + 1);

  std::vector<DayResult> days = history();
  auto it = std::find_if(days.begin(), days.end(), [&](const DayResult& d) { return d.day == today; });
  if (it == days.end()) {
    days.push_back({today, {}});
    std::sort(days.begin(), days.end(), [](const DayResult& a, const DayResult& b) { return a.day < b.day; });
    // Adding and sorting leave the old iterator unusable, so today's entry is looked up again.
    it = std::find_if(days.begin(), days.end(), [&](const DayResult& d) { return d.day == today; });
  }
  if (it->reveals.size() < static_cast<size_t>(kPuzzlesPerDay)) it->reveals.push_back(reveals);
  // Only the days the chart can show are kept.
  const int newest = std::max(today, days.back().day);
  // With newest at 40, days up to 10 go and 11 to 40 stay, the same window Distribution uses.
  days.erase(std::remove_if(days.begin(), days.end(), [&](const DayResult& d) { return d.day <= newest - kDays; }),
             days.end());
  Prefs::SetString(kHistoryKey, FormatHistory(days));

  // A call past the fifth solve goes on too, but Step leaves a day already counted unchanged, so
  // nothing is added twice.
  if (solvedToday < kPuzzlesPerDay) return;
  const Streak before = streak();
  const Streak after = Step(before, today);
  if (after == before) return;  // this day was counted already, or the clock was set back
  Prefs::SetInt(kStreakKey, after.current);
  Prefs::SetInt(kLongestKey, after.longest);
  Prefs::SetInt(kStreakDayKey, after.day);
  Prefs::SetInt(kFinishedKey, daysFinished() + 1);
}

std::string DailyRecord::ShareText() {
  const int today = Today();
  return BuildShareText(ShareNumber(today), TodayReveals(), currentStreak());
}

std::array<int, 5> DailyRecord::LevelsFinishedByHardness() {
  std::array<int, 5> out{};
  const auto& progress = LevelLoader::levelProgress;
  for (const auto& [key, level] : LevelLoader::levels) {
    if (!level) continue;
    auto it = progress.find(key + "_progress");
    const int h = static_cast<int>(level->hardness);
    // Levels without a progress entry, below full progress or with a hardness outside the five
    // slots are left out.
    if (it != progress.end() && it->second >= 1.0f && h >= 0 && h < static_cast<int>(out.size()))
      ++out[static_cast<size_t>(h)];
  }
  return out;
}

int DailyRecord::WordsSolved() {
  // Each total is clamped on its own, so -5 and 12 give 12, not 7.
  return std::max(PlayerStats::solvedWords(), 0) + std::max(PlayerStats::solvedQuizWords(), 0);
}

}  // namespace mw
