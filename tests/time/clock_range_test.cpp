// The clock's range: the dates a count-down may start on and that `--now` accepts.
#include <gtest/gtest.h>

#include <string>

#include "app/app.h"
#include "platform/clock.h"

namespace mw {
namespace {

TEST(ClockRange, NowTakesOnlyDaysThatExistWithinTheClocksRange) {
  struct Row {
    const char* text;
    bool ok;
  };
  const Row rows[] = {
      {"2025-03-01 09:00:00", true},
      {"2024-02-29 12:00:00", true},   // a leap day
      {"2200-03-01", true},            // far ahead, still on the clock
      {"2000-01-01 00:00:00", true},
      {"2025-02-29 12:00:00", false},  // 2025 is no leap year
      {"2025-04-31 12:00:00", false},
      {"2100-02-29 00:00:00", false},  // a century is a leap year only every 400 years
      {"1999-12-31 23:59:59", false},  // before the clock's range
      {"1708-06-01 00:00:00", false},
      {"2262-01-01 00:00:00", false},  // past the clock's limit
      {"99999-01-01 00:00:00", false},
      {"2025-13-01 00:00:00", false},
  };
  for (const Row& r : rows) {
    DateTime d;
    EXPECT_EQ(WallClock::ParseLocal(r.text, &d), r.ok) << r.text;
    ParsedOptions parsed = ParseRunOptions(std::vector<std::string>{"--now", r.text});
    EXPECT_EQ(parsed.ok(), r.ok) << r.text << ": " << parsed.error;
  }
}

TEST(ClockRange, InRangeHoldsTheBoundsOfTheClock) {
  EXPECT_TRUE(WallClock::InRange(WallClock::FromUtc({2000, 1, 1, 0, 0, 0})));
  EXPECT_FALSE(WallClock::InRange(WallClock::FromUtc({1999, 12, 31, 23, 59, 59})));
  EXPECT_TRUE(WallClock::InRange(WallClock::FromUtc({2261, 12, 31, 23, 59, 59})));
  EXPECT_FALSE(WallClock::InRange(WallClock::FromUtc({2262, 1, 1, 0, 0, 0})));
}

}  // namespace
}  // namespace mw
