#include "meta/level_cleared.h"

#include <functional>

#include "core/booster_panel.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "economy/item_manager.h"
#include "framework/text_format.h"
#include "framework/uanim_object.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "services/sound_manager.h"

namespace mw {

// --- LevelCleared

std::string LevelCleared::OrientationState() {
  // Having no engine counts as portrait, as in OnEnable and Update, so the three agree on the
  // shape.
  Engine* e = Engine::Get();
  return !e || e->portrait() ? "vert" : "hort";
}

void LevelCleared::OnEnable() {
  // A tap anywhere on the panel (off its buttons) runs the opening to its end.
  if (!skip_) {
    // Added once and kept, since the panel can be enabled again and would otherwise gain another
    // button each time.
    skip_ = node()->AddComponent<Button>();
    skip_->onClick = [this] { SkipToEnd(); };
  }
  // The counters are registered while the panel is enabled; OnDisable takes them out by the same
  // label and item type.
  if (gems) ItemManager::AddLabel(gems, gemsTR ? gemsTR : gems->node(), ItemType::Gems, true);
  if (keys) ItemManager::AddLabel(keys, keysTR ? keysTR : keys->node(), ItemType::Keys, true);
  Engine* e = Engine::Get();
  // Records the shape at this moment, so that Update reacts only to a turn that comes later.
  portrait_ = !e || e->portrait();
}

void LevelCleared::OnDisable() {
  if (gems) ItemManager::RemoveLabel(gems, ItemType::Gems);
  if (keys) ItemManager::RemoveLabel(keys, ItemType::Keys);
}

void LevelCleared::Update() {
  Engine* e = Engine::Get();
  const bool portrait = !e || e->portrait();
  if (portrait == portrait_) return;
  portrait_ = portrait;
  const std::string state = OrientationState();
  if (arrange) arrange(portrait);
  // Cutting the opening short would drop the rest of the sequence with it (the bonus and the
  // way back): the opening ends in the state of the screen it then finds.
  if (panel && !panel->transition.IsRunning()) panel->SetState(state);
  if (gemsAO) gemsAO->SetState(state);
}

// Notes the sequence number when the step is wrapped and compares it when the step fires. If a
// chain runs under 3 and a tap raises the number to 4, a step wrapped under 3 neither runs nor
// starts its successor.
std::function<void()> LevelCleared::Guard(std::function<void()> then) {
  // A step of a sequence that a tap has already run to its end does nothing.
  const int sequence = sequence_;
  return [this, sequence, then = std::move(then)] {
    if (sequence == sequence_ && then) then();
  };
}

// Moves the part to its state and then runs the next step. Both branches take the same time and go
// through Guard, so a tap cancels either one.
void LevelCleared::Step(UAnimObject* part, const char* state, float seconds, std::function<void()> then) {
  if (part) {
    part->ChangeState(state, seconds, Guard(std::move(then)));
    return;
  }
  // A panel without this part still runs the rest of the sequence.
  UAnim::TimedCallback(node(), Guard(std::move(then)), seconds);
}

void LevelCleared::FlyKeys() {
  if (keysFlown_) return;
  // Set before the burst, so the second of the two callers, the chain and SkipToEnd, finds it and
  // returns. Without a current level the count is 0 and there is no burst, but progress is still
  // written.
  keysFlown_ = true;
  const std::shared_ptr<LevelData> lvl = LevelData::current;
  KeyExplosion(lvl ? lvl->compKeys : 0, false);
  GameManager::SerializeProgress();
}

void LevelCleared::PayBonus() {
  if (bonusPaid_) return;
  bonusPaid_ = true;
  GetBonusRewards(false);
}

void LevelCleared::SkipToEnd() {
  // There is nothing to skip before ShowLevelCleared has started the chain or after the menu step
  // has ended it.
  if (!shown_ || finished_) return;
  finished_ = true;
  ++sequence_;  // the timed steps still on their way do nothing now
  const std::string orientation = OrientationState();
  if (panel) panel->SetState(orientation);
  for (UAnimObject* part : {statsP, ribbon, rewardP, bonusRewardsP, menuP})
    if (part) part->SetState("enabled");
  // The chain does this after the ribbon step, which the tap may have cancelled.
  BoosterPanel::ShowAll();
  // What the sequence had still to pay, once.
  FlyKeys();
  PayBonus();
}

void LevelCleared::ShowLevelCleared() {
  const std::shared_ptr<LevelData> lvl = LevelData::current;
  if (!lvl) {
    Log::Error("ShowLevelCleared: no level is being played");
    return;
  }
  if (shown_) {
    Log::Warning("ShowLevelCleared: already shown for " + lvl->name);
    return;
  }
  shown_ = true;
  AnalyticsSender::SendLevelStats(*lvl);

  if (title) title->SetText(lvl->name);
  if (stats) {
    const std::string n = std::to_string(lvl->normalCount), k = std::to_string(lvl->keyWordCount),
                      l = std::to_string(lvl->letterCount);
    stats->SetText(n + "/" + n + "\n" + k + "/" + k + "\n" + l + "/" + l);
  }
  if (reward) reward->SetText("<sprite name=keys1>" + std::to_string(lvl->compKeys));
  if (bonusRewards) bonusRewards->SetText(lvl->bonusRewards.Description(false));

  for (UAnimObject* part : {statsP, ribbon, rewardP, bonusRewardsP, menuP})
    if (part) part->SetState("disabled");

  // The completion keys and the bonus were stored with the answer that completed the level:
  // leaving at any moment keeps them. The panel only brings the counters up to them.

  if (doubleReward) {
    // A level without a bonus has nothing to double: no advert is asked for it.
    const bool bonus = !(lvl->bonusRewards == Items{});
    doubleReward->node()->SetActive(bonus && ADManager::IsReady(ADManager::kDoubleRewards));
    doubleReward->onClick = [this] { GetDoubleRewards(); };
  }

  const std::string orientation = OrientationState();
  if (arrange) arrange(orientation == "vert");
  node()->SetActive(true);
  if (gemsAO) gemsAO->SetState(orientation);
  sequence_++;
  finished_ = keysFlown_ = bonusPaid_ = false;
  auto afterBonus = [this] {
    PayBonus();
    UAnim::TimedCallback(node(), Guard([this] { finished_ = true; }), 1);
  };
  auto afterReward = [this, afterBonus] {
    FlyKeys();
    UAnim::TimedCallback(node(), Guard([this, afterBonus] { Step(bonusRewardsP, "enabled", 0.6f, afterBonus); }), 1);
  };
  auto afterRibbon = [this, afterReward] {
    BoosterPanel::ShowAll();
    Step(rewardP, "enabled", 0.6f, afterReward);
  };
  auto afterStats = [this, afterRibbon] {
    SoundManager::PlayOneShot("lvl_ribbon");
    Step(ribbon, "enabled", 0.5f, afterRibbon);
  };
  // Continue comes with the first part, not after the whole show: within 3 s of the last word
  // (everything was stored with it, so leaving early loses nothing).
  auto afterPanel = [this, afterStats, orientation] {
    if (panel && OrientationState() != orientation) panel->SetState(OrientationState());
    Step(statsP, "enabled", 0.6f, afterStats);
    Step(menuP, "enabled", 0.6f, {});
  };
  if (panel)
    panel->ChangeState(orientation, kPanelOpenSeconds, Guard(afterPanel));
  else
    UAnim::TimedCallback(node(), Guard(afterPanel), kPanelOpenSeconds);
}

void LevelCleared::KeyExplosion(int count, bool serialize) {
  // A level that gives no keys, or a missing item manager, simply has no burst, and the chain goes
  // on.
  if (count <= 0 || !ItemManager::im) return;
  ItemManager::im->ValueExplosion(reward ? reward->node() : node(), keysTR, ItemType::Keys, count, serialize);
}

void LevelCleared::GetBonusRewards(bool serialize) {
  const std::shared_ptr<LevelData> lvl = LevelData::current;
  if (!lvl) return;
  // Copied now because the callback runs later and must not depend on which level is current by
  // then.
  const Items bundle = lvl->bonusRewards;
  // Without serialize the bundle is already stored (with the completing answer): the burst
  // only moves the counters. The doubled bundle is paid here.
  UAnim::TimedCallback(
      node(),
      [this, bundle, serialize] {
        // Tested when the callback runs, since the manager may have gone after it was queued.
        if (!ItemManager::im) return;
        if (serialize)
          ItemManager::GetContents(bundle, true, bonusRewardTR, gemsTR);
        else
          ItemManager::ShowContents(bundle, bonusRewardTR, gemsTR);
      },
      0);
}

void LevelCleared::GetDoubleRewards() {
  // The payment sits in the callback handed to ShowAd, not after the call, so asking for the
  // advert pays nothing by itself. The callback also disables the button, so the offer is taken
  // once.
  ADManager::ShowAd(
      [this] {
        GetBonusRewards(true);
        if (doubleReward) doubleReward->interactable = false;
      },
      ADManager::kDoubleRewards, nullptr);
}

}  // namespace mw
