#pragma once
// The shop's tunable amounts and prices: gems in the five gem packs, lives in the two life
// offers and their gem prices. Remote text form: three "#" lists joined by "|".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

struct StoreValues {
  static constexpr size_t kGemPacks = 5;
  static constexpr size_t kLifeOffers = 2;

  std::vector<int32_t> gemAmounts;  // "gems_0" ... "gems_4"
  std::vector<int32_t> lifeAmounts;  // life offers 0 and 1
  std::vector<int32_t> lifePrices;   // their prices in gems

  // gemAmounts|lifeAmounts|lifePrices, each joined by "#".
  std::string ToData() const;
  // The first three "|" parts, each a "#" list of integers with at least 5, 2 and 2 entries
  // (the entries the game reads); nothing otherwise.
  static std::optional<StoreValues> Parse(std::string_view data);

  // Entry i of a list, or 0 when the list is shorter.
  static int32_t At(const std::vector<int32_t>& list, size_t i) { return i < list.size() ? list[i] : 0; }

  bool operator==(const StoreValues&) const = default;
};

}  // namespace mw
