#pragma once
// A named count-down in whole seconds that survives restarts. It remembers the instant
// its current cycle started; while the game runs a one-second step timer on the time
// manager reports the seconds left and completes the cycle; on resume it works out from
// the stored start how many cycles passed meanwhile.
//
// Start instants are kept as UTC instants, so a count-down spanning a daylight-saving
// change keeps its length in real seconds. A stored start that lies ahead of the clock
// (the player set the date back) counts as "started now" without being rewritten: no
// cycle is credited, the count-down never exceeds one interval, and once the clock is
// right again the event resumes from its true start.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/uanim.h"
#include "framework/uevent.h"
#include "platform/clock.h"

namespace mw {

// Held by shared pointer (the registry and the owners share it).
class TimedEvent : public std::enable_shared_from_this<TimedEvent> {
 public:
  using RepeatWhile = std::function<bool()>;

  TimedEvent() = default;
  TimedEvent(std::string name, bool single, int interval, bool triggerPassedEvents);
  ~TimedEvent();
  // One event, one step timer: copies would share (and fight over) the running timer.
  TimedEvent(const TimedEvent&) = delete;
  TimedEvent& operator=(const TimedEvent&) = delete;

  std::string name;
  bool single = false;
  int interval = 1;  // seconds; values below 1 are counted as 1
  bool triggerPassedEvents = false;
  std::optional<TimePoint> startDate;  // start of the current cycle; none while idle
  bool isConfigured = false;

  RepeatWhile repeatWhile = [] { return true; };
  UEvent<> action;
  UEvent<int> secondsLeftEvent;

  // Installs the three handlers and marks the event configured. The events are copied:
  // to feed an owner's own event, add a listener here that forwards to it. An empty
  // predicate means "always repeat".
  void ReplaceEvents(UEvent<> newAction, UEvent<int> newSecondsLeft, RepeatWhile repeatW);
  // The same with one plain callback each (either may be empty).
  void ReplaceEvents(std::function<void()> onAction, std::function<void(int)> onSecondsLeft, RepeatWhile repeatW);

  // Starts the current cycle with timeLeft seconds (the interval when absent), or ends the
  // event when it must not repeat.
  void StartCountDown(std::optional<int> timeLeft = std::nullopt);
  // Resumes from startDate: credits the passed cycles and counts the rest of the current one.
  void StartWithOffset();
  // Restarts the cycle from now.
  void Rebind();
  // Moves the start back by `time` seconds and resumes through the time manager.
  void FastForward(int time);
  // 2147483647 while idle; else the interval minus the whole seconds since the start
  // (negative when overdue).
  int SecondsLeft() const;

  // Restores the start from an event line split at ":" (args[1] is the date part).
  void Setup(const std::vector<std::string>& args);
  // "id:<FILETIME>" or "id:NULL".
  std::string ToString() const;

  bool IsCounting() const { return stepTimer_.IsRunning(); }
  // Stops the running step timer, if any; the start date stays.
  void StopStepTimer();

  // However long the game was away, at most this many passed cycles run their action again
  // (the passed cycles themselves are worked out at once).
  static constexpr int64_t kMaxReplayedCycles = 1000;

  // Windows FILETIME (100 ns ticks since 1601-01-01 00:00 UTC) of an instant, and back.
  // A count of 0 or less, or one outside the clock's range (WallClock::InRange: before 2000,
  // say, from a count that lost a digit), gives nothing.
  static int64_t ToFileTime(TimePoint t);
  static std::optional<TimePoint> FromFileTime(int64_t ticks);
  // The date part of an event line: a FILETIME count (white space around it allowed).
  // "NULL", 0, junk or an unrepresentable count give nothing.
  static std::optional<TimePoint> ParseStartDate(std::string_view text);

 private:
  int Interval() const { return interval < 1 ? 1 : interval; }
  bool Repeats() const { return repeatWhile ? repeatWhile() : true; }
  // Whole seconds from the start to now (floored); a start ahead of the clock counts as now.
  int64_t ElapsedSeconds(TimePoint start, TimePoint now) const;
  void CompleteCycle();
  void End();

  UAnimHandle stepTimer_;
};

}  // namespace mw
