#pragma once
// The in-app purchasing package: consumable products set up by store id, initialisation
// with a listener, purchase by id and the package callbacks (ready, not ready, a purchase to
// process with its receipt and transaction id, a failed purchase). Callbacks come on the
// thread that calls Update, between frames.
//
// Desktop: a local store whose products, titles, prices and currency come from an authored
// file; a purchase shows a payment sheet (product title, price, "Buy", "Cancel") through the
// sheet presenter the app installs, and the store answers a few frames after the choice.
// Or no store at all: never ready.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mw {

struct ProductMetadata {
  std::string localizedTitle;
  std::string localizedPriceString;
  double localizedPrice = 0;
  std::string isoCurrencyCode;
};

struct Product {
  std::string definitionId;     // the store id the game set up
  std::string storeSpecificId;  // the id in the store's own catalogue
  bool availableToPurchase = false;
  ProductMetadata metadata;
  std::string receipt;        // of the last completed purchase
  std::string transactionID;  // of the last completed purchase
};

enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
enum class PurchaseProcessingResult { Complete, Pending };

// The application identifier that prefixes every store id ("applicationIdentifier" in
// assets/config.json).
std::string ApplicationIdentifier();

std::string InitializationFailureReasonName(InitializationFailureReason reason);
std::string PurchaseFailureReasonName(PurchaseFailureReason reason);

class StoreListener {
 public:
  virtual ~StoreListener() = default;
  virtual void OnInitialized() = 0;
  virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
  virtual PurchaseProcessingResult ProcessPurchase(const Product& product) = 0;
  virtual void OnPurchaseFailed(const Product& product, PurchaseFailureReason reason) = 0;
};

class PurchasingStore {
 public:
  virtual ~PurchasingStore() = default;
  // Sets up the consumable products by store id; the answer comes through the listener.
  virtual void Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) = 0;
  // A set-up product by store id; nothing before the store is ready or for an unknown id.
  virtual const Product* WithID(const std::string& storeId) const = 0;
  virtual void InitiatePurchase(const std::string& storeId) = 0;
  // Moves pending answers on; called once per frame.
  virtual void Update() {}
  // Apple platforms only: asks the store to send the purchases again.
  virtual bool SupportsRestore() const { return false; }
  virtual void RestoreTransactions(std::function<void(bool)> done) {
    if (done) done(false);
  }

  // The package for this run. The default (no factory) is the local store over the
  // authored products file.
  using Factory = std::function<std::unique_ptr<PurchasingStore>()>;
  static std::unique_ptr<PurchasingStore> Create();
  static void SetFactory(Factory factory);  // an empty factory restores the default
};

// What a payment sheet shows, and how it answers: true = "Buy", false = "Cancel".
struct PaymentSheetRequest {
  std::string title;  // the product's title
  std::string price;  // its price text
  std::function<void(bool buy)> answer;
};

// Where the local store asks the player: the app installs its sheet once at start-up; without
// one a purchase fails as unavailable.
class PaymentSheet {
 public:
  virtual ~PaymentSheet() = default;
  virtual void Present(const PaymentSheetRequest& request) = 0;

  static void Set(std::unique_ptr<PaymentSheet> sheet);
  static PaymentSheet* Get();
};

// Test double: keeps every request; answers at once when told how.
class RecordingPaymentSheet : public PaymentSheet {
 public:
  std::vector<PaymentSheetRequest> requests;
  std::optional<bool> answerAtOnce;

  void Present(const PaymentSheetRequest& request) override {
    requests.push_back(request);
    if (answerAtOnce) request.answer(*answerAtOnce);
  }
  // Puts a fresh double in place as the process's sheet; returns it.
  static RecordingPaymentSheet* Install();
};

// The store that never becomes ready: prices cannot be shown and nothing can be bought.
class NoStore : public PurchasingStore {
 public:
  void Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) override;
  const Product* WithID(const std::string&) const override { return nullptr; }
  void InitiatePurchase(const std::string& storeId) override;
  void Update() override;

 private:
  StoreListener* listener_ = nullptr;
  bool answerPending_ = false;
};

// The desktop's local store.
class LocalStore : public PurchasingStore {
 public:
  struct Catalogue {
    std::string currency = "USD";
    std::string currencySymbol = "$";
    struct Entry {
      std::string id;  // short id
      std::string title;
      double price = 0;
    };
    std::vector<Entry> products;
  };
  // Reads {"currency", "currencySymbol", "products": [{"id", "title", "price"}]}; nothing
  // when the text is no such document.
  static std::optional<Catalogue> ParseCatalogue(const std::string& text);

  // Store ids are applicationId + "." + short id.
  LocalStore(std::string applicationId, Catalogue catalogue);

  // How many frames the store takes to answer (initialisation, and after the sheet's choice).
  int answerFrames = 12;
  // Completed purchases are appended here in the data folder, one JSON object a line.
  static constexpr const char* kLedgerFile = "purchases.jsonl";

  void Initialize(StoreListener* listener, const std::vector<std::string>& consumableIds) override;
  const Product* WithID(const std::string& storeId) const override;
  void InitiatePurchase(const std::string& storeId) override;
  void Update() override;

  bool sheetOpen() const { return sheetOpen_; }

 private:
  struct Pending {
    int frames = 0;
    std::function<void()> deliver;
  };
  void Later(std::function<void()> deliver);
  void Complete(const std::string& storeId);
  static std::string PriceText(const Catalogue& c, double price);

  std::string applicationId_;
  Catalogue catalogue_;
  StoreListener* listener_ = nullptr;
  std::vector<Product> products_;
  bool ready_ = false;
  bool sheetOpen_ = false;
  std::vector<Pending> pending_;
  int64_t transactions_ = 0;
};

}  // namespace mw
