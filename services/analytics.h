#pragma once
// What the game reports to the analytics services: purchases with real money and with gems
// to the install-attribution service (economy/purchase_reports.h, with the run's one
// connection), and a few custom events to the platform's analytics.
#include <memory>
#include <string>

#include "economy/purchase_reports.h"
#include "platform/node.h"
#include "platform/services/analytics.h"

namespace mw {

class LevelData;

class AnalyticPluginsManager : public Component {
 public:
  // The purchase reports (economy/purchase_reports.h), for the layers above it.
  static void LogHardBuy(const std::string& productID, const HardBuyProduct* product) {
    PurchaseReports::HardBuy(productID, product);
  }
  static void LogSoftBuy(const std::string& productType, const std::string& productID, int priceInGems) {
    PurchaseReports::SoftBuy(productType, productID, priceInGems);
  }

  // Starts the attribution and the usage services with their keys (settings).
  void Awake() override;
};

class AnalyticsSender {
 public:
  static void SendHardBuyError(const HardBuyPurchase& purchase, const std::string& error_message) {
    PurchaseReports::HardBuyError(purchase, error_message);
  }
  // "player_stats": the solved-level, word and quiz-word counts.
  static void SendPlayerStats();
  // Sends nothing: level statistics are not reported.
  static void SendLevelStats(const LevelData& lvl);
  static void SendShowGameReview(bool firstReview, bool answer);
};

}  // namespace mw
