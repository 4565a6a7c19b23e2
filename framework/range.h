#pragma once
// A float interval for amounts and timings; text form "min|max".
#include <optional>
#include <string>
#include <string_view>

namespace mw {

class SeededRandom;

struct Range {
  float min = 0;
  float max = 0;

  constexpr Range() = default;
  constexpr Range(float min_, float max_) : min(min_), max(max_) {}

  // The empty text gives 0|1; otherwise the first two "|" pieces as floats (more are
  // ignored). nullopt (logged) when there are fewer than two or one is not a number.
  static std::optional<Range> Parse(std::string_view data);
  std::string ToData() const;

  // UMath::RandomFloat(min, max, seed).
  float GetRandom(int seed) const;
  // The same draw from a fresh unseeded generator.
  float GetRandom() const;

  bool operator==(const Range&) const = default;
};

}  // namespace mw
