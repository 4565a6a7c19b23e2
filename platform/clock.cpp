/*
 * Keeps game time for the frame loop and calendar time for dates. Clock adds up scaled, unscaled
 * and ambient seconds on each Advance, while WallClock returns the system time or a hand-set
 * instant and converts between instants and DateTime. The local conversions in both directions
 * consult one process-wide offset hook, falling back to the C library's time zone, so changing the
 * hook changes the result for the same instant.
 */
#include "platform/clock.h"

#include <charconv>
#include <cstdio>
#include <ctime>

namespace mw {

Clock& Clock::Get() {
  static Clock clock;
  return clock;
}

void Clock::Advance(double unscaledDt) {
  // A negative step counts as zero, so the totals do not run backwards because of it.
  if (unscaledDt < 0) unscaledDt = 0;
  unscaledDeltaTime_ = static_cast<float>(unscaledDt);
  deltaTime_ = static_cast<float>(unscaledDt * timeScale);
  unscaledTime_ += unscaledDt;
  time_ += unscaledDt * timeScale;
  sinceInput_ += unscaledDt;
  // The idle time already includes this frame: 14.99 seconds plus a step of 0.02 gives 15.01, and
  // the ambient clock rests in this same frame. It otherwise follows the scaled step, so timeScale
  // slows it too.
  ambientDeltaTime_ = !reducedMotion && sinceInput_ <= kAmbientRest ? deltaTime_ : 0;
  ambientTime_ += ambientDeltaTime_;
  ++frameCount_;
}

// Assigning a fresh Clock clears every total, so the two public settings are carried across by
// hand; a new setting that should survive needs the same.
void Clock::Reset() {
  float scale = timeScale;
  bool reduced = reducedMotion;
  *this = Clock();
  timeScale = scale;
  reducedMotion = reduced;
}

std::string DateTime::ToString() const {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour, minute, second);
  return buf;
}

WallClock& WallClock::Get() {
  static WallClock clock;
  return clock;
}

TimePoint WallClock::Now() const { return manual_ ? manualNow_ : std::chrono::system_clock::now(); }

void WallClock::SetManual(TimePoint t) {
  manual_ = true;
  manualNow_ = t;
}

void WallClock::Advance(std::chrono::milliseconds d) {
  // Moving a real clock first freezes it at the current system time; from then on it stands still
  // between calls until SetReal.
  if (!manual_) SetManual(std::chrono::system_clock::now());
  manualNow_ += d;
}

// Fractions of a millisecond are cut off, so 0.0009 seconds moves nothing.
void WallClock::AdvanceSeconds(double s) { Advance(std::chrono::milliseconds(static_cast<int64_t>(s * 1000.0))); }

void WallClock::SetReal() { manual_ = false; }

namespace {
DateTime FromTm(const std::tm& tm, int ms) {
  return DateTime{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms};
}
std::tm ToTm(const DateTime& d) {
  std::tm tm{};
  tm.tm_year = d.year - 1900;
  tm.tm_mon = d.month - 1;
  tm.tm_mday = d.day;
  tm.tm_hour = d.hour;
  tm.tm_min = d.minute;
  tm.tm_sec = d.second;
  // -1 lets mktime work out daylight saving itself; callers that use timegm set it to 0.
  tm.tm_isdst = -1;
  return tm;
}
void Split(TimePoint t, std::time_t* secs, int* ms) {
  auto total = std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
  int64_t s = total / 1000, m = total % 1000;
  // Integer division rounds toward zero, so instants before 1970 need a correction: -1500 ms
  // splits into -1 and -500, then becomes second -2 with 500 ms. This keeps the milliseconds in
  // 0..999.
  if (m < 0) {
    m += 1000;
    --s;
  }
  *secs = static_cast<std::time_t>(s);
  *ms = static_cast<int>(m);
}
}  // namespace

namespace {
WallClock::LocalOffsetHook g_local_offset;
}

void WallClock::SetLocalOffsetHook(LocalOffsetHook hook) { g_local_offset = std::move(hook); }

DateTime WallClock::ToLocal(TimePoint t) {
  std::time_t secs;
  int ms;
  Split(t, &secs, &ms);
  std::tm tm{};
  if (g_local_offset) {
    // The offset is added to the seconds and the sum is read as UTC: 10:00 UTC with an offset of
    // 120 minutes reads as 12:00.
    std::time_t shifted = secs + static_cast<std::time_t>(g_local_offset(secs)) * 60;
    gmtime_r(&shifted, &tm);
  } else {
    localtime_r(&secs, &tm);
  }
  return FromTm(tm, ms);
}

TimePoint WallClock::FromLocal(const DateTime& local) {
  std::tm tm = ToTm(local);
  std::time_t secs;
  if (g_local_offset) {
    // The offset belongs to the instant being looked for: guess with the offset at the wall
    // time read as UTC, then take the offset at the guess (right on both sides of a change).
    tm.tm_isdst = 0;
    std::time_t asUtc = timegm(&tm);
    std::time_t guess = asUtc - static_cast<std::time_t>(g_local_offset(asUtc)) * 60;
    // Suppose the offset goes from 60 to 120 minutes at 01:00 UTC and the local time is 01:30. The
    // first lookup, at 01:30 UTC, gives 120 and a guess of 23:30 the day before; there the offset
    // is 60, which yields the correct 00:30 UTC.
    secs = asUtc - static_cast<std::time_t>(g_local_offset(guess)) * 60;
  } else {
    secs = std::mktime(&tm);
  }
  return std::chrono::system_clock::from_time_t(secs) + std::chrono::milliseconds(local.millisecond);
}

DateTime WallClock::ToUtc(TimePoint t) {
  std::time_t secs;
  int ms;
  Split(t, &secs, &ms);
  std::tm tm{};
  gmtime_r(&secs, &tm);
  return FromTm(tm, ms);
}

TimePoint WallClock::FromUtc(const DateTime& utc) {
  std::tm tm = ToTm(utc);
  tm.tm_isdst = 0;
  std::time_t secs = timegm(&tm);
  return std::chrono::system_clock::from_time_t(secs) + std::chrono::milliseconds(utc.millisecond);
}

bool WallClock::ParseLocal(const std::string& text, DateTime* out) {
  DateTime d;
  int n = std::sscanf(text.c_str(), "%d-%d-%d %d:%d:%d", &d.year, &d.month, &d.day, &d.hour, &d.minute, &d.second);
  // A date alone is enough; time fields that were not read stay 0. On any failure *out is left
  // untouched.
  if (n < 3) return false;
  if (d.year < kFirstYear || d.year > kLastYear) return false;
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysInMonth(d.year, d.month) || d.hour < 0 ||
      d.hour > 23 || d.minute < 0 || d.minute > 59 || d.second < 0 || d.second > 60)
    return false;
  *out = d;
  return true;
}

int WallClock::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // Century years are leap only when divisible by 400: 2000 is, 2100 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : kDays[month - 1];
}

// Has to agree with kFirstYear, since ParseLocal checks the year and InRange checks this instant.
TimePoint WallClock::Earliest() {
  // 2000-01-01 00:00:00 UTC
  return TimePoint(std::chrono::seconds(946684800));
}

TimePoint WallClock::Latest() {
  // 2262-01-01 00:00:00 UTC
  return TimePoint(std::chrono::seconds(9214646400LL));
}

}  // namespace mw
