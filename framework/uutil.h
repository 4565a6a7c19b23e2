#pragma once
// Text, time and array helpers shared by the whole game.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "framework/text_format.h"
#include "framework/utf.h"
#include "platform/clock.h"

namespace mw {

// Forms of UUtil::SecsToTime. Negative values are clock forms, positive ones unit pieces.
enum class TimeFormat : int {
  hhmmss = -1,  // 01:02:05
  hhmm = -2,    // 01:02
  mmss = -3,    // 02:05
  HHMMSS = 1,   // 1h 2m 5s
  HHMM = 2,     // 1h 2m; seconds only below one minute
  MMSS = 3,     // 2m 5s
};

struct UUtil {
  // Ascending indexes below the shorter length where a[i] != b[i].
  template <class C>
  static std::vector<int> GetDifferences(const C& a, const C& b) {
    std::vector<int> out;
    size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
      if (!(a[i] == b[i])) out.push_back(static_cast<int>(i));
    return out;
  }

  // The value a map holds for key; nothing when it holds none.
  template <class M>
  static std::optional<typename M::mapped_type> Find(const M& map, const typename M::key_type& key) {
    auto it = map.find(key);
    if (it == map.end()) return std::nullopt;
    return it->second;
  }

  static int TrueCount(const std::vector<bool>& array);
  // Bit bitID (0-62) of item; false for a bit outside that range.
  static bool isBitSet(int64_t item, int bitID);

  // The random number of a local calendar day (default: today), the game's day identifier.
  static int DateToRandomInt(std::optional<DateTime> date = std::nullopt);
  // 100 ns ticks since 0001-01-01 00:00 of a calendar date and time, counted on the
  // calendar fields themselves (no time zone involved).
  static int64_t CalendarTicks(const DateTime& date);

  static std::string SecsToTime(int secsLeft, TimeFormat timeFormat);

  static int CharCountInString(std::u16string_view str, char16_t c);
  static int CharCountInString(std::string_view str, char c);

  // Each element's text form: numbers in the stored-text convention, texts as they are,
  // records through their ToString().
  template <class T>
  static std::vector<std::string> ToArrayString(const std::vector<T>& array) {
    std::vector<std::string> out;
    out.reserve(array.size());
    for (const auto& x : array) out.push_back(ElementText(x));
    return out;
  }

  // True when some component of oldVersion is below currentVersion's at the same place,
  // or else when currentVersion has more components. A missing current component counts
  // as 0; a component that is not a number makes the result false (logged).
  static bool IsNewVersion(std::string_view oldVersion, std::string_view currentVersion);

  // The text split at every seperator, each piece a decimal integer; nullopt (logged)
  // when a piece is not one, the empty text included.
  static std::optional<std::vector<int>> ParseIntArray(std::string_view str, char seperator);

 private:
  template <class T>
  static std::string ElementText(const T& x) {
    if constexpr (std::is_same_v<T, bool>) {
      return FormatBool(x);
    } else if constexpr (std::is_integral_v<T>) {
      return std::to_string(x);
    } else if constexpr (std::is_floating_point_v<T>) {
      return FormatFloat(static_cast<float>(x));
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
      return std::string(std::string_view(x));
    } else if constexpr (std::is_convertible_v<const T&, std::u16string_view>) {
      return ToU8(std::u16string_view(x));
    } else {
      return x.ToString();
    }
  }
};

}  // namespace mw
