#pragma once
// What a purchase reports to the analytics services: a purchase with real money and one with
// gems to the install-attribution service, a failed store purchase as a custom event. The run's
// one analytics connection lives here too, as the lowest layer that reports.
#include <string>

#include "platform/services/analytics.h"

namespace mw {

// A store product as the purchase reports it.
struct HardBuyProduct {
  std::string isoCurrencyCode;  // "EUR"
  float localizedPrice = 0;     // 1.99
  std::string transactionID;
};

// A completed store purchase.
struct HardBuyPurchase {
  std::string productID;
  std::string receipt;
  std::string transactionID;
};

// The one analytics connection of the run, made on first use; its user identifier is the
// player identifier before anything is sent.
class AnalyticsConnection {
 public:
  static AnalyticsService& Get();
  static void Reset();  // a restart or a test: the next use makes a new connection
};

class PurchaseReports {
 public:
  // "af_purchase" for a product the store knows; nothing without one.
  static void HardBuy(const std::string& productID, const HardBuyProduct* product);
  // "af_soft_purchase": item, itemID and the gems spent.
  static void SoftBuy(const std::string& productType, const std::string& productID, int priceInGems);
  // A failed store purchase, named by its error.
  static void HardBuyError(const HardBuyPurchase& purchase, const std::string& errorMessage);
};

}  // namespace mw
