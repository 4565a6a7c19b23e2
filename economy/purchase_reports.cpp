/*
 * Sends purchase events through one analytics connection shared by the whole run. Each report asks
 * AnalyticsConnection::Get() for it, so the first report creates the connection and sets the
 * player identifier before its own event goes out.
 */
#include "economy/purchase_reports.h"

#include <memory>

#include "economy/player_stats.h"
#include "framework/text_format.h"

namespace mw {

namespace {

// The local static is the one slot that Get fills and Reset empties; it owns the service.
std::unique_ptr<AnalyticsService>& Connection() {
  static std::unique_ptr<AnalyticsService> connection;
  return connection;
}

}  // namespace

AnalyticsService& AnalyticsConnection::Get() {
  auto& c = Connection();
  if (!c) {
    c = AnalyticsService::Create();
    c->SetUserId(PlayerStats::playerID());
  }
  return *c;
}

// References handed out by Get dangle after this, so callers should ask again instead of keeping
// one.
void AnalyticsConnection::Reset() { Connection().reset(); }

void PurchaseReports::HardBuy(const std::string& productID, const HardBuyProduct* product) {
  // Returning before Get means that a missing product does not create the connection either.
  if (!product) return;
  AnalyticsConnection::Get().AttributionEvent("af_purchase", {{"af_currency", product->isoCurrencyCode},
                                                              {"af_revenue", FormatFloat(product->localizedPrice)},
                                                              {"af_quantity", "1"},
                                                              {"af_content_id", productID},
                                                              {"af_receipt_id", product->transactionID}});
}

void PurchaseReports::SoftBuy(const std::string& productType, const std::string& productID, int priceInGems) {
  AnalyticsConnection::Get().AttributionEvent(
      "af_soft_purchase", {{"item", productType}, {"itemID", productID}, {"gems", std::to_string(priceInGems)}});
}

// The error text itself becomes the event's name, so each different message is a separate event.
void PurchaseReports::HardBuyError(const HardBuyPurchase& purchase, const std::string& errorMessage) {
  AnalyticsConnection::Get().CustomEvent(errorMessage, {{"product", purchase.productID},
                                                        {"receipt", purchase.receipt},
                                                        {"transactionID", purchase.transactionID}});
}

}  // namespace mw
