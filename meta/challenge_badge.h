#pragma once
// The small marker on the menu's quiz button that tells the player today's quiz is waiting:
// shown from 6 completed levels on, until the day's wheel has been spun.
#include <vector>

#include "platform/node.h"

namespace mw {

class UAnimObject;

class ChallengeBadge : public Component {
 public:
  static inline std::vector<ChallengeBadge*> challengeBadges;
  UAnimObject* obj = nullptr;  // "enabled" / "disabled"

  static constexpr int kLevelsNeeded = 6;
  static bool isVisible();
  // Every badge takes "enabled" or "disabled" by isVisible, over 0.6 s when animate.
  static void StateChange(bool animate);

  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;

 private:
  void Apply(bool visible, bool animate);
  bool registered_ = false;
};

}  // namespace mw
