#pragma once
// Injectable clocks. The frame loop advances Clock; WallClock is the local date-time,
// real by default and hand-driven in tests and the headless driver.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace mw {

class Clock {
 public:
  static Clock& Get();

  double time() const { return time_; }                  // scaled game seconds
  double unscaledTime() const { return unscaledTime_; }  // real seconds since start
  float deltaTime() const { return deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  int64_t frameCount() const { return frameCount_; }
  float timeScale = 1.0f;

  // Game time that rests once nobody has touched the game for kAmbientRest seconds.
  // Decorative loops (a turning halo, a bobbing mascot, a pulsing button) run on it, so an
  // untouched screen stops changing and is no longer drawn; a touch sets them going again
  // from where they stood.
  static constexpr double kAmbientRest = 15;
  double ambientTime() const { return ambientTime_; }
  // The player asked for less motion (the browser's prefers-reduced-motion): the decorative
  // loops rest from the start. Set by the host; a Reset keeps it.
  bool reducedMotion = false;
  float ambientDeltaTime() const { return ambientDeltaTime_; }
  void NoteInput() { sinceInput_ = 0; }

  // Called once per frame by the engine (or by a test) with the real time that passed.
  void Advance(double unscaledDt);
  void Reset();

 private:
  double time_ = 0, unscaledTime_ = 0, ambientTime_ = 0, sinceInput_ = 0;
  float deltaTime_ = 0, unscaledDeltaTime_ = 0, ambientDeltaTime_ = 0;
  int64_t frameCount_ = 0;
};

// A broken-down local (or UTC) calendar time.
struct DateTime {
  int year = 1970, month = 1, day = 1, hour = 0, minute = 0, second = 0, millisecond = 0;
  bool operator==(const DateTime&) const = default;
  std::string ToString() const;  // "YYYY-MM-DD HH:MM:SS"
};

using TimePoint = std::chrono::system_clock::time_point;

class WallClock {
 public:
  static WallClock& Get();

  TimePoint Now() const;  // the instant (UTC based)
  DateTime LocalNow() const { return ToLocal(Now()); }

  // Hand-driven mode: Now() returns the set instant until moved.
  void SetManual(TimePoint t);
  void SetManualLocal(const DateTime& local) { SetManual(FromLocal(local)); }
  void Advance(std::chrono::milliseconds d);
  void AdvanceSeconds(double s);
  void SetReal();
  bool manual() const { return manual_; }

  // Conversions through the process time zone (TZ), daylight saving included.
  static DateTime ToLocal(TimePoint t);
  static TimePoint FromLocal(const DateTime& local);
  static DateTime ToUtc(TimePoint t);
  static TimePoint FromUtc(const DateTime& utc);
  // "YYYY-MM-DD HH:MM:SS" (local); false when malformed, for a day that does not exist or
  // a year outside the clock's range.
  static bool ParseLocal(const std::string& text, DateTime* out);

  // Where the C library knows no time zone (the browser build's is always UTC), the page tells
  // the local offset from UTC in minutes at an instant; an empty hook goes back to TZ.
  using LocalOffsetHook = std::function<int(int64_t utcSeconds)>;
  static void SetLocalOffsetHook(LocalOffsetHook hook);

  // The instants the game's dates live in: from 2000-01-01 UTC up to (not including)
  // 2262-01-01 UTC, a little short of what the nanosecond clock can hold, so a count-down
  // started at the end still has room.
  static constexpr int kFirstYear = 2000;
  static constexpr int kLastYear = 2261;
  static TimePoint Earliest();
  static TimePoint Latest();  // the first instant past the range
  static bool InRange(TimePoint t) { return t >= Earliest() && t < Latest(); }
  static int DaysInMonth(int year, int month);

 private:
  bool manual_ = false;
  TimePoint manualNow_{};
};

}  // namespace mw
