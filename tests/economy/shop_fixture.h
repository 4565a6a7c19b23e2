#pragma once
// The inventory world plus the shop's outside: a remote-settings record of known values,
// the local store over a small catalogue whose payment sheet the test answers, and the
// purchase state cleared before and after each test.
#include <string>
#include <vector>

#include "economy/iap_operator.h"
#include "economy/remote.h"
#include "economy/store.h"
#include "economy/value_pack_data.h"
#include "inventory_fixture.h"
#include "platform/services/purchasing.h"
#include "platform/services/remote_settings.h"

namespace mw {

inline const char* kShopDefaults = R"({
  "keys": [{"key": "max_lives", "type": "Int"}, {"key": "store_values", "type": "StoreValues"},
           {"key": "superb_value_pack", "type": "ValuePackData"}],
  "ints": {"max_lives": 5},
  "refItemValues": {"revealOne": 10, "revealOneKW": 15, "reveal50": 25, "removeExtra": 20},
  "storeItemAmts": {"revealOne": 3, "revealOneKW": 3, "reveal50": 2, "removeExtra": 3},
  "storeValues": {"gemAmounts": [100, 550, 1200, 2500, 6500], "lifeAmounts": [5, 10], "lifePrices": [50, 90]},
  "valuePacks": [
    {"name": "Starter", "productID": "starter_value_pack", "index": 0, "offerLimit": 2, "items": {"gems": 200}},
    {"name": "Little", "productID": "little_pack", "index": 1, "items": {"gems": 300}},
    {"name": "Large", "productID": "large_pack", "index": 2, "items": {"gems": 400}},
    {"name": "Timed", "productID": "superb_value_pack", "index": 3, "timeFrameType": "Timer", "offerTime": "2",
     "items": {"gems": 50, "revealOne": 1}},
    {"name": "June", "productID": "major_value_pack", "index": 4, "timeFrameType": "TimeFrame",
     "offerTime": "1.6.18-8.6.18", "items": {"gems": 1000}}
  ]
})";

class ShopFixture : public InventoryFixture {
 protected:
  // The store ids carry the application identifier of the build's settings.
  const std::string kAppId = ApplicationIdentifier();

  void SetUp() override {
    InventoryFixture::SetUp();
    remoteService = MemoryRemoteSettings::Install();
    ASSERT_TRUE(Remote::Parse(kShopDefaults, record, nullptr));
    record.Serialize();
    PurchasingStore::SetFactory([this] {
      auto s = std::make_unique<LocalStore>(kAppId, catalogue);
      s->answerFrames = 3;
      localStore = s.get();
      return s;
    });
    sheet = RecordingPaymentSheet::Install();
  }

  void ResetStatics() override {
    InventoryFixture::ResetStatics();
    Remote::Reset();
    RemoteSettings::Reset();
    IAPOperator::Reset();
    PurchasingStore::SetFactory(nullptr);
    PaymentSheet::Set(nullptr);
    ValuePackData::timeFramePacks.clear();
  }

  // Prices of the catalogue: gems_0 costs 1.00, so one currency unit buys 100 gems.
  LocalStore::Catalogue catalogue{"EUR",
                                  "€",
                                  {{"gems_0", "100 Gems (Test)", 1.00},
                                   {"gems_1", "550 Gems (Test)", 5.00},
                                   {"gems_2", "1200 Gems (Test)", 10.00},
                                   {"gems_3", "2500 Gems", 20.00},
                                   {"gems_4", "6500 Gems", 50.00},
                                   {"starter_value_pack", "Starter", 1.00},
                                   {"little_pack", "Little", 1.00},
                                   {"large_pack", "Large", 1.00},
                                   {"superb_value_pack", "Timed", 1.00}}};

  // The store is set up and has answered.
  void ReadyStore() {
    IAPOperator::InitializePurchasing();
    StepStore(5);
    ASSERT_TRUE(IAPOperator::IsInitialized());
  }
  // Frames as the operator component would run them (the store answers on its updates).
  void StepStore(int frames) {
    for (int i = 0; i < frames; ++i) {
      IAPOperator::store()->Update();
      Frame();
    }
  }
  void AnswerSheet(bool buy) {
    ASSERT_FALSE(sheet->requests.empty());
    sheet->requests.back().answer(buy);
    StepStore(5);
  }

  Remote record;
  MemoryRemoteSettings* remoteService = nullptr;
  LocalStore* localStore = nullptr;
  RecordingPaymentSheet* sheet = nullptr;
};

}  // namespace mw
