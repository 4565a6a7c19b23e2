#include <gtest/gtest.h>

#include "platform/clock.h"

namespace mw {
namespace {

// The browser's C library has no time zones; the page's offset hook stands in for TZ.
class LocalOffsetHook : public ::testing::Test {
 protected:
  void TearDown() override { WallClock::SetLocalOffsetHook({}); }
};

// 2025-03-30 01:00:00 UTC: clocks go from +60 to +120 minutes (Central European summer time).
constexpr int64_t kChange = 1743296400;
int CentralEurope(int64_t utcSeconds) { return utcSeconds < kChange ? 60 : 120; }

TEST_F(LocalOffsetHook, LocalTimesFollowTheOffsetOnBothSidesOfAChange) {
  WallClock::SetLocalOffsetHook(CentralEurope);
  struct Row {
    int64_t utc;
    DateTime local;
  };
  const Row rows[] = {
      {kChange - 3600, {2025, 3, 30, 1, 0, 0, 0}},  // winter time
      {kChange - 1, {2025, 3, 30, 1, 59, 59, 0}},
      {kChange, {2025, 3, 30, 3, 0, 0, 0}},  // summer time: 02:xx is skipped
      {kChange + 86400, {2025, 3, 31, 3, 0, 0, 0}},
  };
  for (const auto& r : rows) {
    TimePoint t = std::chrono::system_clock::from_time_t(static_cast<std::time_t>(r.utc));
    EXPECT_EQ(WallClock::ToLocal(t), r.local) << r.utc;
    EXPECT_EQ(WallClock::FromLocal(r.local), t) << r.local.ToString();
  }
}

TEST_F(LocalOffsetHook, WestOfGreenwichAndBackToTheProcessZone) {
  WallClock::SetLocalOffsetHook([](int64_t) { return -300; });
  TimePoint noonUtc = WallClock::FromUtc({2025, 1, 15, 12, 0, 0, 250});
  EXPECT_EQ(WallClock::ToLocal(noonUtc), (DateTime{2025, 1, 15, 7, 0, 0, 250}));
  EXPECT_EQ(WallClock::FromLocal({2025, 1, 15, 7, 0, 0, 250}), noonUtc);

  WallClock::SetLocalOffsetHook({});
  std::time_t secs = std::chrono::system_clock::to_time_t(noonUtc);
  std::tm tm{};
  localtime_r(&secs, &tm);
  EXPECT_EQ(WallClock::ToLocal(noonUtc).hour, tm.tm_hour);
}

}  // namespace
}  // namespace mw
