#pragma once
// The level-cleared panel: what the level held, the completion keys, the level's bonus
// rewards and the offer to double them for an advert, revealed as a fixed sequence of timed
// steps. Also the weight table from which the prize wheel draws rewards. Its looks are built
// by BuildLevelClearedPanel (app/level_cleared_view.h).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/menu_link.h"
#include "economy/reward_table.h"
#include "framework/range.h"
#include "framework/uanim.h"
#include "platform/node.h"

namespace mw {

class Button;
class Label;
class UAnimObject;

class LevelCleared : public Component, public ClearedPanel {
 public:
  static constexpr float kPanelOpenSeconds = 0.6f;  // the card grows in, then its parts show
  Label *title = nullptr, *stats = nullptr, *reward = nullptr, *bonusRewards = nullptr, *keys = nullptr,
        *gems = nullptr;
  UAnimObject* panel = nullptr;  // "vert" / "hort"
  UAnimObject *statsP = nullptr, *ribbon = nullptr, *rewardP = nullptr, *bonusRewardsP = nullptr,
              *menuP = nullptr;  // "disabled" / "enabled"
  Button* doubleReward = nullptr;
  Node *keysTR = nullptr, *gemsTR = nullptr, *bonusRewardTR = nullptr;
  UAnimObject* gemsAO = nullptr;  // "vert" / "hort"
  // Lays the panel out for what it shows and the screen's shape (true: portrait): when it is
  // shown, with its texts and the double button set, and when the screen turns.
  std::function<void(bool portrait)> arrange;

  void ShowLevelCleared() override;
  // Runs the opening to its end at once: every part shown, every reward still due paid once.
  void SkipToEnd();
  bool finished() const { return finished_; }
  void GetBonusRewards(bool serialize);
  void GetDoubleRewards();
  void KeyExplosion(int count, bool serialize);

  // The orientation state of the panel: "vert" in portrait, else "hort".
  static std::string OrientationState();

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Step(UAnimObject* part, const char* state, float seconds, std::function<void()> then);
  std::function<void()> Guard(std::function<void()> then);
  void FlyKeys();
  void PayBonus();
  Button* skip_ = nullptr;
  int sequence_ = 0;
  bool finished_ = false, keysFlown_ = false, bonusPaid_ = false;
  bool shown_ = false;
  bool portrait_ = true;
};

}  // namespace mw
