#pragma once
// The bridge to the in-app purchasing package: sets up the ten consumable products, starts
// one purchase at a time behind a waiting overlay, and credits what the package reports as
// bought: gems for the gem packs, the bundle and a full refill of lives for the offers.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"
#include "platform/services/purchasing.h"

namespace mw {

class IAPOperator : public Component {
 public:
  static inline IAPOperator* iap = nullptr;
  // The short ids, gem packs first.
  static const std::vector<std::string> consumableProducts;

  // The particle start points and targets of the current scene's shop (copied from the
  // component when it starts); an offer pop-up points the two counters at its own.
  static inline std::vector<NodeRef> _gemBtns;
  static inline NodeRef _gemsTR;
  static inline NodeRef _lives;
  static inline bool lockBuy = false;
  static inline std::function<void(bool)> callback;

  // --- the component's own targets
  std::vector<Node*> gemBtns;
  Node* gems = nullptr;
  Node* lives = nullptr;

  // How long the waiting overlay waits for the store.
  static constexpr float kStoreWait = 10;

  static void InitializePurchasing();
  static bool IsInitialized();
  static void BuyProductID(const std::string& productID, std::function<void(bool)> callback = {});
  // The package's product of a short id; nothing when not ready or unknown.
  static const Product* GetProductInfo(const std::string& productID);
  // Gems per currency unit of the base pack "gems_0"; NaN without the store.
  static float referenceValue();
  static void RestorePurchases();
  // Credits a purchase. False when the product could not be credited.
  static bool ProsessPurchase(const std::string& productID, const Product* args = nullptr);
  static std::string StoreId(const std::string& productID);

  // The package in use (made on first use through PurchasingStore::Create).
  static PurchasingStore* store();
  // Drops the package and every purchase state (a restart, tests).
  static void Reset();

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  class Listener;  // the package's callbacks, for the whole run

 private:
  static void OnInitialized();
  static void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason);
  static PurchaseProcessingResult ProcessPurchase(const Product& product);
  static void Finish(bool ok);
  static void ShowErrorNotReceived(const std::string& productID);
};

}  // namespace mw
