/*
 * Shows one level as open, unlocking or closed and keeps that look current. Binding stores two
 * callbacks in the level and enters the button in a map under the level's normalized name; those
 * callbacks and the key and gem events lead back to SetValues or LevelUnlockTimer. SetValues tries
 * stored progress or the unlocked flag first, then a running unlock event, and falls back to
 * closed. One button can serve many levels in turn, so Release has to undo callbacks, listeners
 * and map entry before the next level is taken.
 */
#include "meta/level_button.h"

#include <cmath>
#include <cstdio>

#include "core/level.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/player_stats.h"
#include "framework/uanim_object.h"
#include "framework/uutil.h"
#include "meta/level_list.h"
#include "meta/level_summary.h"
#include "platform/ui.h"
#include "time/time_manager.h"

namespace mw {
namespace {

constexpr float kLookTime = 0.6f;

// The choice of the unlocking look and the reading of its seconds left both look the event up
// under this id.
std::string UnlockId(const LevelData& level) { return "unlock@" + level.normalizedName(); }
// The enum's number, not its display text, ends the panel state names: value 2 gives "open_2",
// "unlocking_2" or "close_2".
std::string HardnessIndex(const LevelData& level) { return std::to_string(static_cast<int>(level.hardness)); }

}  // namespace

std::string LevelButton::Percent1(float fraction) {
  char buf[32];
  // Rounds to one decimal, so 0.455 gives "45.5%", and 0.9996 already reads "100.0%" although the
  // level is not complete.
  std::snprintf(buf, sizeof buf, "%.1f%%", static_cast<double>(fraction) * 100);
  return buf;
}

void LevelButton::Look(UAnimObject* obj, const std::string& state, bool animate) {
  if (!obj) return;
  // Only a visible button animates; one off screen (or in a closed tab) changes at once.
  if (animate && node()->activeInHierarchy() && node()->scale > 0)
    obj->ChangeState(state, kLookTime);
  else
    obj->SetState(state);
}

// Both callbacks capture this, so they must be gone before the button is. Release clears them as
// long as the map entry still names this button, which is why the entry is made here together with
// them.
void LevelButton::Initialize() {
  if (!levelData || !ItemManager::im) return;
  levelData->LevelUnlockCounter = [this](int timeLeft) { LevelUnlockTimer(timeLeft); };
  levelData->UpdateLevelButton = [this](bool animate) { SetValues(animate); };
  SetValues(false);
  levelButtons[levelData->normalizedName()] = this;
}

void LevelButton::Bind(std::shared_ptr<LevelData> level) {
  // Has to run before the new level is stored, because Release finds the old callbacks and map
  // entry through levelData.
  Release();
  levelData = std::move(level);
  if (!levelData) return;
  node()->name = "Level: " + levelData->name;
  // Nothing of the level it showed before stays: a press cut short by the scroll, the
  // title, the price, the fill and its colour.
  node()->scale = 1;
  if (title) title->SetText(levelData->name);
  if (hardness) hardness->SetText(LevelData::HardnessToString(levelData->hardness));
  if (percent) percent->SetText("");
  if (progressFillImage) progressFillImage->fillAmount = 0;
  // SetToClosed leaves this part alone, so a reused card that last showed a countdown would
  // otherwise keep its "time" look.
  if (progressFill && progressFill->GetState("progress")) progressFill->SetState("progress");
  if (newLevel) newLevel->SetActive(false);
  // The summary can still be on this level after the card that opened it let go; from here on it
  // points to the card now showing the level.
  if (LevelSummary::activeLevel == levelData) LevelSummary::activeLvlBtn = this;
  Initialize();
}

void LevelButton::Release() {
  // SetToClosed listens to one event or the other, depending on the unlock type, so both are
  // cleared without asking which it was.
  ItemManager::KeyChangeEvent.RemoveListenersOf(this);
  ItemManager::GemChangeEvent.RemoveListenersOf(this);
  if (LevelSummary::activeLvlBtn == this) LevelSummary::activeLvlBtn = nullptr;
  if (levelData) {
    auto it = levelButtons.find(levelData->normalizedName());
    if (it != levelButtons.end() && it->second == this) {
      levelButtons.erase(it);
      // Only the button that bound the level unbinds it (a newer one may have taken over).
      levelData->LevelUnlockCounter = nullptr;
      levelData->UpdateLevelButton = nullptr;
    }
  }
  levelData.reset();
}

void LevelButton::OnDestroy() {
  // SetPriceState tests this flag, so a currency change that still reaches the button does
  // nothing.
  destroyed_ = true;
  Release();
}

void LevelButton::SetValues(bool animate) {
  if (!levelData) return;
  if (newLevel) newLevel->SetActive(false);
  // A stored entry alone makes the level open, even if IsUnlocked says otherwise; an unlocked
  // level without an entry opens at 0.
  auto entry = LevelLoader::levelProgress.find(LevelLoader::ProgressKey(levelData->name));
  const bool hasEntry = entry != LevelLoader::levelProgress.end();
  if (hasEntry || levelData->IsUnlocked()) {
    if (title) title->SetText(levelData->name);
    SetToOpen(hasEntry ? entry->second : 0.f, animate);
  } else if (TimeManager::ContainsEvent(UnlockId(*levelData))) {
    SetToUnlocking(animate);
  } else {
    if (title) title->SetText(levelData->name);
    SetToClosed(animate);
  }
  // The recount walks the whole progress table, so the silent refreshes made while cards are bound
  // skip it.
  if (animate) LevelList::UpdateMenuNewBadges();
}

void LevelButton::SetPriceState() {
  if (destroyed_) return;
  SetValues(false);
}

// prog is a fraction, with -1 marking a new level: that shows "0.0%", an empty fill and the new
// badge. A value of 0.455 gives "45.5%" and a fill of 0.455, and exactly 1 brings the ribbon.
void LevelButton::SetToOpen(float prog, bool animate) {
  Look(progressHolder, "light", animate);
  Look(panel, "open_" + HardnessIndex(*levelData), animate);
  Look(progressFill, "progress", animate);
  std::string text;
  if (prog >= 1)
    text = "100%";
  else if (prog < 0 || std::isnan(prog))
    text = "0.0%";
  else
    text = Percent1(prog);
  if (percent) percent->SetText(text);
  if (progressFillImage) progressFillImage->fillAmount = prog == -1 ? 0 : prog;
  Look(unlockable, "disabled", animate);
  if (prog == 1) {
    Look(icon, "ribbon", animate);
  } else {
    Look(icon, "disabled", animate);
    if (prog == -1 && newLevel) newLevel->SetActive(true);
  }
}

void LevelButton::SetToUnlocking(bool animate) {
  Look(panel, "unlocking_" + HardnessIndex(*levelData), animate);
  Look(progressFill, "time", animate);
  Look(unlockable, "disabled", animate);
  Look(progressHolder, "dark", animate);
  Look(icon, "clock", animate);
  // When no event is found the full unlock time stands in, which gives an empty fill and the price
  // of the whole wait.
  int timeLeft = levelData->unlockTime;
  if (auto event = TimeManager::timedEvents.Find(UnlockId(*levelData))) timeLeft = event->SecondsLeft();
  LevelUnlockTimer(timeLeft);
}

// Runs once from SetToUnlocking and then through the level's countdown callback. The fill is the
// share of the wait already over: with an unlock time of 3600 and 900 seconds left it is 0.75.
// Below one second the card is left as it is.
void LevelButton::LevelUnlockTimer(int timeLeft) {
  if (timeLeft < 1 || !levelData) return;
  if (progressFillImage)
    progressFillImage->fillAmount = 1.f - static_cast<float>(timeLeft) / static_cast<float>(levelData->unlockTime);
  if (percent) percent->SetText(UUtil::SecsToTime(timeLeft, TimeFormat::HHMMSS));
  // The price follows the time left and the gem balance is read again on each call, so both the
  // number and its red colour stay current during the countdown.
  const int price = LevelData::TimeToPrice(timeLeft);
  if (title)
    title->SetText(levelData->name + "\n<size=80%><color=#FF0>Open now</color> <sprite name=gems>" +
                   (ItemManager::GemCount() < price ? "<color=#F00>" : "") + std::to_string(price));
}

void LevelButton::SetToClosed(bool animate) {
  Look(panel, "close_" + HardnessIndex(*levelData), animate);
  if (progressFillImage) progressFillImage->fillAmount = 0;
  const int price = levelData->unlockPrice;
  const std::string p = std::to_string(price);
  bool affordable = false;
  std::string text;
  // Keys and gems are compared with the balance, Levels with the number of solved levels. The
  // result sets the lock icon and the unlockable look, and turns the price red for the two
  // currencies.
  switch (levelData->unlockType) {
    case UnlockType::Keys:
      affordable = ItemManager::KeysCount() >= price;
      text = "Unlock: <sprite name=keys1>" + std::string(affordable ? "" : "<color=#F00>") + p +
             "</color> <sprite name=hourglass>" + UUtil::SecsToTime(levelData->unlockTime, TimeFormat::HHMMSS);
      break;
    case UnlockType::Levels:
      affordable = PlayerStats::solvedLevels() >= price;
      text = "<#FFE300>Complete " + p + " levels</color>";
      break;
    case UnlockType::Gems:
      affordable = ItemManager::GemCount() >= price;
      text = "Open now: <sprite name=gems>" + std::string(affordable ? "" : "<color=#F00>") + p;
      break;
  }
  if (percent) percent->SetText(text);
  Look(progressHolder, "price", animate);
  Look(icon, affordable ? "unlock" : "lock", animate);
  Look(unlockable, affordable ? "enabled" : "disabled", animate);
  auto& event = levelData->unlockType == UnlockType::Keys ? ItemManager::KeyChangeEvent : ItemManager::GemChangeEvent;
  // The listener id carries this, which is what Release removes listeners by. A change of balance
  // runs SetValues again, so colour and lock follow it.
  event.AddListener(ListenerId(this, "SetPriceState"), [this] { SetPriceState(); });
}

void LevelButton::OpenLevelSummary() {
  if (LevelSummary::ls && levelData) LevelSummary::ls->ShowLevel(levelData, this, true);
}

}  // namespace mw
