/*
 * Drives timed events through resuming after an absence, counting down live, completing, ending
 * and being saved, on a clock that the tests set and advance themselves. Most tests build an event
 * with counting handlers, register it, set a start date in the past or call Rebind, and then let
 * frames run. Handler counts, the registry, the saved file and the log are then compared. The
 * stored start date is the state that ties it together: remaining time, credited cycles and the
 * saved line all follow from it. Pure conversions and parsing are tested without the fixture.
 */
#include "time/timed_event.h"

#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include "support/printers.h"
#include "time_fixture.h"

namespace mw {
namespace {

using std::chrono::seconds;

class TimedEventTest : public TimeFixture {
 protected:
  void SetUp() override {
    TimeFixture::SetUp();
    CreateManager();
  }
  // Installs the handlers before the event enters the registry, and leaves it idle: a test still
  // has to set startDate or call Rebind or StartWithOffset. The id is also the registry key, which
  // lookups such as ContainsEvent rely on.
  std::shared_ptr<TimedEvent> Make(const std::string& id, bool single, int interval, bool trigger) {
    auto e = std::make_shared<TimedEvent>(id, single, interval, trigger);
    handlers.Install(*e);
    TimeManager::timedEvents.Set(id, e);
    return e;
  }
  CountingHandlers handlers;
};

// --- resuming

struct ResumeCase {
  bool triggerPassedEvents;
  // Actions expected right after StartWithOffset, before any frame runs.
  int actions;
};
void PrintTo(const ResumeCase& c, std::ostream* os) { *os << (c.triggerPassedEvents ? "triggered" : "silent"); }

class RepeatingResume : public TimedEventTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(RepeatingResume, CreditsWholeCyclesAndCountsTheRest) {
  auto e = Make("regen", false, 600, GetParam().triggerPassedEvents);
  // 1500 seconds at an interval of 600 are two whole cycles (1200) plus 300 seconds of a third,
  // which leaves 300 to go.
  const TimePoint oldStart = Now() - seconds(1500);
  e->startDate = oldStart;

  e->StartWithOffset();

  EXPECT_EQ(handlers.actions, GetParam().actions);
  ASSERT_TRUE(e->startDate);
  // The start moves by whole cycles and not to the present, otherwise the 300 seconds already
  // spent in the third cycle would be lost.
  EXPECT_EQ(*e->startDate, oldStart + seconds(1200));
  ASSERT_FALSE(handlers.secondsLeft.empty());
  EXPECT_EQ(handlers.secondsLeft.front(), 300);
  EXPECT_EQ(e->SecondsLeft(), 300);
  EXPECT_TRUE(e->IsCounting());
  // The resumed start is saved at once.
  EXPECT_NE(File().find(e->ToString()), std::string::npos);

  // Ten seconds short of the 300 left, so no further action may have run yet.
  Run(290);
  EXPECT_EQ(handlers.actions, GetParam().actions);
  // Each one-second step ends on the first frame past its second, so a frame may be added per step.
  Run(20);
  EXPECT_EQ(handlers.actions, GetParam().actions + 1) << "the current cycle completes after the 300 seconds left";
  // Three intervals after the old start: the frame that notices the completion adds no drift to
  // the stored date.
  EXPECT_EQ(*e->startDate, oldStart + seconds(1800));
}

INSTANTIATE_TEST_SUITE_P(Passed, RepeatingResume,
                         ::testing::Values(ResumeCase{true, 2}, ResumeCase{false, 0}),
                         [](const auto& p) { return p.param.triggerPassedEvents ? "Triggered" : "Silent"; });

TEST_F(TimedEventTest, SingleEventThatPassedWhileClosedFiresOnceAndDoesNotCount) {
  auto e = Make("unlock@cave", true, 3600, true);
  handlers.repeat = false;
  // Two intervals have gone by, yet a single event is credited once.
  e->startDate = Now() - seconds(7200);

  e->StartWithOffset();

  EXPECT_EQ(handlers.actions, 1);
  EXPECT_FALSE(e->IsCounting());
  EXPECT_TRUE(handlers.secondsLeft.empty());
  EXPECT_TRUE(logs.Contains("TimeManager - Passed Single Event: unlock@cave"));
  EXPECT_TRUE(logs.Contains("TimedEvent - End: unlock@cave"));
}

TEST_F(TimedEventTest, NeverStartedEventCountsAFullCycle) {
  auto e = Make("regen", false, 600, true);
  e->StartWithOffset();
  EXPECT_EQ(handlers.actions, 0);
  // No frames run in between, so the start must be exactly the clock's reading.
  EXPECT_EQ(e->startDate, Now());
  EXPECT_EQ(handlers.secondsLeft, std::vector<int>{600});
}

// --- the running count-down

TEST_F(TimedEventTest, StepTimerReportsEverySecondOnRealTimeAndRepeats) {
  auto e = Make("tick", false, 3, false);
  Clock::Get().timeScale = 0;  // a paused game does not stop the count-downs
  e->Rebind();
  const TimePoint start = *e->startDate;

  // Half a second past the end of the cycle: enough to complete it, too short for the second tick
  // of the next one.
  Run(3.5);

  EXPECT_EQ(handlers.actions, 1);
  // 3, 2, 1 while counting; the interval when the repeat begins; then the new cycle's first second.
  EXPECT_EQ(handlers.secondsLeft, (std::vector<int>{3, 2, 1, 3, 3}));
  EXPECT_EQ(*e->startDate, start + seconds(3));
  EXPECT_TRUE(e->IsCounting());
}

TEST_F(TimedEventTest, SingleEventCompletingInTheGameLeavesTheRegistry) {
  auto e = Make("unlock@cave", true, 2, true);
  e->Rebind();
  Run(2.5);
  EXPECT_EQ(handlers.actions, 1);
  EXPECT_EQ(handlers.secondsLeft.back(), 0);
  // The local pointer keeps the object alive here; the check is about the registry entry, and the
  // next one about its line in the file.
  EXPECT_FALSE(TimeManager::ContainsEvent("unlock@cave"));
  EXPECT_EQ(File().find("unlock@cave"), std::string::npos);
  EXPECT_TRUE(logs.Contains("TimedEvent - Completed Single: unlock@cave"));
}

TEST_F(TimedEventTest, RepeatPredicateTurningFalseEndsTheEvent) {
  auto e = Make("regen", false, 5, true);
  e->Rebind();
  Run(2);
  // Three of the five seconds are still left, so the event ends by its predicate and not by
  // running out.
  handlers.repeat = false;

  e->StartCountDown();

  EXPECT_TRUE(logs.Contains("TimedEvent - End: regen"));
  EXPECT_FALSE(e->startDate);
  EXPECT_EQ(handlers.secondsLeft.back(), 0);
  // With no start date the event is idle, and the largest 32-bit value stands for "not counting".
  EXPECT_EQ(e->SecondsLeft(), std::numeric_limits<int32_t>::max());
  EXPECT_FALSE(e->IsCounting()) << "an ended event must not complete a cycle later";
  // Longer than a whole interval, so a leftover step timer would show up as an action.
  Run(6);
  EXPECT_EQ(handlers.actions, 0);
}

TEST_F(TimedEventTest, RepeatPredicateFalseAtCompletionEndsAfterTheAction) {
  auto e = Make("regen", false, 2, true);
  e->Rebind();
  // Changed after Rebind, when the cycle is already under way: that cycle still pays out, and only
  // the repeat is refused.
  handlers.repeat = false;
  Run(2.5);
  EXPECT_EQ(handlers.actions, 1);
  EXPECT_FALSE(e->startDate);
  EXPECT_EQ(handlers.secondsLeft.back(), 0);
  EXPECT_FALSE(e->IsCounting());
  // A repeating event that ended keeps its line, with NULL for the start, while a completed single
  // event loses its line altogether.
  EXPECT_NE(File().find("regen:NULL"), std::string::npos);
}

TEST_F(TimedEventTest, FastForwardPastTheEndCompletesAnUnlockAtOnce) {
  // Three hours left of a four-hour unlock; the action removes the event as a level unlock does.
  auto e = std::make_shared<TimedEvent>("unlock@cave", true, 4 * 3600, true);
  int unlocked = 0;
  // The action drops the event from the registry while FastForward is still running on it, so
  // completion must cope with its own entry disappearing.
  e->ReplaceEvents(
      [&] {
        ++unlocked;
        TimeManager::StopTimedEvent("unlock@cave");
        TimeManager::timedEvents.Remove("unlock@cave");
        TimeManager::SerializeTimedEvents();
      },
      nullptr, [] { return false; });
  TimeManager::timedEvents.Set(e->name, e);
  e->startDate = Now() - seconds(3600);
  e->StartWithOffset();
  ASSERT_EQ(e->SecondsLeft(), 3 * 3600);
  ASSERT_TRUE(e->IsCounting());

  // 14400 seconds against 10800 left: the jump overshoots the end and must still complete exactly
  // once.
  e->FastForward(14400);

  EXPECT_EQ(unlocked, 1);
  EXPECT_FALSE(TimeManager::ContainsEvent("unlock@cave"));
  EXPECT_FALSE(e->IsCounting());
  Run(2);
  EXPECT_EQ(unlocked, 1);
}

TEST_F(TimedEventTest, UnconfiguredEventRunsWithDefaultsAndSaysSo) {
  // Built without Make, so no handlers are installed before it starts.
  auto e = std::make_shared<TimedEvent>("bare", false, 10, true);
  TimeManager::timedEvents.Set("bare", e);
  e->StartWithOffset();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "TimedEvent - NotConfigured: bare"));
  EXPECT_TRUE(e->IsCounting());
}

// --- seconds left

struct LeftCase {
  const char* name;
  std::optional<int> startedSecondsAgo;  // none: idle
  int expected;
};
void PrintTo(const LeftCase& c, std::ostream* os) { *os << c.name; }

class SecondsLeftTest : public TimedEventTest, public ::testing::WithParamInterface<LeftCase> {};

TEST_P(SecondsLeftTest, FromTheStoredStart) {
  TimedEvent e("regen", false, 600, true);
  // A negative value puts the start ahead of the clock: -86400 gives a start one day in the
  // future.
  if (GetParam().startedSecondsAgo) e.startDate = Now() - seconds(*GetParam().startedSecondsAgo);
  EXPECT_EQ(e.SecondsLeft(), GetParam().expected);
}

// The remainder is the interval minus the elapsed time: 600 - 100 = 500, and 600 - 700 = -100, so
// an overdue event goes below zero and is not clamped.
INSTANTIATE_TEST_SUITE_P(
    Cases, SecondsLeftTest,
    ::testing::Values(LeftCase{"Idle", std::nullopt, 2147483647}, LeftCase{"Counting", 100, 500},
                      LeftCase{"JustStarted", 0, 600}, LeftCase{"Overdue", 700, -100},
                      // The date was set back a day: counted as started now, never above one interval.
                      LeftCase{"StartAheadOfClock", -86400, 600}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the event line

TEST(TimedEventLine, FileTimeCountsHundredNanosecondsSince1601Utc) {
  // The Unix epoch lies 11644473600 seconds after 1601, which is 116444736000000000 steps of 100
  // nanoseconds.
  EXPECT_EQ(TimedEvent::ToFileTime(TimePoint{}), 116444736000000000LL);
  const TimePoint newYear = WallClock::FromUtc({2024, 1, 1, 0, 0, 0});
  EXPECT_EQ(TimedEvent::ToFileTime(newYear), 133485408000000000LL);
  EXPECT_EQ(TimedEvent::FromFileTime(133485408000000000LL), newYear);
}

struct ParseCase {
  const char* text;
  // None means that the text must be refused.
  std::optional<int64_t> ticks;
};
void PrintTo(const ParseCase& c, std::ostream* os) { *os << Quoted(c.text); }

class StartDateParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(StartDateParse, ReadsOnlyAWholeRepresentableCount) {
  auto got = TimedEvent::ParseStartDate(GetParam().text);
  if (!GetParam().ticks) {
    EXPECT_FALSE(got) << GetParam().text;
  } else {
    ASSERT_TRUE(got) << GetParam().text;
    // Converting back to ticks shows that no precision was lost on the way through TimePoint.
    EXPECT_EQ(TimedEvent::ToFileTime(*got), *GetParam().ticks);
  }
}

// Blanks and a carriage return around the number are tolerated, anything else beside the digits is
// not. Both ends of the range are probed one second apart: the first moment of 2000 is accepted
// and the second before it refused, the last second of 2261 is accepted and the next one refused.
INSTANTIATE_TEST_SUITE_P(Texts, StartDateParse,
                         ::testing::Values(ParseCase{"133485408000000000", 133485408000000000LL},
                                           ParseCase{" 133485408000000000\r", 133485408000000000LL},
                                           ParseCase{"NULL", std::nullopt}, ParseCase{"0", std::nullopt},
                                           ParseCase{"", std::nullopt}, ParseCase{"12abc", std::nullopt},
                                           ParseCase{"-5", std::nullopt}, ParseCase{"1.5", std::nullopt},
                                           ParseCase{"99999999999999999999", std::nullopt},
                                           // Past what the clock can hold (year 2262 and later).
                                           ParseCase{"9000000000000000000", std::nullopt},
                                           // A count that lost its first digit reads as 1708: no start.
                                           ParseCase{"33485408000000000", std::nullopt},
                                           // 1999-12-31 23:59:59 UTC is before the clock's range.
                                           ParseCase{"125911583990000000", std::nullopt},
                                           ParseCase{"125911584000000000", 125911584000000000LL},
                                           // 2262-01-01 UTC is past the clock's limit.
                                           ParseCase{"208591200000000000", std::nullopt},
                                           ParseCase{"208591199990000000", 208591199990000000LL}));

// Years of passed cycles are worked out at once, and the replayed actions stop once the event
// would not repeat (or at a bound), however long the game was away.
TEST_F(TimedEventTest, DecadesAwayResumeInConstantTime) {
  // With an interval of one second, every second since 2001 is a passed cycle.
  auto e = Make("regen", false, 1, true);
  const TimePoint start = WallClock::FromUtc({2001, 1, 1, 0, 0, 0});
  e->startDate = start;
  e->StartWithOffset();
  EXPECT_LE(handlers.actions, TimedEvent::kMaxReplayedCycles);
  EXPECT_GE(handlers.actions, 1);
  const int64_t passed = std::chrono::floor<seconds>(Now() - start).count();
  ASSERT_TRUE(e->startDate);
  // The start catches up over all passed cycles, even though the number of replayed actions is
  // capped.
  EXPECT_EQ(*e->startDate, start + seconds(passed));
  EXPECT_EQ(e->SecondsLeft(), 1);
}

TEST_F(TimedEventTest, ReplayStopsWhenTheEventNoLongerRepeats) {
  auto e = Make("regen", false, 60, true);
  int credited = 0;
  // The predicate reads what the action changes: after the third credit 3 < 3 is false, and the
  // rest of the 1000 passed cycles is dropped.
  e->ReplaceEvents([&] { ++credited; }, nullptr, [&] { return credited < 3; });
  e->startDate = Now() - seconds(60 * 1000);
  e->StartWithOffset();
  EXPECT_EQ(credited, 3) << "lives stop at their maximum";
}

TEST(TimedEventLine, WritesAndRestoresTheStart) {
  TimedEvent e("life_regain", false, 1200, true);
  EXPECT_EQ(e.ToString(), "life_regain:NULL");
  e.startDate = WallClock::FromUtc({2024, 1, 1, 0, 0, 0});
  EXPECT_EQ(e.ToString(), "life_regain:133485408000000000");

  TimedEvent back("other", false, 1200, true);
  // Setup takes the fields of a saved line, id first and start second.
  back.Setup({"life_regain", "133485408000000000"});
  EXPECT_EQ(back.startDate, e.startDate);
  EXPECT_EQ(back.name, "other") << "Setup leaves the id alone";
  back.Setup({"life_regain", "NULL"});
  EXPECT_FALSE(back.startDate);
  // Set again so that the next check proves a missing field clears the start, rather than finding
  // it empty already.
  back.startDate = e.startDate;
  back.Setup({"life_regain"});
  EXPECT_FALSE(back.startDate);
}

// --- daylight saving: lengths are real seconds, whatever the local clock shows

class ScopedTimeZone {
 public:
  // TZ belongs to the whole process. The old value is copied before setenv, which may invalidate
  // the pointer from getenv, and tzset makes the C library take up the change.
  explicit ScopedTimeZone(const char* tz) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", tz, 1);
    tzset();
  }
  // A variable that was unset before is removed again, since an empty TZ is not the same as none.
  ~ScopedTimeZone() {
    if (old_)
      setenv("TZ", old_->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

struct DstCase {
  const char* name;
  // Given in UTC, because a local time in the repeated autumn hour would name two instants.
  DateTime startUtc, nowUtc;
  int interval;
  int actions;
  int remaining;
};
void PrintTo(const DstCase& c, std::ostream* os) { *os << c.name; }

class DaylightSaving : public TimedEventTest, public ::testing::WithParamInterface<DstCase> {};

TEST_P(DaylightSaving, CountDownKeepsItsLengthInRealSeconds) {
  ScopedTimeZone berlin("Europe/Berlin");
  const DstCase& c = GetParam();
  auto e = Make("regen", false, c.interval, true);
  e->startDate = WallClock::FromUtc(c.startUtc);
  SetNow(WallClock::FromUtc(c.nowUtc));
  // The line holds the UTC instant, whatever the local offset was.
  EXPECT_EQ(TimedEvent::ParseStartDate(e->ToString().substr(6)), e->startDate);

  e->StartWithOffset();

  EXPECT_EQ(handlers.actions, c.actions);
  EXPECT_EQ(handlers.secondsLeft.front(), c.remaining);
  EXPECT_EQ(e->SecondsLeft(), c.remaining);
}

// In spring 00:30 to 01:10 UTC is 2400 seconds, so 3600 - 2400 = 1200 remain and nothing fires. In
// autumn exactly 3600 seconds passed: one action, and a full new interval.
INSTANTIATE_TEST_SUITE_P(
    Berlin2024, DaylightSaving,
    ::testing::Values(
        // 01:30 CET to 03:10 CEST reads 100 minutes on the wall, but only 40 passed.
        DstCase{"SpringForward", {2024, 3, 31, 0, 30, 0}, {2024, 3, 31, 1, 10, 0}, 3600, 0, 1200},
        // 02:30 CEST to 02:30 CET reads no time at all, but one hour passed.
        DstCase{"FallBack", {2024, 10, 27, 0, 30, 0}, {2024, 10, 27, 1, 30, 0}, 3600, 1, 3600}),
    [](const auto& p) { return std::string(p.param.name); });

// Guards the cases above: without zone data for Berlin the local time would not jump, and they
// would pass without testing a change.
TEST(DaylightSavingClock, TestDatesReallySpanTheChange) {
  ScopedTimeZone berlin("Europe/Berlin");
  EXPECT_EQ(WallClock::ToLocal(WallClock::FromUtc({2024, 3, 31, 0, 30, 0})).hour, 1);
  EXPECT_EQ(WallClock::ToLocal(WallClock::FromUtc({2024, 3, 31, 1, 10, 0})).hour, 3);
  EXPECT_EQ(WallClock::ToLocal(WallClock::FromUtc({2024, 10, 27, 0, 30, 0})).hour, 2);
  EXPECT_EQ(WallClock::ToLocal(WallClock::FromUtc({2024, 10, 27, 1, 30, 0})).hour, 2);
}

}  // namespace
}  // namespace mw
