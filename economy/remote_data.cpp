/*
 * Turns the defaults document into typed values and keeps the offers that remote settings later
 * update. Small readers check the JSON type and return nothing on a mismatch; loading then keeps
 * the old value, notes the field's name and carries on, so one bad field does not cost the rest.
 * Several structured values may be written either as readable JSON or as the compact text that the
 * remote service delivers. Offers from both sources end in the same insert-or-update step, which
 * keeps one object per product id.
 */
#include "economy/remote_data.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "framework/uutil.h"
#include "platform/log.h"

namespace mw {

using json = nlohmann::json;

namespace {

// Every read checks the JSON type first: a wrong type must not stop the game.
std::optional<int32_t> IntOf(const json& j) {
  // Only JSON integers pass: 2.0 is a float and is refused, and 3000000000 is refused because it
  // does not fit 32 bits.
  if (j.is_number_integer()) {
    const int64_t n = j.get<int64_t>();
    if (n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max())
      return static_cast<int32_t>(n);
  }
  return std::nullopt;
}

// Integers are accepted as well, so a weight may be written as 3 or 3.0.
std::optional<float> FloatOf(const json& j) {
  if (!j.is_number()) return std::nullopt;
  return j.get<float>();
}

std::optional<std::string> StringOf(const json& j) {
  if (!j.is_string()) return std::nullopt;
  return j.get<std::string>();
}

// One bad element refuses the whole list, because dropping it would shift the later entries to
// other positions.
std::optional<std::vector<int32_t>> IntListOf(const json& j) {
  if (!j.is_array()) return std::nullopt;
  std::vector<int32_t> out;
  for (const json& e : j) {
    std::optional<int32_t> n = IntOf(e);
    if (!n) return std::nullopt;
    out.push_back(*n);
  }
  return out;
}

// Takes the text form or an array of exactly two numbers, so [2, 5] gives Range(2, 5).
std::optional<Range> RangeOf(const json& j) {
  if (j.is_string()) return Range::Parse(j.get<std::string>());
  if (!j.is_array() || j.size() != 2) return std::nullopt;
  std::optional<float> a = FloatOf(j[0]), b = FloatOf(j[1]);
  if (!a || !b) return std::nullopt;
  return Range(*a, *b);
}

// The item kinds of a bundle and of a wheel table, by their names in the file.
constexpr const char* kBundleKeys[] = {"gems", "revealOne", "revealOneKW", "reveal50", "keys", "removeExtra"};

// Builds the table in a local and returns it only when everything named in it reads, so a bad
// entry never leaves a half-changed wheel. Kinds left out keep the values a new
// RewardRandomization starts with.
std::optional<RewardRandomization> SpinOf(const json& j) {
  if (j.is_string()) return RewardRandomization::Deserialize(j.get<std::string>());
  if (!j.is_object()) return std::nullopt;
  RewardRandomization r;
  if (auto it = j.find("drawCountWeights"); it != j.end()) {
    // When the list is given it replaces the starting weights completely, and it must hold at
    // least one number.
    if (!it->is_array() || it->empty()) return std::nullopt;
    r.rewardDrawCountProp.clear();
    for (const json& w : *it) {
      std::optional<float> f = FloatOf(w);
      if (!f) return std::nullopt;
      r.rewardDrawCountProp.push_back(*f);
    }
  }
  struct Kind {
    const char* name;
    float* weight;
    Range* amount;
  };
  // Ties each name in the file to its weight and amount in r, so one loop reads them all. The
  // pointers are valid only while r lives in this function.
  const Kind kinds[] = {{"gems", &r.gemFreq, &r.gemRange},
                        {"keys", &r.keyFreq, &r.keyRange},
                        {"removeExtra", &r.removeExtraFreq, &r.removeExtraRange},
                        {"revealOne", &r.revealOneFreq, &r.revealOneRange},
                        {"revealOneKW", &r.revealOneKWFreq, &r.revealOneKWRange},
                        {"reveal50", &r.reveal50Freq, &r.reveal50Range}};
  const json* weights = j.contains("weights") ? &j["weights"] : nullptr;
  const json* amounts = j.contains("amounts") ? &j["amounts"] : nullptr;
  // Checked before the loop because looking up a name with [] on a value that is no object is an
  // error in the JSON library.
  if ((weights && !weights->is_object()) || (amounts && !amounts->is_object())) return std::nullopt;
  for (const Kind& k : kinds) {
    if (weights && weights->contains(k.name)) {
      std::optional<float> w = FloatOf((*weights)[k.name]);
      if (!w) return std::nullopt;
      *k.weight = *w;
    }
    if (amounts && amounts->contains(k.name)) {
      std::optional<Range> a = RangeOf((*amounts)[k.name]);
      if (!a) return std::nullopt;
      *k.amount = *a;
    }
  }
  return r;
}

std::optional<StoreValues> StoreValuesOf(const json& j) {
  if (j.is_string()) return StoreValues::Parse(j.get<std::string>());
  if (!j.is_object()) return std::nullopt;
  StoreValues v;
  std::vector<int32_t>* lists[] = {&v.gemAmounts, &v.lifeAmounts, &v.lifePrices};
  const char* names[] = {"gemAmounts", "lifeAmounts", "lifePrices"};
  for (int i = 0; i < 3; ++i) {
    // Unlike the wheel table, nothing is optional here: all three lists must be present and hold
    // only integers.
    if (!j.contains(names[i])) return std::nullopt;
    std::optional<std::vector<int32_t>> list = IntListOf(j[names[i]]);
    if (!list) return std::nullopt;
    *lists[i] = std::move(*list);
  }
  // The same entries the text form asks for.
  return StoreValues::Parse(v.ToData());
}

std::optional<QuizPuzzle> PuzzleOf(const json& j) {
  if (!j.is_object()) return std::nullopt;
  QuizPuzzle p;
  std::optional<std::string> answer = j.contains("answer") ? StringOf(j["answer"]) : std::nullopt;
  // A puzzle needs a non-empty answer and an associations array. The array itself may be empty,
  // but one entry that is no string refuses the puzzle.
  if (!answer || answer->empty() || !j.contains("associations") || !j["associations"].is_array()) return std::nullopt;
  p.answer = *answer;
  for (const json& a : j["associations"]) {
    std::optional<std::string> s = StringOf(a);
    if (!s) return std::nullopt;
    p.associations.push_back(*s);
  }
  return p;
}

// Adds to the map without clearing it, so keys the document does not name keep their values. A bad
// entry is reported as field.key, for example "ints.lives", and the others still load.
template <class V, class Read>
void LoadMap(const json& doc, const char* field, std::map<std::string, V>& out, Read read, std::string* problems) {
  auto it = doc.find(field);
  if (it == doc.end()) return;
  if (!it->is_object()) {
    *problems += std::string(problems->empty() ? "" : ", ") + field;
    return;
  }
  for (auto& [key, value] : it->items()) {
    std::optional<V> v = read(value);
    if (v)
      out[key] = *v;
    else
      *problems += std::string(problems->empty() ? "" : ", ") + field + "." + key;
  }
}

std::optional<bool> BoolOf(const json& j) {
  if (!j.is_boolean()) return std::nullopt;
  return j.get<bool>();
}

}  // namespace

// Writes the names that ItemsFromJson looks for, so a bundle written here can be read back.
json RemoteData::ItemsToJson(const Items& i) {
  return {{"gems", i.gemCount},          {"revealOne", i.revealOneCount}, {"revealOneKW", i.revealOneKWCount},
          {"reveal50", i.reveal50Count}, {"keys", i.keyCount},            {"removeExtra", i.removeExtraCount}};
}

std::optional<Items> RemoteData::ItemsFromJson(const json& j) {
  if (j.is_string()) return Items::Parse(j.get<std::string>());
  if (!j.is_object()) return std::nullopt;
  Items out;
  // The order must match kBundleKeys, since the loop pairs the two arrays by index; swapping two
  // entries would silently swap two item kinds.
  int32_t* fields[] = {&out.gemCount,      &out.revealOneCount, &out.revealOneKWCount,
                       &out.reveal50Count, &out.keyCount,       &out.removeExtraCount};
  for (size_t k = 0; k < 6; ++k) {
    auto it = j.find(kBundleKeys[k]);
    if (it == j.end()) continue;  // a kind not named is none of it
    std::optional<int32_t> n = IntOf(*it);
    // A kind that is present but no 32-bit integer refuses the whole bundle, so it is not mistaken
    // for a count of zero.
    if (!n) return std::nullopt;
    *fields[k] = *n;
  }
  return out;
}

// Uses the field names ValuePackFromJson reads, with timeFrameType written by name and items as a
// nested object.
json RemoteData::ValuePackToJson(const ValuePackData& vp) {
  return {{"name", vp.name},
          {"productID", vp.productID},
          {"index", vp.index},
          {"offerLimit", vp.offerLimit},
          {"items", ItemsToJson(vp.items)},
          {"iconPath", vp.iconPath},
          {"timeFrameType", ValuePackData::TypeName(vp.timeFrameType)},
          {"offerTime", vp.offerTime}};
}

std::optional<ValuePackData> RemoteData::ValuePackFromJson(const json& j, std::string* error) {
  // This path leaves error as it was. Load relies on that: an empty reason there becomes "an offer
  // text".
  if (j.is_string()) return ValuePackData::DataToValuePackData(j.get<std::string>());
  auto fail = [&](const std::string& why) -> std::optional<ValuePackData> {
    if (error) *error = why;
    return std::nullopt;
  };
  if (!j.is_object()) return fail("an offer is neither an object nor an offer text");
  // Through the text form, so an authored offer obeys the same rules as a remote one.
  auto text = [&](const char* key) { return j.contains(key) ? StringOf(j[key]).value_or("") : std::string(); };
  // Absent counts as 0, but a value of the wrong type gives nothing and fails the offer below.
  auto number = [&](const char* key) { return j.contains(key) ? IntOf(j[key]) : std::optional<int32_t>(0); };
  std::optional<int32_t> index = number("index"), limit = number("offerLimit");
  std::optional<Items> items = j.contains("items") ? ItemsFromJson(j["items"]) : std::optional<Items>(Items());
  if (!index || !limit || !items) return fail("offer " + text("productID") + ": index, offerLimit or items");
  // The type may be a name or a number. A number is passed on as digits, and with neither the
  // offer gets "Always".
  std::string type = j.contains("timeFrameType") && j["timeFrameType"].is_number_integer()
                         ? std::to_string(j["timeFrameType"].get<int>())
                         : text("timeFrameType");
  if (type.empty()) type = "Always";
  // The position between the bars gives each value its meaning, so this order has to stay the one
  // DataToValuePackData reads. With index 2 and no offerLimit, the third and fourth parts are "2"
  // and "0".
  const std::string line = text("name") + "|" + text("productID") + "|" + std::to_string(*index) + "|" +
                           std::to_string(*limit) + "|" + items->ToData() + "|" + text("iconPath") + "|" + type + "|" +
                           text("offerTime");
  std::optional<ValuePackData> vp = ValuePackData::DataToValuePackData(line);
  if (!vp) return fail("offer " + text("productID") + " does not read");
  return vp;
}

// These four look only at the defaults; Remote consults its maps of delivered values first and
// comes here when they lack the key.
std::optional<bool> RemoteData::GetBool(const std::string& key) const { return UUtil::Find(bools, key); }
std::optional<int32_t> RemoteData::GetInt(const std::string& key) const { return UUtil::Find(ints, key); }
std::optional<float> RemoteData::GetFloat(const std::string& key) const { return UUtil::Find(floats, key); }
std::optional<std::string> RemoteData::GetString(const std::string& key) const { return UUtil::Find(strings, key); }

// A linear search that returns the first match. PutValuePack searches here before it appends,
// which keeps product ids unique in the list.
ValuePackData* RemoteData::FindValuePack(const std::string& productID) const {
  for (const auto& vp : valuePacks)
    if (vp && vp->productID == productID) return vp.get();
  return nullptr;
}

ValuePackData* RemoteData::PutValuePack(const ValuePackData& offer) {
  if (ValuePackData* existing = FindValuePack(offer.productID)) {
    // The offer is disabled while its definition changes and enabled again afterwards, so it is
    // not active under the old definition when the new one is assigned. The object stays the same,
    // so pointers held elsewhere see the new definition.
    existing->Disable();
    existing->AssignDefinition(offer);
    existing->Enable();
    return existing;
  }
  auto vp = std::make_unique<ValuePackData>();
  vp->AssignDefinition(offer);
  vp->Enable();
  valuePacks.push_back(std::move(vp));
  // The pointer stays valid as the list grows, because the vector moves only the owning pointers
  // and not the offers.
  return valuePacks.back().get();
}

bool RemoteData::Load(const json& doc, std::string* error) {
  if (!doc.is_object()) {
    if (error) *error = "the defaults are no JSON object";
    return false;
  }
  std::string problems;
  // Joins the names of unreadable fields with ", " so one log line at the end covers the whole
  // document.
  auto note = [&](const std::string& field) { problems += (problems.empty() ? "" : ", ") + field; };
  if (auto it = doc.find("enableRemoteSettings"); it != doc.end()) {
    if (std::optional<bool> b = BoolOf(*it))
      enableRemoteSettings = *b;
    else
      note("enableRemoteSettings");
  }
  LoadMap(doc, "bools", bools, BoolOf, &problems);
  LoadMap(doc, "ints", ints, IntOf, &problems);
  LoadMap(doc, "floats", floats, FloatOf, &problems);
  LoadMap(doc, "strings", strings, StringOf, &problems);

  // Shared steps for the structured fields: absent means untouched, readable means replaced,
  // unreadable means noted and untouched. The target's type must match what the reader returns.
  auto field = [&](const char* name, auto read, auto& target) {
    auto it = doc.find(name);
    if (it == doc.end()) return;
    if (auto v = read(*it))
      target = *v;
    else
      note(name);
  };
  field("refItemValues", ItemsFromJson, refItemValues);
  field("storeItemAmts", ItemsFromJson, storeItemAmts);
  field("preorderReward", ItemsFromJson, preorderReward);
  field("startReward", ItemsFromJson, startReward);
  field("freeSpin", SpinOf, freeSpin);
  field("challengeSpin", SpinOf, challengeSpin);
  field("storeValues", StoreValuesOf, storeValues);
  field("giftShowFreq", RangeOf, giftShowFreq);

  if (auto it = doc.find("valuePacks"); it != doc.end()) {
    if (!it->is_array()) note("valuePacks");
    else
      for (const json& j : *it) {
        std::string why;
        // Offers go through PutValuePack, so a product id that appears twice ends as one offer
        // with the later definition.
        if (std::optional<ValuePackData> vp = ValuePackFromJson(j, &why))
          PutValuePack(*vp);
        else
          note("valuePacks (" + (why.empty() ? std::string("an offer text") : why) + ")");
      }
  }
  if (auto it = doc.find("challengePuzzles"); it != doc.end()) {
    if (!it->is_array()) note("challengePuzzles");
    else
      for (const json& j : *it) {
        if (std::optional<QuizPuzzle> p = PuzzleOf(j))
          challengePuzzles.push_back(std::move(*p));
        else
          note("challengePuzzles (a puzzle)");
      }
  }
  if (!problems.empty()) Log::Error("<color=red>RemoteData: </color>these defaults do not read: " + problems);
  // Overwrites the caller's text even when nothing went wrong, leaving it empty. The result is
  // still true with problems noted, so a caller that cares about single fields has to look at this
  // text.
  if (error) *error = problems;
  return true;
}

}  // namespace mw
