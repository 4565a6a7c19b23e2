/*
 * Runs a single count-down, made of a start date and an interval, and converts the date to and
 * from the form kept in the timestamps file. StartWithOffset resumes from the stored date and
 * Rebind begins now; both lead to StartCountDown, which runs a one-second timer through
 * TimeManager. When that runs out, CompleteCycle fires the action and then removes a single event,
 * moves a repeating one on by an interval and counts again, or ends it. Handlers are set with
 * ReplaceEvents before starting, or an error is logged.
 */
#include "time/timed_event.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>
#include <memory>

#include "framework/text_format.h"
#include "platform/log.h"
#include "time/time_manager.h"

namespace mw {

namespace {

using FileTicks = std::chrono::duration<int64_t, std::ratio<1, 10000000>>;
// FILETIME ticks from 1601-01-01 to 1970-01-01 (UTC).
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;

std::string ShortDateLongTime(TimePoint t) {
  DateTime d = WallClock::ToLocal(t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d/%d/%04d - %02d:%02d:%02d", d.month, d.day, d.year, d.hour, d.minute, d.second);
  return buf;
}

}  // namespace

TimedEvent::TimedEvent(std::string name_, bool single_, int interval_, bool triggerPassedEvents_)
    : name(std::move(name_)), single(single_), interval(interval_), triggerPassedEvents(triggerPassedEvents_) {}

// The timer's callbacks hold a bare this, so it must not outlive the event.
TimedEvent::~TimedEvent() { stepTimer_.Stop(); }

void TimedEvent::ReplaceEvents(UEvent<> newAction, UEvent<int> newSecondsLeft, RepeatWhile repeatW) {
  action = std::move(newAction);
  secondsLeftEvent = std::move(newSecondsLeft);
  // Without a condition the event repeats without end.
  repeatWhile = repeatW ? std::move(repeatW) : RepeatWhile([] { return true; });
  isConfigured = true;
}

void TimedEvent::ReplaceEvents(std::function<void()> onAction, std::function<void(int)> onSecondsLeft,
                               RepeatWhile repeatW) {
  UEvent<> a;
  if (onAction) a.AddListener("handler", std::move(onAction));
  UEvent<int> s;
  if (onSecondsLeft) s.AddListener("handler", std::move(onSecondsLeft));
  ReplaceEvents(std::move(a), std::move(s), std::move(repeatW));
}

int64_t TimedEvent::ElapsedSeconds(TimePoint start, TimePoint now) const {
  // A start ahead of the clock counts as no time passed, so the result is not negative and the
  // cycle arithmetic built on it holds.
  if (start > now) return 0;
  // In whole seconds on each side: the nanosecond difference of instants centuries apart overflows.
  using std::chrono::floor;
  using std::chrono::seconds;
  const int64_t a = floor<seconds>(start.time_since_epoch()).count();
  const int64_t b = floor<seconds>(now.time_since_epoch()).count();
  return b - a;
}

void TimedEvent::StopStepTimer() {
  stepTimer_.Stop();
  stepTimer_.Reset();
}

void TimedEvent::StartCountDown(std::optional<int> timeLeft) {
  const bool repeat = Repeats();
  Log::Info("<color=green>TimedEvent: </color>" + name + " <color=red>#</color> repeat: " + FormatBool(repeat) +
            " <color=red>#</color> single: " + FormatBool(single));
  if (!(repeat || single)) {
    End();
    return;
  }
  const int tl = timeLeft.value_or(Interval());
  // Another event may be counting under the same name, for instance one about to be replaced; two
  // timers for one name would both complete.
  TimeManager::StopTimedEvent(name);
  StopStepTimer();  // this event may not be the one registered under its id
  if (tl <= 0) {
    CompleteCycle();
    return;
  }
  // i is the number of steps done, so with tl = 5 the second step reports 3 seconds left.
  stepTimer_ = TimeManager::StartStepTimer([this, tl](int i) { secondsLeftEvent.Invoke(tl - i); },
                                           [this] {
                                             stepTimer_.Reset();  // this timer is ending on its own
                                             CompleteCycle();
                                           },
                                           tl);
}

void TimedEvent::End() {
  Log::Info("<color=red>TimedEvent - End: </color>" + name);
  startDate.reset();
  secondsLeftEvent.Invoke(0);
  // A timer left running would complete a cycle of an event that has ended.
  StopStepTimer();
}

void TimedEvent::CompleteCycle() {
  // Handlers may drop the last reference to this event (a level unlock removes its event).
  auto keep = weak_from_this().lock();
  action.Invoke();
  if (single) {
    secondsLeftEvent.Invoke(0);
    // The action may have registered a new event under the same name, and that one must stay.
    if (TimeManager::timedEvents.Find(name).get() == this) TimeManager::timedEvents.Remove(name);
    Log::Info("<color=green>TimedEvent - Completed Single: </color>" + name);
  } else if (Repeats()) {
    secondsLeftEvent.Invoke(Interval());
    // Counts on from the old start, not from now, so a timer that fires late does not shift later
    // cycles: 12:00:00 with 1200 seconds becomes 12:20:00.
    startDate = startDate.value_or(WallClock::Get().Now()) + std::chrono::seconds(Interval());
    StartCountDown();
    Log::Info("<color=green>TimedEvent - Completed: </color>" + name);
  } else {
    End();
  }
  TimeManager::SerializeTimedEvents();
}

void TimedEvent::StartWithOffset() {
  auto keep = weak_from_this().lock();
  if (!isConfigured) Log::Error("TimedEvent - NotConfigured: " + name);
  const TimePoint now = WallClock::Get().Now();
  const TimePoint start = startDate.value_or(now);
  if (start > now)
    Log::Warning("<color=orange>TimedEvent - start is ahead of the clock, counting from now: </color>" + name);
  const int64_t span = Interval();
  const int64_t elapsed = ElapsedSeconds(start, now);
  // With an interval of 1200 and 3000 seconds elapsed, 2 cycles have passed, the start date moves
  // on by 2400 and 600 seconds remain. Interval() must not be 0, as it divides here.
  const int64_t passed = elapsed / span;

  if (triggerPassedEvents) {
    if (!single) {
      // An event stops replaying once it would not repeat (lives at their maximum).
      const int64_t replays = std::min(passed, kMaxReplayedCycles);
      for (int64_t k = 0; k < replays && Repeats(); ++k) action.Invoke();
      if (passed > replays)
        Log::Warning("<color=orange>TimedEvent - replayed " + std::to_string(replays) + " of " +
                     std::to_string(passed) + " passed cycles: </color>" + name);
    } else if (passed > 0) {
      Log::Info("<color=red>TimeManager - Passed Single Event: </color>" + name);
      action.Invoke();
      // The action has run, so unless the event still repeats it returns here without starting a
      // timer.
      if (!Repeats()) {
        Log::Info("<color=red>TimedEvent - End: </color>" + name);
        return;
      }
    }
  }

  startDate = start + std::chrono::seconds(passed * span);
  TimeManager::SerializeTimedEvents();
  // Lies between 1 and the full interval. An elapsed time that is an exact multiple gives a whole
  // new cycle, not 0, which StartCountDown would complete at once.
  const int remaining = static_cast<int>(span - elapsed % span);
  Log::Info("<color=green>TimedEvent  -  StartWith OFFSET: </color>" + name + " <color=red>#</color> repeatsPassed: " +
            std::to_string(passed) + " <color=red>#</color> tDate: " + ShortDateLongTime(*startDate) +
            " <color=red>#</color> remSecs: " + std::to_string(remaining));
  StartCountDown(remaining);
}

void TimedEvent::Rebind() {
  if (!isConfigured) Log::Error("TimedEvent - NotConfigured: " + name);
  Log::Info("<color=red>REBIND TimedEvent: </color>" + name);
  startDate = WallClock::Get().Now();
  StartCountDown();
}

// Moves the start back and resumes, so skipped time is treated like time spent away: cycles passed
// this way run the action only with triggerPassedEvents. The restart goes through the registry, so
// an event not registered under its name stays stopped.
void TimedEvent::FastForward(int time) {
  startDate = startDate.value_or(WallClock::Get().Now()) - std::chrono::seconds(time);
  StopStepTimer();
  TimeManager::StartTimedEvent(name, false);
}

int TimedEvent::SecondsLeft() const {
  // No start date means nothing is due, shown as the largest value. For an overdue event the
  // result is negative.
  if (!startDate) return std::numeric_limits<int32_t>::max();
  int64_t left = Interval() - ElapsedSeconds(*startDate, WallClock::Get().Now());
  return static_cast<int>(std::max<int64_t>(left, std::numeric_limits<int32_t>::min()));
}

void TimedEvent::Setup(const std::vector<std::string>& args) {
  // Overwrites the date even when the text has none, so a "NULL" or damaged entry clears it.
  startDate = args.size() > 1 ? ParseStartDate(args[1]) : std::nullopt;
}

std::string TimedEvent::ToString() const {
  return name + ":" + (startDate ? std::to_string(ToFileTime(*startDate)) : std::string("NULL"));
}

int64_t TimedEvent::ToFileTime(TimePoint t) {
  // Rounds down to 100 nanoseconds, also before 1970, where a plain cast would round up.
  return std::chrono::floor<FileTicks>(t.time_since_epoch()).count() + kUnixEpochTicks;
}

std::optional<TimePoint> TimedEvent::FromFileTime(int64_t ticks) {
  if (ticks <= 0) return std::nullopt;
  // Cannot overflow, because ticks is above 0 here.
  const int64_t sinceUnix = ticks - kUnixEpochTicks;
  // A damaged count must not overflow the clock's own representation.
  const int64_t most = std::chrono::floor<FileTicks>(TimePoint::duration::max()).count();
  // One limit is rounded down and the other up, so both lie inside what the clock can hold and the
  // cast below is in range.
  const int64_t least = std::chrono::ceil<FileTicks>(TimePoint::duration::min()).count();
  if (sinceUnix > most || sinceUnix < least) return std::nullopt;
  const TimePoint t(std::chrono::duration_cast<TimePoint::duration>(FileTicks(sinceUnix)));
  if (!WallClock::InRange(t)) return std::nullopt;
  return t;
}

std::optional<TimePoint> TimedEvent::ParseStartDate(std::string_view text) {
  text = TrimSpace(text);
  int64_t ticks = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
  // The whole text must be one number: "123x", an empty text and a value too large for 64 bits all
  // give no date.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return FromFileTime(ticks);
}

}  // namespace mw
