#pragma once
// What the game reports to the analytics services: purchases with real money and with gems
// to the install-attribution service, and a few custom events to the platform's analytics.
#include <memory>
#include <string>

#include "platform/node.h"
#include "platform/services/analytics.h"

namespace mw {

class LevelData;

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

class AnalyticPluginsManager : public Component {
 public:
  // "af_purchase" for a product the store knows; nothing without one.
  static void LogHardBuy(const std::string& productID, const HardBuyProduct* product);
  // "af_soft_purchase": item, itemID and the gems spent.
  static void LogSoftBuy(const std::string& productType, const std::string& productID, int priceInGems);

  // Starts the attribution and the usage services with their keys (settings).
  void Awake() override;
};

class AnalyticsSender {
 public:
  static void SendHardBuyError(const HardBuyPurchase& purchase, const std::string& error_message);
  // "player_stats": the solved-level, word and quiz-word counts.
  static void SendPlayerStats();
  // Sends nothing: level statistics are not reported.
  static void SendLevelStats(const LevelData& lvl);
  static void SendShowGameReview(bool firstReview, bool answer);
};

}  // namespace mw
