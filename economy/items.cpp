/*
 * Gives item kinds and purchase results their text, and holds the arithmetic and text form of a
 * reward bundle. Reference values and shop amounts are read from Remote::data() at each call, so
 * the worth of the same bundle can change when new settings arrive. ToData, Parse and the
 * constructor share one field order with keys in fifth place, which differs from the order the
 * members are declared in; the three have to change together.
 */
#include "economy/items.h"

#include <vector>

#include "economy/remote.h"
#include "framework/text_format.h"
#include "framework/uutil.h"

namespace mw {

std::string ItemTypeName(ItemType type) {
  switch (type) {
    case ItemType::None: return "None";
    case ItemType::Gems: return "Gems";
    case ItemType::Life: return "Life";
    case ItemType::Keys: return "Keys";
    case ItemType::RevealOne: return "RevealOne";
    case ItemType::RevealOneKW: return "RevealOneKW";
    case ItemType::Reveal50: return "Reveal50";
    case ItemType::Reveal50KW: return "Reveal50KW";
    case ItemType::RemoveExtra: return "RemoveExtra";
  }
  // Reached by a number that names no enumerator: a cast from the unassigned 1 gives "1".
  return std::to_string(static_cast<int32_t>(type));
}

std::string BuyResultName(BuyResult result) {
  switch (result) {
    case BuyResult::Completed: return "Completed";
    case BuyResult::NotEnoughKeys: return "NotEnoughKeys";
    case BuyResult::NotEnoughGems: return "NotEnoughGems";
    case BuyResult::NotEnoughLevels: return "NotEnoughLevels";
    case BuyResult::NotAvailbale: return "NotAvailbale";
    case BuyResult::AlreadyOwned: return "AlreadyOwned";
    case BuyResult::Error: return "Error";
  }
  return std::to_string(static_cast<int32_t>(result));
}

std::optional<std::string> Item::SpriteTag(ItemType item) {
  switch (item) {
    case ItemType::Gems: return "<sprite name=gems>";
    case ItemType::Life: return "<sprite name=hearth>";
    case ItemType::Keys: return "<sprite name=keys1>";
    case ItemType::RevealOne: return "<sprite name=r1>";
    case ItemType::RevealOneKW: return "<sprite name=r1kw>";
    case ItemType::Reveal50: return "<sprite name=r50>";
    case ItemType::Reveal50KW: return "<sprite name=r50kw>";
    case ItemType::RemoveExtra: return "<sprite name=re>";
    default: return std::nullopt;
  }
}

std::optional<std::string> Item::ToTextID(ItemType item) {
  // The text form names no Reveal50KW (a bundle never holds one), though it has a picture.
  if (item == ItemType::Reveal50KW) return std::nullopt;
  return SpriteTag(item);
}

std::string Item::TypeToString() const { return ToTextID(type).value_or("NO IDENTIFIED ITEM TYPE"); }

// No space goes between tag and number: 50 gems read "<sprite name=gems>50".
std::string Item::ToString() const { return TypeToString() + std::to_string(count); }


// The arguments follow the "#" text form, not the member order: Items(50, 1, 0, 0, 2, 0) is 50
// gems, one RevealOne and two keys.
Items::Items(int32_t gems, int32_t revealOne, int32_t revealOneKW, int32_t reveal50, int32_t keys,
             int32_t removeExtra)
    : gemCount(gems),
      keyCount(keys),
      revealOneCount(revealOne),
      revealOneKWCount(revealOneKW),
      reveal50Count(reveal50),
      removeExtraCount(removeExtra) {}

namespace {

// The bundle field that stands for one item kind, or nothing.
const int32_t* FieldOf(const Items& bundle, ItemType item) {
  // Life, Reveal50KW and None have no field and give null, so each caller picks its own fallback:
  // 1 in Value, 0 in Count. The pointer leads into the bundle passed in and is valid only as long
  // as that bundle.
  switch (item) {
    case ItemType::Gems: return &bundle.gemCount;
    case ItemType::Keys: return &bundle.keyCount;
    case ItemType::RevealOne: return &bundle.revealOneCount;
    case ItemType::RevealOneKW: return &bundle.revealOneKWCount;
    case ItemType::Reveal50: return &bundle.reveal50Count;
    case ItemType::RemoveExtra: return &bundle.removeExtraCount;
    default: return nullptr;
  }
}

}  // namespace

int32_t Items::Value(ItemType item) {
  const Items* ref = &Remote::data().refItemValues;
  // A gem is worth one gem; kinds without a reference value count as one.
  if (item == ItemType::Gems) return 1;
  const int32_t* field = FieldOf(*ref, item);
  // The fallback is for kinds without a field only; a reference value of 0 is returned as 0.
  return field ? *field : 1;
}

int32_t Items::Count(ItemType item) {
  const Items* amounts = &Remote::data().storeItemAmts;
  const int32_t* field = FieldOf(*amounts, item);
  return field ? *field : 0;
}

int32_t Items::value() const {
  // Summed wide and held to the 32-bit range: large remote values must not wrap to a negative worth.
  const int64_t sum = int64_t{gemCount} + int64_t{Value(ItemType::RevealOne)} * revealOneCount +
                      int64_t{Value(ItemType::RevealOneKW)} * revealOneKWCount +
                      int64_t{Value(ItemType::Reveal50)} * reveal50Count +
                      int64_t{Value(ItemType::RemoveExtra)} * removeExtraCount;
  // Adding to zero uses just the clamp: a sum of 3,000,000,000 comes back as 2,147,483,647. With a
  // reference value of 30, 50 gems and two RevealOne give 50 + 30 * 2 = 110.
  return SaturatingAdd(0, sum);
}

// Lists the entries in the fixed order of the table and skips counts of zero or less. Keys are not
// in the table, so a bundle of keys alone gives an empty text.
std::string Items::Description(bool divide) const {
  const std::pair<ItemType, int32_t> entries[] = {{ItemType::Gems, gemCount},
                                                  {ItemType::RemoveExtra, removeExtraCount},
                                                  {ItemType::RevealOne, revealOneCount},
                                                  {ItemType::RevealOneKW, revealOneKWCount},
                                                  {ItemType::Reveal50, reveal50Count}};
  std::string out;
  int n = 0;
  for (const auto& [type, count] : entries) {
    if (count <= 0) continue;
    if (n) out += ", ";
    // n counts the entries already written, so the break comes before the third one, after its
    // comma. With five entries at most, n ends at 4 here and the text never gets a second break.
    if (divide && n % 3 == 2) out += "\n";
    out += Item{type, count}.ToString();
    ++n;
  }
  return out;
}

std::string Items::ToData() const {
  // One text, no temporaries: a key word's reward is logged with it at every such answer.
  std::string out;
  // Six numbers of up to 11 characters (a sign and ten digits), each with room for a separator.
  out.reserve(6 * 12);
  for (int32_t v : {gemCount, revealOneCount, revealOneKWCount, reveal50Count, keyCount, removeExtraCount}) {
    // The text is empty only before the first number, so no "#" leads or trails.
    if (!out.empty()) out += '#';
    AppendInt(out, v);
  }
  return out;
}

std::optional<Items> Items::Parse(std::string_view data) {
  std::optional<std::vector<int>> values = UUtil::ParseIntArray(data, '#');
  // Pieces after the sixth are ignored. The sign is not checked here; Remote::Deserialize does
  // that with NoNegative before it accepts a bundle.
  if (!values || values->size() < 6) return std::nullopt;
  const std::vector<int>& v = *values;
  return Items(v[0], v[1], v[2], v[3], v[4], v[5]);
}

}  // namespace mw
