/*
 * Carries a purchase from the buy call to the credited goods. Start sets up the store and points
 * the particle targets at the current scene, and Update drives the store. BuyProductID sets
 * lockBuy, keeps the caller's callback and hands the product to the store, whose answer comes back
 * through Listener to ProcessPurchase or OnPurchaseFailed. Both release the lock and end in
 * Finish, which tells the caller. Lock, callback and targets are static, so they outlive the
 * component that set them.
 */
#include "economy/iap_operator.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "economy/item_manager.h"
#include "economy/remote.h"
#include "economy/store.h"
#include "economy/value_pack.h"
#include "framework/messages.h"
#include "platform/log.h"
#include "economy/purchase_reports.h"

namespace mw {

// The wording of an id matters: ProsessPurchase takes one with "gems" in it as a gem pack and
// reads the number after "_" as an index into gemAmounts; one with "pack" is looked up by its
// whole id.
const std::vector<std::string> IAPOperator::consumableProducts = {
    "gems_0", "gems_1", "gems_2", "gems_3", "gems_4",
    "starter_value_pack", "little_pack", "large_pack", "major_value_pack", "superb_value_pack"};

class IAPOperator::Listener : public StoreListener {
 public:
  void OnInitialized() override { IAPOperator::OnInitialized(); }
  void OnInitializeFailed(InitializationFailureReason reason) override {
    Log::Warning("OnInitializeFailed InitializationFailureReason:" + InitializationFailureReasonName(reason));
  }
  PurchaseProcessingResult ProcessPurchase(const Product& product) override {
    return IAPOperator::ProcessPurchase(product);
  }
  void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) override {
    IAPOperator::OnPurchaseFailed(product, reason);
  }
};

namespace {

// initStarted is set when setup is asked for, initialized only once the store reports ready. Held
// in one struct so that Reset can drop it all in a single assignment.
struct PackageState {
  std::unique_ptr<PurchasingStore> store;
  bool initStarted = false;
  bool initialized = false;
};

PackageState& Package() {
  static PackageState state;
  return state;
}

// The short id of a store id: the part after its last ".".
std::string ShortId(const std::string& storeId) {
  // The application identifier may hold dots itself, so the last one counts: "a.b.gems_2" gives
  // "gems_2".
  const size_t dot = storeId.rfind('.');
  return dot == std::string::npos ? storeId : storeId.substr(dot + 1);
}

IAPOperator::Listener* TheListener() {
  // A function's static, so the pointer given to the store stays valid after Reset replaces the
  // package.
  static IAPOperator::Listener listener;
  return &listener;
}

}  // namespace

std::string IAPOperator::StoreId(const std::string& productID) { return ApplicationIdentifier() + "." + productID; }

PurchasingStore* IAPOperator::store() {
  PackageState& p = Package();
  if (!p.store) p.store = PurchasingStore::Create();
  return p.store.get();
}

void IAPOperator::Reset() {
  // Destroys the store along with both setup flags. A pending callback is dropped below without
  // being called.
  Package() = PackageState{};
  lockBuy = false;
  callback = nullptr;
  _gemBtns.clear();
  _gemsTR = NodeRef();
  _lives = NodeRef();
}

void IAPOperator::InitializePurchasing() {
  PackageState& p = Package();
  // Start calls this for each new component; the flags let only the first call reach the store,
  // even while its answer is outstanding.
  if (p.initialized || p.initStarted) return;
  p.initStarted = true;
  std::vector<std::string> ids;
  for (const std::string& id : consumableProducts) ids.push_back(StoreId(id));
  store()->Initialize(TheListener(), ids);
}

bool IAPOperator::IsInitialized() { return Package().initialized; }

void IAPOperator::OnInitialized() {
  Package().initialized = true;
  Log::Info("<color=green>IAPOperator: </color>the store is ready");
  // Prices and value texts can now be shown.
  if (Store::s) Store::s->UpdatePanel();
}

const Product* IAPOperator::GetProductInfo(const std::string& productID) {
  if (!IsInitialized()) return nullptr;
  return store()->WithID(StoreId(productID));
}

float IAPOperator::referenceValue() {
  const Product* base = GetProductInfo("gems_0");
  // A price of zero or less cannot be divided by, so it counts as no store. 100 gems at a price of
  // 2 give 50.
  if (!base || base->metadata.localizedPrice <= 0) return std::nanf("");
  return static_cast<float>(StoreValues::At(Remote::data().storeValues.gemAmounts, 0) / base->metadata.localizedPrice);
}

void IAPOperator::Finish(bool ok) {
  // Moved out before the call, so a callback that starts another purchase can set its own without
  // losing it, and a second Finish finds nothing to call.
  auto done = std::move(callback);
  callback = nullptr;
  if (done) done(ok);
}

void IAPOperator::BuyProductID(const std::string& productID, std::function<void(bool)> cb) {
  // One purchase at a time: a call made meanwhile leaves the running one's callback alone, and its
  // own is not called.
  if (lockBuy) {
    Log::Info("Initialize Purchase pending...");
    return;
  }
  callback = std::move(cb);
  const std::string storeId = StoreId(productID);
  // Set before the overlay opens, because the overlay's condition reads it and would otherwise
  // find the purchase already over.
  lockBuy = true;
  if (Messages::Get())
    Messages::Get()->ShowLoadingScreen(
        kStoreWait, [] { return !lockBuy; },
        [] {
          if (Messages::Get())
            Messages::Get()->ShowText("No Connection to Store", "Fix your internet connection to continue.",
                                         "Okay :)");
        });
  if (!IsInitialized()) {
    // Unlocked before Finish, so the callback may try another purchase straight away.
    lockBuy = false;
    Finish(false);
    Log::Info("BuyProductID FAIL. Not initialized.");
    return;
  }
  const Product* product = store()->WithID(storeId);
  if (!product || !product->availableToPurchase) {
    lockBuy = false;
    Finish(false);
    // The short id only: the store id carries the application identifier.
    Log::Info("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase\n" +
              productID);
    return;
  }
  Log::Info("Purchasing product asychronously: '" + productID + "'");
  store()->InitiatePurchase(storeId);
}

PurchaseProcessingResult IAPOperator::ProcessPurchase(const Product& product) {
  lockBuy = false;
  const std::string shortId = ShortId(product.definitionId);
  // Works without a BuyProductID before it: callback is then empty and Finish does nothing.
  ProsessPurchase(shortId, &product);
  const HardBuyProduct bought{product.metadata.isoCurrencyCode, static_cast<float>(product.metadata.localizedPrice),
                              product.transactionID};
  PurchaseReports::HardBuy(shortId, &bought);
  return PurchaseProcessingResult::Complete;
}

void IAPOperator::OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) {
  lockBuy = false;
  Log::Info("OnPurchaseFailed: FAIL. Product: '" + ShortId(product.storeSpecificId) +
            "', PurchaseFailureReason: " + PurchaseFailureReasonName(reason));
  Finish(false);
}

void IAPOperator::ShowErrorNotReceived(const std::string& productID) {
  std::string ids;
  for (const std::string& id : consumableProducts) ids += (ids.empty() ? "" : "\n") + id;
  Log::Error("Purchace Failed: " + productID + " - not found, products:\n" + ids);
  if (Messages::Get())
    Messages::Get()->ShowText(
        "ERROR", "Transaction was completed, but product not received.\nSend email to Developer, to get refunds.\n",
        "Okay :/");
}

bool IAPOperator::ProsessPurchase(const std::string& productID, const Product* args) {
  lockBuy = false;
  // Stays false with no inventory, a gem number out of range, an unknown pack or an id with
  // neither word; each of these ends in the error dialog and report below.
  bool credited = false;
  ItemManager* im = ItemManager::im;
  if (!im) {
    Log::Error("IAPOperator: no inventory to credit " + productID);
  } else if (productID.find("gems") != std::string::npos) {
    // "gems_3" gives n = 3. The digits must reach the end of the id: "gems_3x" stops early and
    // "gems" has no "_", so both leave n at -1 and are refused below.
    const size_t under = productID.rfind('_');
    int n = -1;
    if (under != std::string::npos) {
      const char* first = productID.data() + under + 1;
      const char* last = productID.data() + productID.size();
      auto [end, ec] = std::from_chars(first, last, n);
      if (ec != std::errc() || end != last) n = -1;
    }
    const std::vector<int32_t>& amounts = Remote::data().storeValues.gemAmounts;
    if (n < 0 || static_cast<size_t>(n) >= amounts.size()) {
      Log::Error("Gems Failed to add");
    } else {
      const int32_t amount = amounts[static_cast<size_t>(n)];
      // The particles need an open shop, this pack's button and a gem counter to fly to; with one
      // of them absent the gems are added directly.
      Node* button = static_cast<size_t>(n) < _gemBtns.size() ? _gemBtns[static_cast<size_t>(n)].get() : nullptr;
      if (Store::IsOpen() && button && _gemsTR)
        im->ValueExplosion(button, _gemsTR.get(), ItemType::Gems, amount, true, std::nullopt, true);
      else
        ItemManager::SetGems(SaturatingAdd(ItemManager::GemCount(), amount), true);
      credited = true;
    }
  } else if (productID.find("pack") != std::string::npos) {
    if (ValuePackData* vp = Remote::GetValuePack(productID)) {
      Node* from = vp->transform.get();
      if (_gemsTR && from)
        ItemManager::GetContents(vp->items, true, from, _gemsTR.get());
      else
        ItemManager::GetContents(vp->items, false, nullptr, nullptr);
      // GetContents credits no lives, so the refill is done here. It tops up and never takes away:
      // with a maximum of 5, 3 lives gain 2, while 7 lives gain 0 and stay 7.
      const int32_t max = ItemManager::livesMax(), now = ItemManager::LivesCount();
      if (_lives && from)
        im->ValueExplosion(from, _lives.get(), ItemType::Life, std::max(0, max - now), true, std::nullopt, true);
      else
        ItemManager::SetLives(std::max(max, now), true);
      // Raised before the offer and the shop are told, so the count they can read is already the
      // new one.
      vp->SetBuyCount(vp->buyCount() + 1);
      if (vp->valuePack) vp->valuePack->UpdatePurchaseCount();
      if (Store::s) Store::s->OnOfferBought();
      credited = true;
    } else {
      Log::Error("pack not found: " + productID);
    }
  }
  if (!credited) {
    ShowErrorNotReceived(productID);
    PurchaseReports::HardBuyError(
        {productID, args ? args->receipt : std::string(), args ? args->transactionID : std::string()},
        "hardbuy_completed_product_not_received");
  }
  // Paid for but not received is a failure to the caller; the dialog above says so too.
  Finish(credited);
  return credited;
}

void IAPOperator::RestorePurchases() {
  if (!IsInitialized()) {
    Log::Info("RestorePurchases FAIL. Not initialized.");
    return;
  }
  if (store()->SupportsRestore()) {
    Log::Info("RestorePurchases started ...");
    store()->RestoreTransactions([](bool result) {
      Log::Info(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                ". If no further messages, no purchases available to restore.");
    });
    return;
  }
  Log::Info("RestorePurchases FAIL. Not supported on this platform. Current = Desktop");
}

void IAPOperator::Start() {
  iap = this;
  InitializePurchasing();
  // Cleared first, so that buttons of the previous scene's shop do not shift the indices that pack
  // numbers select.
  _gemBtns.clear();
  for (Node* b : gemBtns) _gemBtns.emplace_back(b);
  _gemsTR = NodeRef(gems);
  _lives = NodeRef(lives);
}

void IAPOperator::Update() {
  // While two components overlap, only the one that started last drives the shared store.
  if (iap == this) store()->Update();
}

void IAPOperator::OnDestroy() {
  // A newer component may have taken over already; its pointer must survive the old one's end.
  if (iap == this) iap = nullptr;
}

}  // namespace mw
