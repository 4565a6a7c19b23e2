/*
 * Builds the game's analytics events and sends them over one shared connection. Whichever caller
 * comes first creates it through AnalyticsConnection::Get, which sets the player identifier before
 * handing it out. Purchases go out as attribution events with text values, while errors, player
 * statistics and review answers go out as custom events.
 */
#include "services/analytics.h"

#include "economy/player_stats.h"
#include "framework/text_format.h"
#include "services/service_config.h"

namespace mw {

namespace {

// Returns the pointer by reference so that Get can fill it and Reset can empty it.
std::unique_ptr<AnalyticsService>& Connection() {
  static std::unique_ptr<AnalyticsService> connection;
  return connection;
}

}  // namespace

AnalyticsService& AnalyticsConnection::Get() {
  auto& c = Connection();
  // The player identifier is read once for each connection; it is read again only when Get runs
  // after a Reset.
  if (!c) {
    c = AnalyticsService::Create();
    c->SetUserId(PlayerStats::playerID());
  }
  return *c;
}

// This destroys the service, so a reference obtained from Get earlier must not be used afterwards.
void AnalyticsConnection::Reset() { Connection().reset(); }

// --- attribution and usage

void AnalyticPluginsManager::Awake() {
  // (Keeping the game running in the background needs nothing here: the desktop never pauses it.)
  AnalyticsService& s = AnalyticsConnection::Get();
  // Get has already set the user identifier by now, so both services start with it in place.
  s.AttributionInit(ServiceConfig::Text("attribution.devKey"), ServiceConfig::Text("attribution.appId"));
  s.UsageStart(ServiceConfig::Text("usage.androidKey"), ServiceConfig::Text("usage.iosKey"), true);
}

void AnalyticPluginsManager::LogHardBuy(const std::string& productID, const HardBuyProduct* product) {
  // Currency, price and transaction all come from the product, so without one there is nothing to
  // report.
  if (!product) return;
  // The quantity is fixed at one, and the receipt field carries the transaction identifier.
  AnalyticsConnection::Get().AttributionEvent("af_purchase", {{"af_currency", product->isoCurrencyCode},
                                                              {"af_revenue", FormatFloat(product->localizedPrice)},
                                                              {"af_quantity", "1"},
                                                              {"af_content_id", productID},
                                                              {"af_receipt_id", product->transactionID}});
}

void AnalyticPluginsManager::LogSoftBuy(const std::string& productType, const std::string& productID,
                                        int priceInGems) {
  AnalyticsConnection::Get().AttributionEvent(
      "af_soft_purchase", {{"item", productType}, {"itemID", productID}, {"gems", std::to_string(priceInGems)}});
}

// --- the platform's custom events

void AnalyticsSender::SendHardBuyError(const HardBuyPurchase& purchase, const std::string& error_message) {
  // The error message itself is the event's name, so different messages arrive as different
  // events; the purchase details travel as its parameters.
  AnalyticsConnection::Get().CustomEvent(error_message, {{"product", purchase.productID},
                                                         {"receipt", purchase.receipt},
                                                         {"transactionID", purchase.transactionID}});
}

void AnalyticsSender::SendPlayerStats() {
  // The braces fix each count as a 64-bit integer and refuse a narrowing conversion.
  AnalyticsConnection::Get().CustomEvent(
      "player_stats", {{"solved_free_levels", int64_t{PlayerStats::solvedMainQuestLevels()}},
                       {"solved_prem_levels", int64_t{PlayerStats::solvedPremiumLevels()}},
                       {"solved_levels", int64_t{PlayerStats::solvedLevels()}},
                       {"solved_words", int64_t{PlayerStats::solvedWords()}},
                       {"solved_quiz_words", int64_t{PlayerStats::solvedQuizWords()}}});
}

void AnalyticsSender::SendLevelStats(const LevelData&) {}

void AnalyticsSender::SendShowGameReview(bool firstReview, bool answer) {
  AnalyticsConnection::Get().CustomEvent("game_review", {{"first_review", firstReview}, {"answer", answer}});
}

}  // namespace mw
