// A remote-settings document: any text read as the document (through the service's own parse)
// and applied over the shipped defaults; whatever it holds, every value the game then reads is
// in its sane range (no negative price or amount, at least one life), and each complex value
// it took writes a text that reads back the same.
#include <cmath>

#include <nlohmann/json.hpp>

#include "economy/item_manager.h"
#include "economy/remote.h"
#include "fuzz_support.h"
#include "platform/services/remote_settings.h"

namespace {

bool NoNegative(const mw::Items& i) {
  return i.gemCount >= 0 && i.keyCount >= 0 && i.revealOneCount >= 0 && i.revealOneKWCount >= 0 &&
         i.reveal50Count >= 0 && i.removeExtraCount >= 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  static const std::string defaults = Assets::Read(Remote::kDefaultsFile).value_or("");
  std::optional<nlohmann::json> doc = JsonRemoteSettings::ParseDocument(std::string(fuzz::Text(data, size)));
  if (!doc) return 0;
  MemoryRemoteSettings* service = MemoryRemoteSettings::Install();
  Remote record;
  std::string why;
  FUZZ_CHECK(Remote::Parse(defaults, record, &why), "the shipped defaults: " + why);
  record.Serialize();
  service->next = std::move(*doc);
  service->Fetch();
  service->Poll();
  const RemoteData& d = *record._data;
  FUZZ_CHECK(ItemManager::livesMax() >= 1, "max lives " + std::to_string(ItemManager::livesMax()));
  for (const std::vector<int32_t>* list : {&d.storeValues.gemAmounts, &d.storeValues.lifeAmounts, &d.storeValues.lifePrices})
    for (int32_t n : *list) FUZZ_CHECK(n >= 0, d.storeValues.ToData());
  for (const Items* i : {&d.refItemValues, &d.storeItemAmts, &d.preorderReward, &d.startReward})
    FUZZ_CHECK(NoNegative(*i), i->ToData());
  for (const auto& vp : d.valuePacks) FUZZ_CHECK(!vp || NoNegative(vp->items), vp->items.ToData());
  FUZZ_CHECK(d.giftShowFreq.min >= 0 && d.giftShowFreq.max >= 0, d.giftShowFreq.ToData());
  for (const auto& [key, v] : Remote::floats) FUZZ_CHECK(std::isfinite(v) && v >= 0, key);
  const std::optional<StoreValues> again = StoreValues::Parse(d.storeValues.ToData());
  FUZZ_CHECK(again && *again == d.storeValues, d.storeValues.ToData());
  const std::optional<RewardRandomization> spin = RewardRandomization::Deserialize(d.freeSpin.ToData());
  FUZZ_CHECK(spin && spin->ToData() == d.freeSpin.ToData(), d.freeSpin.ToData());
  Remote::Reset();
  RemoteSettings::Set(nullptr);
  return 0;
}
