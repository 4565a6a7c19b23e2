/*
 * Helpers for bits, dates, time labels, character counts and lists of numbers in text. Dates
 * become a count of ticks, ten million to the second, and the daily random number is drawn from a
 * generator seeded with the ticks of that day's midnight. Text lists are cut into views first and
 * then parsed piece by piece, with unreadable pieces logged.
 */
#include "framework/uutil.h"

#include <cstdlib>

#include "framework/seeded_random.h"
#include "platform/log.h"

namespace mw {
namespace {

constexpr int64_t kTicksPerSecond = 10'000'000;
constexpr int64_t kTicksPerDay = kTicksPerSecond * 86400;

// Days from 0001-01-01 in the proleptic Gregorian calendar.
int64_t DaysFromYearOne(int year, int month, int day) {
  // Years are counted from March so that the leap day comes last; January and February belong to
  // the year before.
  int64_t y = year - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t m = month;
  // Days since 1 March, from the month lengths: April has index 1, and (153 + 2) / 5 = 31.
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, era 4 gives 584388 and doe is 135080, which sum to 719468 and leave 0.
  int64_t daysFrom1970 = era * 146097 + doe - 719468;
  return daysFrom1970 + 719162;
}

// "D2": at least two digits, the sign before them (-5 gives -05).
std::string D2(int v) {
  // Widened first, because the magnitude of the lowest int does not fit in an int.
  int64_t mag = std::llabs(static_cast<int64_t>(v));
  std::string digits = std::to_string(mag);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return v < 0 ? "-" + digits : digits;
}

void AddPiece(std::string& out, int v, char unit) {
  if (!out.empty()) out += ' ';
  out += std::to_string(v);
  out += unit;
}

}  // namespace

int UUtil::TrueCount(const std::vector<bool>& array) {
  int n = 0;
  for (bool b : array) n += b ? 1 : 0;
  return n;
}

bool UUtil::isBitSet(int64_t item, int bitID) {
  // Shifting by a negative or too large count is undefined, so such positions read as not set, and
  // so does the sign bit, 63.
  if (bitID < 0 || bitID > 62) return false;
  return (item & (int64_t{1} << bitID)) != 0;
}

int64_t UUtil::CalendarTicks(const DateTime& date) {
  return DaysFromYearOne(date.year, date.month, date.day) * kTicksPerDay +
         (date.hour * 3600 + date.minute * 60 + date.second) * kTicksPerSecond +
         int64_t{date.millisecond} * 10'000;
}

int UUtil::DateToRandomInt(std::optional<DateTime> date) {
  DateTime day = date ? *date : WallClock::Get().LocalNow();
  // Only the calendar day counts: the number is the same from local midnight to midnight.
  day.hour = day.minute = day.second = day.millisecond = 0;
  int64_t ticks = CalendarTicks(day);
  // Keeps the low 32 bits of the ticks, so the seed may be negative.
  int seed = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(ticks)));
  return SeededRandom(seed).Next(0, 2147483647);
}

std::string UUtil::SecsToTime(int secsLeft, TimeFormat timeFormat) {
  // 3725 seconds split into 1 hour, 62 - 60 = 2 minutes and 5 seconds: "01:02:05" or "1h 2m 5s".
  int h = secsLeft / 3600;
  int m = secsLeft / 60 - 60 * h;
  int s = secsLeft - 3600 * h - 60 * m;
  std::string out;
  switch (timeFormat) {
    case TimeFormat::hhmmss:
      return D2(h) + ":" + D2(m) + ":" + D2(s);
    case TimeFormat::hhmm:
      return D2(h) + ":" + D2(m);
    case TimeFormat::mmss:
      return D2(m) + ":" + D2(s);
    case TimeFormat::HHMMSS:
      // Zero parts are left out, so 3605 gives "1h 5s" and 0 gives an empty string.
      if (secsLeft >= 3600) AddPiece(out, h, 'h');
      if (m > 0) AddPiece(out, m, 'm');
      if (s > 0) AddPiece(out, s, 's');
      return out;
    case TimeFormat::HHMM:
      if (secsLeft >= 3600) AddPiece(out, h, 'h');
      if (m > 0) AddPiece(out, m, 'm');
      // Seconds appear only when there are no hours or minutes, so 45 gives "45s" and 0 gives
      // "0s".
      if (h <= 0 && m <= 0) AddPiece(out, s, 's');
      return out;
    case TimeFormat::MMSS:
      if (m > 0) AddPiece(out, m, 'm');
      if (s > 0) AddPiece(out, s, 's');
      return out;
  }
  return "UnidentifiedTimeFormat";
}

int UUtil::CharCountInString(std::u16string_view str, char16_t c) {
  int n = 0;
  for (char16_t x : str) n += x == c ? 1 : 0;
  return n;
}

int UUtil::CharCountInString(std::string_view str, char c) {
  int n = 0;
  for (char x : str) n += x == c ? 1 : 0;
  return n;
}

namespace {

// Empty pieces are kept: "1,,2" gives three, and empty text gives one. The pieces point into text,
// which must outlive them.
std::vector<std::string_view> SplitAll(std::string_view text, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  while (true) {
    size_t pos = text.find(sep, start);
    if (pos == std::string_view::npos) {
      out.push_back(text.substr(start));
      return out;
    }
    out.push_back(text.substr(start, pos - start));
    start = pos + 1;
  }
}

}  // namespace

bool UUtil::IsNewVersion(std::string_view oldVersion, std::string_view currentVersion) {
  auto oldParts = SplitAll(oldVersion, '.');
  auto curParts = SplitAll(currentVersion, '.');
  for (size_t i = 0; i < oldParts.size(); ++i) {
    // A piece that currentVersion lacks counts as 0, so 1 is not newer than 1.0.
    int o = 0, c = 0;
    if (!ParseInt(oldParts[i], &o) || (i < curParts.size() && !ParseInt(curParts[i], &c))) {
      Log::Warning("UUtil.IsNewVersion: can't compare versions " + std::string(oldVersion) + " and " +
                   std::string(currentVersion));
      return false;
    }
    if (o < c) return true;
  }
  return curParts.size() > oldParts.size();
}

std::optional<std::vector<int>> UUtil::ParseIntArray(std::string_view str, char seperator) {
  std::vector<int> out;
  for (std::string_view piece : SplitAll(str, seperator)) {
    int v = 0;
    if (!ParseInt(piece, &v)) {
      Log::Error("UUtil.ParseIntArray: \"" + std::string(piece) + "\" is not an integer in \"" + std::string(str) +
                 "\"");
      // One bad piece rejects the whole list, so callers never get a partial result.
      return std::nullopt;
    }
    out.push_back(v);
  }
  return out;
}

}  // namespace mw
