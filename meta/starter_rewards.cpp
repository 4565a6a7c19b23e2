#include "meta/starter_rewards.h"

#include "platform/log.h"

namespace mw {

// Until the remote settings are in the game, their authored defaults.
std::string StarterRewards::PreorderEndDate() { return "1.1.2020"; }
Items StarterRewards::PreorderReward() { return Items(50, 3, 1, 1, 0, 2); }
Items StarterRewards::StartReward() { return Items(25, 2, 1, 1, 0, 1); }

bool StarterRewards::ActivateTimerOffer(const std::string& valuePackId, std::string* typeName) {
  Log::Error("ValuePack not found: " + valuePackId);
  typeName->clear();
  return false;
}

void StarterRewards::ShowOffer(const std::string& valuePackId) { Log::Error("ValuePack not found: " + valuePackId); }

}  // namespace mw
