#pragma once
// Inventory item kinds, purchase results, a reward bundle and a single item amount.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace mw {

// The value 1 is not assigned.
enum class ItemType : int32_t {
  None = -1,
  Gems = 0,
  Life = 2,
  Keys = 3,
  RevealOne = 4,
  RevealOneKW = 5,
  Reveal50 = 6,
  Reveal50KW = 7,
  RemoveExtra = 8,
};

enum class BuyResult : int32_t {
  Completed = 0,
  NotEnoughKeys = 1,
  NotEnoughGems = 2,
  NotEnoughLevels = 3,
  NotAvailbale = 4,
  AlreadyOwned = 5,
  Error = 6,
};

// a + b held to the 32-bit range: a count at the limit stays there instead of wrapping.
constexpr int32_t SaturatingAdd(int32_t a, int64_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return sum > INT32_MAX ? INT32_MAX : sum < INT32_MIN ? INT32_MIN : static_cast<int32_t>(sum);
}

std::string ItemTypeName(ItemType type);
std::string BuyResultName(BuyResult result);

struct Item {
  ItemType type = ItemType::None;
  int32_t count = 0;

  // The sprite tag of the type, or "NO IDENTIFIED ITEM TYPE".
  std::string TypeToString() const;
  std::string ToString() const;  // tag followed by the count
  // The same tags; nothing where TypeToString has no tag.
  static std::optional<std::string> ToTextID(ItemType item);
  // The sprite tag of every item type that has a picture ("<sprite name=gems>"); the one table
  // of item pictures. Nothing for None and unknown types.
  static std::optional<std::string> SpriteTag(ItemType item);
};

// A reward bundle. No lives and no Reveal50KW.
struct Items {
  int32_t gemCount = 0;
  int32_t keyCount = 0;
  int32_t revealOneCount = 0;
  int32_t revealOneKWCount = 0;
  int32_t reveal50Count = 0;
  int32_t removeExtraCount = 0;

  Items() = default;
  Items(int32_t gemCount, int32_t revealOneCount, int32_t revealOneKWCount, int32_t reveal50Count,
        int32_t keysCount, int32_t removeExtraCount);
  bool operator==(const Items&) const = default;

  // The remote reference value (gems for one unit) and shop unit amount of a kind.
  static int32_t Value(ItemType item);
  static int32_t Count(ItemType item);
  // The bundle's worth in gems; keys are not counted.
  int32_t value() const;
  std::string Description(bool divide) const;

  // gems#revealOne#revealOneKW#reveal50#keys#removeExtra
  std::string ToData() const;
  // At least six "#"-separated integers, every piece an integer; nothing otherwise.
  static std::optional<Items> Parse(std::string_view data);
};

}  // namespace mw
