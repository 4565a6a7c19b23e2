/*
 * Keeps the tunable values of the game in two layers: the defaults file read into the authored
 * record, and the values of the remote settings service laid over it. Activate makes the authored
 * record the active one, registers for updates and starts a fetch; each update runs Deserialize
 * again. Bools, ints, floats and strings go into maps that the getters ask before the defaults,
 * while bundles, spin tables, store values and ranges are written straight into the record's data.
 * Values that do not parse or fail the range checks are left out, so the earlier value stays in
 * force.
 */
#include "economy/remote.h"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "economy/item_manager.h"
#include "economy/store.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "framework/uutil.h"
#include "platform/log.h"
#include "platform/services/remote_settings.h"
#include "platform/storage.h"

namespace mw {

using json = nlohmann::json;

namespace {

// ParseType searches this list, so a new type needs an entry here as well as a name in TypeName;
// otherwise the defaults file cannot use it.
constexpr Remote::Type kTypes[] = {Remote::Type::None,          Remote::Type::Bool,   Remote::Type::Int,
                                   Remote::Type::Float,         Remote::Type::String, Remote::Type::ValuePackData,
                                   Remote::Type::Items,         Remote::Type::SpinRewardData,
                                   Remote::Type::StoreValues,   Remote::Type::Range};

// Day and month are not padded but the time is: "5.3.2024 - 07:04:09".
std::string ServerUpdateText(const DateTime& t) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%d.%d.%d - %02d:%02d:%02d", t.day, t.month, t.year, t.hour, t.minute, t.second);
  return buf;
}

bool NoNegative(const Items& i) {
  return i.gemCount >= 0 && i.keyCount >= 0 && i.revealOneCount >= 0 && i.revealOneKWCount >= 0 &&
         i.reveal50Count >= 0 && i.removeExtraCount >= 0;
}

bool NoNegative(const StoreValues& v) {
  for (const std::vector<int32_t>* list : {&v.gemAmounts, &v.lifeAmounts, &v.lifePrices})
    for (int32_t n : *list)
      if (n < 0) return false;
  return true;
}

// Infinity and NaN are refused along with negatives. The order of the ends is not checked, so a
// minimum above the maximum passes.
bool NoNegative(const Range& r) { return std::isfinite(r.min) && std::isfinite(r.max) && r.min >= 0 && r.max >= 0; }

// The test is written as !(w >= 0) because every comparison with NaN is false, so NaN is refused
// too.
bool NoNegative(const RewardRandomization& t) {
  for (float w : t.rewardDrawCountProp)
    if (!(w >= 0) || !std::isfinite(w)) return false;
  for (float w : {t.gemFreq, t.keyFreq, t.removeExtraFreq, t.revealOneFreq, t.revealOneKWFreq, t.reveal50Freq})
    if (!(w >= 0) || !std::isfinite(w)) return false;
  for (const Range* r : {&t.gemRange, &t.keyRange, &t.removeExtraRange, &t.revealOneRange, &t.revealOneKWRange,
                         &t.reveal50Range})
    if (!NoNegative(*r)) return false;
  return true;
}

// A value that parses but cannot be meant (a price that pays the player, a negative amount):
// skipped with one line, as a value that does not parse is.
bool Sane(const std::string& key, bool sane) {
  if (!sane) Log::Warning("Remote: " + key + " skipped: a negative price or amount, or fewer than one life");
  return sane;
}

}  // namespace

std::string Remote::TypeName(Type type) {
  switch (type) {
    case Type::None: return "None";
    case Type::Bool: return "Bool";
    case Type::Int: return "Int";
    case Type::Float: return "Float";
    case Type::String: return "String";
    case Type::ValuePackData: return "ValuePackData";
    case Type::Items: return "Items";
    case Type::SpinRewardData: return "SpinRewardData";
    case Type::StoreValues: return "StoreValues";
    case Type::Range: return "Range";
  }
  return std::to_string(static_cast<int32_t>(type));
}

// The match is exact, including case: "Int" is found, "int" gives nothing.
std::optional<Remote::Type> Remote::ParseType(const std::string& name) {
  for (Type t : kTypes)
    if (TypeName(t) == name) return t;
  return std::nullopt;
}

// False means the text is no JSON object and out is untouched. True can still come with a filled
// error text, since a bad key entry is skipped while the rest is loaded.
bool Remote::Parse(const std::string& text, Remote& out, std::string* error) {
  // The false turns exceptions off; broken text then gives a discarded value, which the next line
  // tests.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    if (error) *error = "the defaults are not a JSON object";
    return false;
  }
  std::string problems;
  if (auto it = doc.find("keys"); it != doc.end() && it->is_array()) {
    for (const json& k : *it) {
      const bool shaped = k.is_object() && k.contains("key") && k["key"].is_string() && k.contains("type") &&
                          k["type"].is_string();
      std::optional<Type> type = shaped ? ParseType(k["type"].get<std::string>()) : std::nullopt;
      if (!type) {
        problems += (problems.empty() ? "" : ", ") + k.dump();
        continue;
      }
      // Both lists grow together, so one index stands for the same key in each.
      out.remoteSettingKeys.push_back(k["key"].get<std::string>());
      out.remoteSettingTypes.push_back(*type);
    }
  }
  if (!problems.empty()) Log::Error("<color=red>Remote: </color>keys that do not read: " + problems);
  std::string dataProblems;
  out._data->Load(doc, &dataProblems);
  if (error) *error = problems + (problems.empty() || dataProblems.empty() ? "" : ", ") + dataProblems;
  return true;
}

std::unique_ptr<Remote>& Remote::AuthoredSlot() {
  static std::unique_ptr<Remote> slot;
  return slot;
}

// Reads the defaults file on first use and returns the same record until Reset.
Remote& Remote::Authored() {
  auto& slot = AuthoredSlot();
  if (slot) return *slot;
  // The slot is filled before the file is read, so a missing or broken file leaves a record with
  // its built-in values and is not read again at each access.
  slot = std::make_unique<Remote>();
  std::optional<std::string> text = Assets::Read(kDefaultsFile);
  std::string why;
  if (!text)
    Log::Error(std::string("<color=red>Remote: </color>no defaults file ") + kDefaultsFile);
  else if (!Parse(*text, *slot, &why))
    Log::Error(std::string("<color=red>Remote: </color>") + kDefaultsFile + ": " + why);
  valueTypes.clear();
  for (size_t i = 0; i < slot->remoteSettingKeys.size(); ++i)
    valueTypes[slot->remoteSettingKeys[i]] = slot->remoteSettingTypes[i];
  return *slot;
}

// Before Activate this falls back to the authored record, so callers can ask for data at any time,
// and the first such call may read the file.
RemoteData& Remote::data() { return *(r ? r : &Authored())->_data; }

// Makes this record the active one and connects it to the service. The listener captures this, so
// it has to be removed before the record is destroyed, as Reset does.
void Remote::Serialize() {
  r = this;
  RemoteSettings& service = RemoteSettings::Get();
  service.AddUpdatedListener(this, [this] {
    // An update for a record that is no longer active must not change its values or the screen.
    if (r != this) return;
    Deserialize();
    // What the new values change on screen: the life maximum, the shop's amounts and prices.
    if (ItemManager::im) {
      ItemManager::UpdateLabel(ItemType::Life, false);
      ItemManager::StartLifeRegain();
    }
    if (Store::s) Store::s->UpdatePanel();
  });
  // Applies what the service can answer now, so that the values do not wait for the fetch; its
  // result comes in through the listener.
  Deserialize();
  service.Fetch();
}

// Rebuilds the maps from nothing, so a key the service no longer has falls back to its default.
// Bundles, tables and ranges in the data are not cleared: they keep the last accepted value until
// a new one passes.
void Remote::Deserialize() {
  serverUpdate = ServerUpdateText(WallClock::Get().LocalNow());
  bools.clear();
  ints.clear();
  floats.clear();
  strings.clear();
  RemoteData& d = *_data;
  enabled = d.enableRemoteSettings;
  Log::Info(std::string("<color=green>Deserialise Remote Setting Values: </color>") + (enabled ? "True" : "False"));
  // With remote settings off the maps stay empty, and the getters answer from the defaults.
  if (!enabled) return;
  const RemoteSettings& service = RemoteSettings::Get();
  for (size_t i = 0; i < remoteSettingKeys.size() && i < remoteSettingTypes.size(); ++i) {
    const std::string& key = remoteSettingKeys[i];
    switch (remoteSettingTypes[i]) {
      case Type::Bool: bools[key] = service.GetBool(key, false); break;
      case Type::Int: {
        // kNoInt marks an unset key and is skipped without a warning. A "max_lives" of 0 is
        // refused with one, while 0 is accepted for any other key.
        const int32_t v = service.GetInt(key, RemoteSettings::kNoInt);
        // Every tunable count is at least zero; a maximum of lives at least one.
        if (v != RemoteSettings::kNoInt && Sane(key, v >= (key == "max_lives" ? 1 : 0))) ints[key] = v;
        break;
      }
      case Type::Float: {
        // NaN stands for an unset key and passes silently; infinity is not NaN, so it reaches Sane
        // and is logged.
        const float v = service.GetFloat(key, std::nanf(""));
        if (!std::isnan(v) && Sane(key, std::isfinite(v) && v >= 0)) floats[key] = v;
        break;
      }
      case Type::String:
        if (std::optional<std::string> v = service.GetString(key, std::nullopt)) strings[key] = *v;
        break;
      case Type::ValuePackData:
        if (std::optional<ValuePackData> vp = ValuePackData::DataToValuePackData(service.GetString(key, std::nullopt));
            vp && Sane(key, NoNegative(vp->items)))
          d.PutValuePack(*vp);
        break;
      case Type::SpinRewardData:
        if (auto table = RewardRandomization::Deserialize(service.GetString(key, std::nullopt));
            table && Sane(key, NoNegative(*table))) {
          // The key chooses the table to replace; a spin table under another key is read but not
          // stored.
          if (key == "free_spin") d.freeSpin = *table;
          if (key == "challenge_spin") d.challengeSpin = *table;
        }
        break;
      case Type::Items: {
        std::optional<std::string> text = service.GetString(key, std::nullopt);
        std::optional<Items> items = text ? Items::Parse(*text) : std::nullopt;
        // An unset or unreadable text stops at the first test without a log line here; only
        // negative amounts reach the warning.
        if (!items || !Sane(key, NoNegative(*items))) break;
        if (key == "ref_item_value") d.refItemValues = *items;
        if (key == "store_item_amounts") d.storeItemAmts = *items;
        if (key == "preorder_reward") d.preorderReward = *items;
        if (key == "start_reward") d.startReward = *items;
        break;
      }
      // The key is not compared for StoreValues or Range: with several keys of one of these types,
      // the last accepted in list order stays.
      case Type::StoreValues: {
        std::optional<std::string> text = service.GetString(key, std::nullopt);
        if (std::optional<StoreValues> v = text ? StoreValues::Parse(*text) : std::nullopt; v && Sane(key, NoNegative(*v)))
          d.storeValues = *v;
        break;
      }
      case Type::Range: {
        const std::string text = service.GetString(key, std::string()).value_or("");
        if (text.empty()) break;
        if (std::optional<Range> v = Range::Parse(text); v && Sane(key, NoNegative(*v))) d.giftShowFreq = *v;
        break;
      }
      case Type::None: break;
    }
  }
}

bool Remote::GetBool(const std::string& id) {
  if (auto v = UUtil::Find(bools, id)) return *v;
  return data().GetBool(id).value_or(false);
}

int32_t Remote::GetInt(const std::string& id) { return FindInt(id).value_or(0); }

// Nothing is returned only when both layers lack the key, which lets a caller tell an unset value
// from a stored 0; GetInt turns both into 0.
std::optional<int32_t> Remote::FindInt(const std::string& id) {
  if (auto v = UUtil::Find(ints, id)) return v;
  return data().GetInt(id);
}

float Remote::GetFloat(const std::string& id) {
  if (auto v = UUtil::Find(floats, id)) return *v;
  return data().GetFloat(id).value_or(0.0f);
}

std::optional<std::string> Remote::GetString(const std::string& id) {
  if (auto v = UUtil::Find(strings, id)) return v;
  return data().GetString(id);
}

ValuePackData* Remote::FindValuePack(const std::string& productID) { return data().FindValuePack(productID); }

// For callers that expect the pack to exist: a miss is logged, but null is still returned and has
// to be checked. The pointer belongs to the record, so it must not be kept across Reset.
ValuePackData* Remote::GetValuePack(const std::string& productID) {
  ValuePackData* vp = FindValuePack(productID);
  if (!vp) Log::Error("doesn't contain valuePack: " + productID);
  return vp;
}

void Remote::Activate() {
  // Serialize sets r, so a second call neither registers nor fetches again.
  if (!r) Authored().Serialize();
}

// Returns to the state before first use; the next access reads the defaults file again. Listeners
// go first, while the records they captured still exist.
void Remote::Reset() {
  if (r) RemoteSettings::Get().RemoveUpdatedListener(r);
  r = nullptr;
  // The active record may be a different one from the authored record, so both are unregistered.
  if (AuthoredSlot()) RemoteSettings::Get().RemoveUpdatedListener(AuthoredSlot().get());
  // The offers leave the date-window registry with the record that holds them.
  ValuePackData::timeFramePacks.clear();
  AuthoredSlot().reset();
  valueTypes.clear();
  bools.clear();
  ints.clear();
  floats.clear();
  strings.clear();
  serverUpdate.clear();
}

// --- the poller

void RemotePoller::Update() { RemoteSettings::Get().Poll(); }

void RemotePoller::OnApplicationFocus(bool focus) {
  // Coming back to the game asks for fresh values; the listener set in Serialize applies them.
  if (focus) RemoteSettings::Get().Fetch();
}

}  // namespace mw
