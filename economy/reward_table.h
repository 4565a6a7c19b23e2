#pragma once
// The prize wheel's reward table as remote settings and the built-in defaults give it.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/range.h"

namespace mw {

// The weights and amounts the prize wheel draws its rewards from.
struct RewardRandomization {
  std::vector<float> rewardDrawCountProp{1};
  float gemFreq = 0, keyFreq = 0, removeExtraFreq = 0, revealOneFreq = 0, revealOneKWFreq = 0, reveal50Freq = 0;
  Range gemRange, keyRange, removeExtraRange, revealOneRange, revealOneKWRange, reveal50Range;

  // The 15-field "#" form. Nothing for a missing text or one of 14 characters or fewer;
  // nothing with *error set (and logged) when a field does not parse or fields are missing.
  static std::optional<RewardRandomization> Deserialize(std::optional<std::string_view> data, bool* error = nullptr);
  std::string ToData() const;

  bool operator==(const RewardRandomization&) const = default;
};

}  // namespace mw
