#pragma once
// The remotely tuned values the quest events use: the pre-order end date and the two
// starter rewards, and the shop offers an event activates or shows.
#include <string>

#include "economy/items.h"

namespace mw {

class StarterRewards {
 public:
  static std::string PreorderEndDate();  // "d.M.yyyy"
  static Items PreorderReward();
  static Items StartReward();
  // Activates the offer when its time frame is a timer; otherwise false with the time
  // frame's name in *typeName (empty, logged, when there is no such offer).
  static bool ActivateTimerOffer(const std::string& valuePackId, std::string* typeName);
  static void ShowOffer(const std::string& valuePackId);
};

}  // namespace mw
