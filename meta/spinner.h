#pragma once
// The prize wheel: the daily quiz's wheel after the fifth puzzle and the gift box's free spin.
// Each time its panel opens, every slot draws a reward bundle from a weight table; a spin
// speeds the wheel up, keeps it at full speed for a random time, slows it down and pays the
// slot the pointer ends on. An advert watched first doubles every slot.
#include <functional>
#include <map>
#include <utility>
#include <string>
#include <vector>

#include "economy/items.h"
#include "framework/range.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class Label;
class UAnimObject;
struct RewardRandomization;

// The wheel's motion, shared by both wheels.
struct SpinAnimData {
  AnimationCurve spinSpeed;   // speed factor over the phase: 0 idle, 0..1 speeding up, 1 full, 1..2 slowing
  AnimationCurve pointerAng;  // pointer deflection over the wheel angle, one period per 45 degrees
  AnimationCurve sizeChange;  // slot label scale over the 0.6 s pulse of a doubling
  float amplitude = 720;      // degrees per second at speed factor 1
  float accelerateTime = 1;
  float slowDownTime = 3;
  Range randTime{1, 2};       // seconds at full speed, drawn per spin

  // Authored defaults: a slow idle turn, a quick run-up, an ease-out stop.
  static SpinAnimData Default();
};

enum class SpinState : int { Idle = 0, Accelerate = 1, Randomization = 2, SlowDown = 3, Result = 4 };

class Spinner : public Component {
 public:
  static constexpr const char* kDoubleAdvert = "challengeDoubleRewards";
  // Seconds the stopped wheel shows its winner before the quiz's reward view takes over.
  static constexpr float kResultPause = 1.2f;
  static constexpr const char* kDoublePrefix =
      "<font=\"Curse Casual SDF\" material=\"CC H2\"><size=80%><#0f0>2x</size></color></font>";

  UAnimObject* panel = nullptr;  // "enabled" / "disabled"
  SpinAnimData animData = SpinAnimData::Default();
  Node* spinner = nullptr;  // the turning wheel
  Node* pointer = nullptr;
  SpinState spinState = SpinState::Idle;
  std::vector<Label*> reward_texts;  // one per slot
  static inline std::vector<std::vector<Item>> rewards;
  Label* gems = nullptr;
  // Counters shown on the wheel itself (registered while it is open) and where each kind's
  // burst lands; a kind without its own target flies to the booster panel's button.
  std::vector<std::pair<Label*, ItemType>> counters;
  std::map<ItemType, Node*> targets;
  Node *gemsTR = nullptr, *keys = nullptr;
  Button *spin = nullptr, *spin2x = nullptr;
  Image* notAvailable = nullptr;
  float delta = 0, angle = 0, sTime = -1, time = 0, randTime = 0;
  bool isQuiz = false;
  // How far ahead of the pointer its tip is looked for, in canvas units (both scenes share
  // one canvas scale, so one length serves the menu and the level).
  float tipLength = 60;
  // Fixes the slot draws (tests); a time-based seed when unset.
  std::optional<int> rewardSeed;

  void Spin();
  void Spin2X();
  void SetRandomRewards();
  static Item GetRandomReward(const RewardRandomization& rewardData, int seed, std::string& imgID, int& count);
  void AchievePrice();
  void GetRewards(const std::vector<Item>& items, Node* start);
  void DoubleRewards(std::function<void()> callback);
  void DisableClose();

  // The slot the pointer tip is nearest to (lower index on a tie); -1 without slots.
  int WinningSlot() const;
  int winningSlot() const { return winner_; }
  // Slot labels line by line as the player reads them.
  static std::string SlotText(const std::vector<std::string>& lines);
  // The table this wheel draws from.
  const RewardRandomization& Table() const;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Motion(float now, float dt);
  std::vector<std::vector<std::string>> lines_;
  int winner_ = -1;
  bool gemLabel_ = false;
  std::vector<float> labelScale_;
};

}  // namespace mw
