#include "meta/quiz_draw.h"

#include <algorithm>
#include <limits>

#include "framework/seeded_random.h"
#include "framework/uutil.h"

namespace mw {
namespace {

// Draws tried for one place before the least recently shown puzzle is taken instead; with a
// tenth of the pool free a draw needs ten on average, and 200 misses in a row almost never come.
constexpr int kTries = 200;
constexpr int64_t kNever = std::numeric_limits<int64_t>::min() / 2;

// Howard Hinnant's civil-from-days, counted from 1970-01-01.
DateTime FromDaysSince1970(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const int64_t m = mp < 10 ? mp + 3 : mp - 9;
  DateTime out;
  out.year = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
  out.month = static_cast<int>(m);
  out.day = static_cast<int>(d);
  return out;
}

int64_t DaysSince1970(const DateTime& date) {
  DateTime day{date.year, date.month, date.day, 0, 0, 0, 0};
  constexpr int64_t kTicksPerDay = int64_t{10'000'000} * 86400;
  DateTime epoch{1970, 1, 1, 0, 0, 0, 0};
  return UUtil::CalendarTicks(day) / kTicksPerDay - UUtil::CalendarTicks(epoch) / kTicksPerDay;
}

// The day's seed plus an offset, wrapping at 32 bits as the seeds always have.
int SeedPlus(int seed, int64_t offset) {
  return static_cast<int32_t>(static_cast<uint32_t>(seed) + static_cast<uint32_t>(offset));
}

struct Followed {
  size_t pool = 0;
  int window = 0;
  std::vector<int64_t> lastShown;                        // per puzzle: the day it was last shown
  std::vector<std::array<int, QuizDraw::kPerDay>> days;  // from the first day on
};

Followed& State() {
  static Followed f;
  return f;
}

void FollowTo(Followed& f, int64_t last) {
  while (static_cast<int64_t>(f.days.size()) <= last) {
    const int64_t today = static_cast<int64_t>(f.days.size());
    const int base = UUtil::DateToRandomInt(QuizDraw::DateOf(today));
    const int64_t oldest = today - f.window;  // shown on this day or later: not again yet
    std::array<int, QuizDraw::kPerDay> picks{};
    for (int slot = 0; slot < QuizDraw::kPerDay; ++slot) {
      // The place's seeded generator draws again until a puzzle outside the window comes up.
      SeededRandom random(SeedPlus(base, slot));
      const int size = static_cast<int>(f.pool);
      const int first = random.Next(0, size);
      int chosen = -1;
      for (int t = 0, i = first; t < kTries; ++t, i = random.Next(0, size))
        if (f.lastShown[static_cast<size_t>(i)] < oldest) {
          chosen = i;
          break;
        }
      if (chosen < 0) {
        chosen = first;
        for (size_t step = 1; step < f.pool; ++step) {
          const int i = static_cast<int>((static_cast<size_t>(first) + step) % f.pool);
          if (f.lastShown[static_cast<size_t>(i)] < f.lastShown[static_cast<size_t>(chosen)]) chosen = i;
        }
      }
      f.lastShown[static_cast<size_t>(chosen)] = today;
      picks[static_cast<size_t>(slot)] = chosen;
    }
    f.days.push_back(picks);
  }
}

}  // namespace

int QuizDraw::WindowDays(size_t poolSize) {
  const int64_t days = static_cast<int64_t>(poolSize / kPerDay);
  const int64_t window = days - days / 10;
  return static_cast<int>(std::min<int64_t>(std::max<int64_t>(window, 0), kMaxWindow));
}

int64_t QuizDraw::DayNumber(const DateTime& date) { return DaysSince1970(date) - DaysSince1970(kFirstDay); }

DateTime QuizDraw::DateOf(int64_t dayNumber) { return FromDaysSince1970(dayNumber + DaysSince1970(kFirstDay)); }

int QuizDraw::PlainIndex(size_t poolSize, int seed) {
  if (poolSize == 0) return 0;
  SeededRandom random(seed);
  return random.Next(0, static_cast<int>(poolSize));
}

int QuizDraw::Index(size_t poolSize, const DateTime& date, int slot) {
  slot = std::clamp(slot, 0, kPerDay - 1);
  const int64_t day = DayNumber(date);
  if (poolSize == 0) return 0;
  if (day < 0 || day > kLastFollowedDay) return PlainIndex(poolSize, SeedPlus(UUtil::DateToRandomInt(date), slot));
  Followed& f = State();
  if (f.pool != poolSize) {
    f = Followed{};
    f.pool = poolSize;
    f.window = WindowDays(poolSize);
    f.lastShown.assign(poolSize, kNever);
  }
  FollowTo(f, day);
  return f.days[static_cast<size_t>(day)][static_cast<size_t>(slot)];
}

std::array<int, QuizDraw::kPerDay> QuizDraw::Day(size_t poolSize, const DateTime& date) {
  std::array<int, kPerDay> out{};
  for (int slot = 0; slot < kPerDay; ++slot) out[static_cast<size_t>(slot)] = Index(poolSize, date, slot);
  return out;
}

void QuizDraw::ForgetFollowedDays() { State() = Followed{}; }

}  // namespace mw
