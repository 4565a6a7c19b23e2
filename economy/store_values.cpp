/*
 * Turns the shop's amounts and prices into their remote text and back, refusing text with too few
 * parts or entries.
 */
#include "economy/store_values.h"

#include "framework/uutil.h"

namespace mw {
namespace {

std::string Join(const std::vector<int32_t>& list) {
  std::string out;
  // The separator goes before each entry but the first: 1, 2, 3 gives "1#2#3".
  for (size_t i = 0; i < list.size(); ++i) out += (i ? "#" : "") + std::to_string(list[i]);
  return out;
}

}  // namespace

std::string StoreValues::ToData() const { return Join(gemAmounts) + "|" + Join(lifeAmounts) + "|" + Join(lifePrices); }

std::optional<StoreValues> StoreValues::Parse(std::string_view data) {
  std::vector<std::string_view> parts;
  size_t from = 0;
  // Stops at three parts, so text after a third "|" is ignored. "1#2|3" yields only two parts and
  // is refused below.
  while (parts.size() < 3) {
    const size_t bar = data.find('|', from);
    parts.push_back(data.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
    if (bar == std::string_view::npos) break;
    from = bar + 1;
  }
  if (parts.size() < 3) return std::nullopt;
  const size_t needed[] = {kGemPacks, kLifeOffers, kLifeOffers};
  std::vector<int32_t> lists[3];
  for (size_t i = 0; i < 3; ++i) {
    std::optional<std::vector<int>> values = UUtil::ParseIntArray(parts[i], '#');
    // Fewer entries than the shop reads would leave packs without an amount.
    if (!values || values->size() < needed[i]) return std::nullopt;
    lists[i].assign(values->begin(), values->end());
  }
  return StoreValues{std::move(lists[0]), std::move(lists[1]), std::move(lists[2])};
}

}  // namespace mw
