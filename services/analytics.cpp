/*
 * Starts the attribution and usage services with keys from the settings file and sends custom
 * events through the connection that AnalyticsConnection::Get() returns. Event values are read at
 * the moment of sending, and nothing is kept here between calls.
 */
#include "services/analytics.h"

#include "economy/player_stats.h"
#include "framework/text_format.h"
#include "services/service_config.h"

namespace mw {

// --- attribution and usage

void AnalyticPluginsManager::Awake() {
  // (Keeping the game running in the background needs nothing here: the desktop never pauses it.)
  AnalyticsService& s = AnalyticsConnection::Get();
  s.AttributionInit(ServiceConfig::Text("attribution.devKey"), ServiceConfig::Text("attribution.appId"));
  // A key absent from the settings reaches the service as an empty text, because Text falls back
  // to "" and the start is not skipped.
  s.UsageStart(ServiceConfig::Text("usage.androidKey"), ServiceConfig::Text("usage.iosKey"), true);
}

// --- the platform's custom events

void AnalyticsSender::SendPlayerStats() {
  // The int64_t braces reject a narrowing conversion at compile time.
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
