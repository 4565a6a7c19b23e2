/*
 * Runs in-app purchases against a listener, with a catalogue-backed local store or one that
 * refuses everything. The local store does not call the listener from inside a request: Initialize
 * and InitiatePurchase queue closures through Later, and Update counts them down and runs those
 * that are due. A purchase passes from InitiatePurchase to the payment sheet and then to a queued
 * Complete, which fills in the receipt, extends the ledger and tells the listener. Initialize has
 * to come first, because a purchase request without a listener is dropped. The factory and the
 * payment sheet are process-wide slots.
 */
#include "platform/services/purchasing.h"

#include <cmath>
#include <cstdio>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/storage.h"

namespace mw {

using json = nlohmann::json;

namespace {

PurchasingStore::Factory& CurrentFactory() {
  static PurchasingStore::Factory factory;
  return factory;
}

json Config() {
  std::optional<std::string> text = Assets::Read("config.json");
  if (!text) return json::object();
  // With exceptions off, bad JSON gives a discarded value, which is not an object, so callers get
  // an empty object and their fallbacks apply.
  json doc = json::parse(*text, nullptr, false);
  return doc.is_object() ? doc : json::object();
}

std::string ConfigString(const char* key, const std::string& fallback) {
  json c = Config();
  auto it = c.find(key);
  return it != c.end() && it->is_string() ? it->get<std::string>() : fallback;
}

std::string RandomHex(int bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < bytes; ++i) {
    // One byte per round, high digit first: 0xA7 gives "a7", so the result has twice as many
    // characters as bytes.
    const unsigned v = Random::IdentifierBits() & 0xff;
    out += digits[v >> 4];
    out += digits[v & 15];
  }
  return out;
}

}  // namespace

std::string ApplicationIdentifier() { return ConfigString("applicationIdentifier", "com.mindweave.wordgame"); }

std::string InitializationFailureReasonName(InitializationFailureReason reason) {
  switch (reason) {
    case InitializationFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case InitializationFailureReason::NoProductsAvailable: return "NoProductsAvailable";
    case InitializationFailureReason::AppNotKnown: return "AppNotKnown";
  }
  return "Unknown";
}

std::string PurchaseFailureReasonName(PurchaseFailureReason reason) {
  switch (reason) {
    case PurchaseFailureReason::PurchasingUnavailable: return "PurchasingUnavailable";
    case PurchaseFailureReason::ExistingPurchasePending: return "ExistingPurchasePending";
    case PurchaseFailureReason::ProductUnavailable: return "ProductUnavailable";
    case PurchaseFailureReason::SignatureInvalid: return "SignatureInvalid";
    case PurchaseFailureReason::UserCancelled: return "UserCancelled";
    case PurchaseFailureReason::PaymentDeclined: return "PaymentDeclined";
    case PurchaseFailureReason::DuplicateTransaction: return "DuplicateTransaction";
    case PurchaseFailureReason::Unknown: return "Unknown";
  }
  return "Unknown";
}

std::unique_ptr<PurchasingStore> PurchasingStore::Create() {
  if (CurrentFactory()) return CurrentFactory()();
  const std::string file = ConfigString("storeProductsFile", "store_products.json");
  std::optional<std::string> text = Assets::Read(file);
  std::optional<LocalStore::Catalogue> catalogue = text ? LocalStore::ParseCatalogue(*text) : std::nullopt;
  // An empty catalogue still gives a working store: it initialises normally, but every product
  // stays unavailable and purchases fail with ProductUnavailable.
  if (!catalogue) {
    Log::Error("Purchasing: the local store's products file " + file + " does not read; no products");
    catalogue = LocalStore::Catalogue{};
  }
  return std::make_unique<LocalStore>(ApplicationIdentifier(), std::move(*catalogue));
}

void PurchasingStore::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

// --- no store

void NoStore::Initialize(StoreListener* listener, const std::vector<std::string>&) {
  listener_ = listener;
  // The refusal waits for the next Update, so the listener is not called back while it is still
  // inside Initialize.
  answerPending_ = true;
}

void NoStore::InitiatePurchase(const std::string& storeId) {
  if (!listener_) return;
  Product p;
  p.definitionId = p.storeSpecificId = storeId;
  listener_->OnPurchaseFailed(p, PurchaseFailureReason::PurchasingUnavailable);
}

void NoStore::Update() {
  if (!answerPending_ || !listener_) return;
  // Cleared before the callback, so a listener that calls Initialize again from it gets a fresh
  // answer on a later Update.
  answerPending_ = false;
  listener_->OnInitializeFailed(InitializationFailureReason::PurchasingUnavailable);
}

// --- local store

std::optional<LocalStore::Catalogue> LocalStore::ParseCatalogue(const std::string& text) {
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("products") || !doc["products"].is_array())
    return std::nullopt;
  Catalogue c;
  if (doc.contains("currency") && doc["currency"].is_string()) c.currency = doc["currency"].get<std::string>();
  if (doc.contains("currencySymbol") && doc["currencySymbol"].is_string())
    c.currencySymbol = doc["currencySymbol"].get<std::string>();
  for (const json& p : doc["products"]) {
    // One malformed product rejects the whole catalogue, not just its own entry; only a missing
    // title is forgiven, with the id standing in for it.
    if (!p.is_object() || !p.contains("id") || !p["id"].is_string() || !p.contains("price") || !p["price"].is_number())
      return std::nullopt;
    Catalogue::Entry e;
    e.id = p["id"].get<std::string>();
    if (e.id.empty()) return std::nullopt;  // no store id to sell it under
    e.title = p.contains("title") && p["title"].is_string() ? p["title"].get<std::string>() : e.id;
    e.price = p["price"].get<double>();
    if (!std::isfinite(e.price) || e.price <= 0) return std::nullopt;
    c.products.push_back(std::move(e));
  }
  return c;
}

LocalStore::LocalStore(std::string applicationId, Catalogue catalogue)
    : applicationId_(std::move(applicationId)), catalogue_(std::move(catalogue)) {}

std::string LocalStore::PriceText(const Catalogue& c, double price) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", price);
  return c.currencySymbol + buf;
}

// The delay is counted in Update calls: with answerFrames at 12 the closure runs in the twelfth
// Update from now, and with 0 or less in the next one.
void LocalStore::Later(std::function<void()> deliver) { pending_.push_back({answerFrames, std::move(deliver)}); }

void LocalStore::Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) {
  listener_ = listener;
  // The ids are captured by value because the caller's list may be gone when this runs. Rebuilding
  // products_ here invalidates pointers that WithID gave out earlier.
  Later([this, consumableIds] {
    products_.clear();
    for (const std::string& id : consumableIds) {
      Product p;
      p.definitionId = p.storeSpecificId = id;
      for (const Catalogue::Entry& e : catalogue_.products) {
        // The requested id must equal prefix, dot and short id: "app" and "coins" match only
        // "app.coins". An id without a match is still listed, but stays unavailable.
        if (applicationId_ + "." + e.id != id) continue;
        p.availableToPurchase = true;
        p.metadata = {e.title, PriceText(catalogue_, e.price), e.price, catalogue_.currency};
      }
      products_.push_back(std::move(p));
    }
    ready_ = true;
    if (listener_) listener_->OnInitialized();
  });
}

// The pointer refers into products_, so it holds only until the next initialisation answer
// rebuilds that list; copy the product to keep it longer.
const Product* LocalStore::WithID(const std::string& storeId) const {
  if (!ready_) return nullptr;
  for (const Product& p : products_)
    if (p.definitionId == storeId) return &p;
  return nullptr;
}

void LocalStore::InitiatePurchase(const std::string& storeId) {
  if (!listener_) return;
  const Product* p = WithID(storeId);
  // Looks the product up again on delivery, since the list may have been rebuilt meanwhile. Both
  // ids are set even for an unknown product, so the listener can tell which request failed.
  auto fail = [this, storeId](PurchaseFailureReason reason) {
    Later([this, storeId, reason] {
      Product failed;
      if (const Product* known = WithID(storeId)) failed = *known;
      failed.definitionId = failed.storeSpecificId = storeId;
      if (listener_) listener_->OnPurchaseFailed(failed, reason);
    });
  };
  // Tested first, so a second request while the sheet is up fails as pending whatever its id. The
  // flag drops with the player's choice, not with the completed purchase.
  if (sheetOpen_) return fail(PurchaseFailureReason::ExistingPurchasePending);
  if (!p || !p->availableToPurchase) return fail(PurchaseFailureReason::ProductUnavailable);
  PaymentSheet* sheet = PaymentSheet::Get();
  if (!sheet) return fail(PurchaseFailureReason::PurchasingUnavailable);
  // Must be set before Present, because a sheet may answer from inside that call; the answer would
  // otherwise be ignored as a repeat and the flag would then stay set.
  sheetOpen_ = true;
  PaymentSheetRequest request;
  request.title = p->metadata.localizedTitle;
  request.price = p->metadata.localizedPriceString;
  // Captures this, so the store has to outlive any request whose answer can still be called.
  request.answer = [this, storeId, fail](bool buy) {
    if (!sheetOpen_) return;  // answered once only
    sheetOpen_ = false;
    if (!buy) return fail(PurchaseFailureReason::UserCancelled);
    Later([this, storeId] { Complete(storeId); });
  };
  sheet->Present(request);
}

namespace {
std::unique_ptr<PaymentSheet>& SheetSlot() {
  static std::unique_ptr<PaymentSheet> sheet;
  return sheet;
}
}  // namespace

void PaymentSheet::Set(std::unique_ptr<PaymentSheet> sheet) { SheetSlot() = std::move(sheet); }

PaymentSheet* PaymentSheet::Get() { return SheetSlot().get(); }

RecordingPaymentSheet* RecordingPaymentSheet::Install() {
  auto sheet = std::make_unique<RecordingPaymentSheet>();
  // The slot takes ownership below; this raw pointer is valid only until another sheet is set.
  RecordingPaymentSheet* out = sheet.get();
  Set(std::move(sheet));
  return out;
}

void LocalStore::Complete(const std::string& storeId) {
  // Searches by id instead of holding a pointer from the time of the request, because an
  // initialisation answer may have replaced the list during the wait.
  auto it = std::find_if(products_.begin(), products_.end(), [&](const Product& p) { return p.definitionId == storeId; });
  if (it == products_.end() || !listener_) return;
  Product& p = *it;
  ++transactions_;
  p.transactionID = "LOCAL." + RandomHex(16);
  const DateTime now = WallClock::Get().LocalNow();
  json receipt = {{"Store", "LocalStore"},
                  {"TransactionID", p.transactionID},
                  {"Payload", {{"productId", storeId}, {"price", p.metadata.localizedPrice},
                               {"currency", p.metadata.isoCurrencyCode}, {"purchaseTime", now.ToString()}}}};
  // The receipt and transaction id are stored in the listed product itself, so WithID shows them
  // afterwards, until a later purchase of it or a new initialisation replaces them.
  p.receipt = receipt.dump();
  json line = {{"time", now.ToString()}, {"product", storeId}, {"transactionID", p.transactionID},
               {"price", p.metadata.localizedPrice}, {"currency", p.metadata.isoCurrencyCode}};
  Storage& storage = Storage::Get();
  std::string ledger = storage.Read(kLedgerFile).value_or("");
  // A last line cut short (a damaged file) keeps to itself: the new record starts a line.
  if (!ledger.empty() && ledger.back() != '\n') ledger += '\n';
  // Rewrites the whole ledger with the new line added. This happens before the listener is told,
  // and a failed write does not stop the purchase from being delivered.
  const bool written = storage.Write(kLedgerFile, ledger + line.dump() + "\n");
  if (!written) Log::Warning("Purchasing: the purchase ledger was not saved");
  // Kept by the store (its reads see the line) and written again until it is on the disk.
  Storage::ReportWrite(kLedgerFile, written);
  // The game answers Complete at once: every product here is consumed when it is credited.
  listener_->ProcessPurchase(p);
}

void LocalStore::Update() {
  // Answers due now are taken out first: an answer may queue the next one.
  std::vector<std::function<void()>> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Counts down before testing, so an entry queued with 1 is due in the very next Update; erase
    // returns the following entry, which keeps the queue order.
    if (--it->frames <= 0) {
      due.push_back(std::move(it->deliver));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Closures may call Later freely here, as pending_ is no longer being walked; what they add
  // starts counting with the next Update.
  for (auto& d : due) d();
}

}  // namespace mw
