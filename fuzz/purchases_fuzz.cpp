// The purchase ledger `purchases.jsonl`, one JSON object a line: whatever a damaged ledger holds,
// a completed purchase adds one line of its own that reads as its record, and keeps what was
// there before it.
#include <nlohmann/json.hpp>

#include "fuzz_support.h"
#include "platform/services/purchasing.h"

namespace {

// Keeps the transaction ID handed to ProcessPurchase so the harness can match it against the
// ledger's last line; it stays empty until that call arrives.
struct Listener : mw::StoreListener {
  std::string transaction;
  void OnInitialized() override {}
  void OnInitializeFailed(mw::InitializationFailureReason) override {}
  mw::PurchaseProcessingResult ProcessPurchase(const mw::Product& p) override {
    transaction = p.transactionID;
    return mw::PurchaseProcessingResult::Complete;
  }
  void OnPurchaseFailed(const mw::Product&, mw::PurchaseFailureReason) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  MemoryStorage* store = fuzz::FreshFolder();
  const std::string before(fuzz::Text(data, size));
  store->files[LocalStore::kLedgerFile] = before;
  RecordingPaymentSheet* sheet = RecordingPaymentSheet::Install();
  sheet->answerAtOnce = true;
  LocalStore::Catalogue catalogue;
  catalogue.products.push_back({"gems_0", "100 Gems", 0.99});
  LocalStore local("fuzz.app", catalogue);
  local.answerFrames = 1;
  Listener listener;
  local.Initialize(&listener, {"fuzz.app.gems_0"});
  for (int i = 0; i < 3; ++i) local.Update();
  local.InitiatePurchase("fuzz.app.gems_0");
  for (int i = 0; i < 3; ++i) local.Update();
  FUZZ_CHECK(!listener.transaction.empty(), "the purchase did not complete");
  const std::string after = store->files[LocalStore::kLedgerFile];
  // The comparison clips to what the ledger now holds, so a ledger cut shorter than the input
  // fails here just as one with changed bytes does.
  FUZZ_CHECK(after.compare(0, before.size(), before) == 0, "the ledger lost what it held");
  FUZZ_CHECK(!after.empty() && after.back() == '\n', "the ledger's last line is not ended");
  // The search starts at the second-to-last character to step over the closing newline. For
  // "a\nb\n", of size 4, it starts at index 2, finds the newline at 1 and leaves "b\n" as the last
  // line.
  const size_t start = after.rfind('\n', after.size() - 2);
  const std::string last = after.substr(start == std::string::npos ? 0 : start + 1);
  // With exceptions off, unreadable text gives a discarded value, which is not an object and so
  // fails the check below. That happens when the record is glued onto a damaged line that had no
  // newline.
  const nlohmann::json line = nlohmann::json::parse(last, nullptr, false);
  FUZZ_CHECK(line.is_object() && line.value("transactionID", "") == listener.transaction,
             "the purchase's line does not read as its own: " + last);
  PaymentSheet::Set(nullptr);
  return 0;
}
