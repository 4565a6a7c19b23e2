/*
 * Compares the version stored in the preferences with the running one and, when a prompt is due,
 * asks two questions in a row. TryStoreReview opens the first dialog; its second answer opens the
 * next one, whose button leads to OpenStorePage. The stored value "0" stands for a player who was
 * not asked before.
 */
#include "meta/review_game.h"

#include "economy/prefs.h"
#include "framework/uutil.h"
#include "meta/message_manager.h"
#include "platform/log.h"
#include "platform/services/url_opener.h"
#include "services/analytics.h"
#include "services/service_config.h"

namespace mw {

bool ReviewGame::TryStoreReview() {
  const std::string old = Prefs::GetString(kKey, "0").value_or("0");
  const std::string lines = "Try Store Review</color>\nold version: " + old + "\ncur version: " + version;
  if (!(old == "0" || UUtil::IsNewVersion(old, version))) {
    Log::Info("<color=red>" + lines);
    return false;
  }
  Log::Info("<color=green>" + lines);
  // Captured by value in both answers, because they may run after this function has returned and
  // the stored version has changed.
  const bool shownBefore = old != "0";
  if (MessageManager::mm) {
    MessageManager::mm->ShowDoubleAction(
        "Do you like the game?", "", "No :(", "Yes!",
        [shownBefore] { AnalyticsSender::SendShowGameReview(shownBefore, false); },
        [shownBefore] {
          AnalyticsSender::SendShowGameReview(shownBefore, true);
          if (MessageManager::mm)
            MessageManager::mm->ShowActionText("Can you give us 5 stars?", "", "Yes, Rate the game!", OpenStorePage,
                                               true, true);
        },
        false, true);
  }
  // Written without waiting for an answer, so this version counts as asked even if neither button
  // is pressed.
  Prefs::SetString(kKey, version);
  return true;
}

void ReviewGame::OpenStorePage() {
  const std::string url = ServiceConfig::Text("store.pageUrl");
  if (url.empty()) {
    Log::Warning("ReviewGame: no store page address is set");
    return;
  }
  UrlOpener::Create()->Open(url);
}

}  // namespace mw
