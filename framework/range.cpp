/*
 * Reads and writes a float interval as text and draws random values from it through UMath; the
 * ends are kept as read, without checking their order.
 */
#include "framework/range.h"

#include "framework/text_format.h"
#include "framework/umath.h"
#include "platform/log.h"

namespace mw {

std::optional<Range> Range::Parse(std::string_view data) {
  if (data.empty()) return Range(0, 1);
  size_t bar = data.find('|');
  if (bar != std::string_view::npos) {
    std::string_view first = data.substr(0, bar);
    std::string_view second = data.substr(bar + 1);
    // Without a second bar, find gives npos and the whole rest is kept; "1|2|3" leaves "2".
    second = second.substr(0, second.find('|'));
    Range r;
    if (ParseFloat(first, &r.min) && ParseFloat(second, &r.max)) return r;
  }
  Log::Warning("Range: can't parse \"" + std::string(data) + "\"");
  return std::nullopt;
}

std::string Range::ToData() const { return FormatFloat(min) + "|" + FormatFloat(max); }

float Range::GetRandom(int seed) const { return UMath::RandomFloat(min, max, seed); }

float Range::GetRandom() const { return UMath::RandomFloat(min, max); }

}  // namespace mw
