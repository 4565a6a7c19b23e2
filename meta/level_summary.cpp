/*
 * Fills the level details panel and runs its buttons. ShowLevel keeps the level in the static
 * activeLevel, writes its texts, lays the panel out and calls SetLevelState, which picks the main
 * button's text, handler and look from the level's state. A click then starts the unlock, pays
 * gems to end it or opens the level's scene, and the two unlock paths call SetLevelState again to
 * show the new state. While an unlock runs, its timed event drives the count-down through
 * UnlockingTickEvent. That event is looked up by activeLevel, so StopListening has to run before
 * activeLevel changes.
 */
#include "meta/level_summary.h"

#include <cmath>
#include <cstdio>

#include "core/level.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/player_stats.h"
#include "economy/prefs.h"
#include "framework/uanim_object.h"
#include "framework/uutil.h"
#include "meta/level_button.h"
#include "meta/level_list.h"
#include "economy/store.h"
#include "meta/message_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "services/scene_transition.h"
#include "services/sound_manager.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "time/time_manager.h"

namespace mw {
namespace {

constexpr float kPanelTime = 0.6f;
// One id for showing the advert and for counting it against the daily limit, so the two uses have
// to stay the same.
constexpr const char* kFastForwardAd = "fastForwardUnlock";

// The key of a level's unlock event in TimeManager::timedEvents. LockedClick also takes it apart:
// what follows the '@' is looked up in LevelLoader::levels, so the format can't change in one
// place alone.
std::string UnlockId(const LevelData& level) { return "unlock@" + level.normalizedName(); }
void Play(const char* clip) { SoundManager::PlayOneShot(clip, 1); }
void SetText(Label* label, const std::string& text) {
  if (label) label->SetText(text);
}
void Message(const std::string& title, const std::string& content) {
  if (MessageManager::mm) MessageManager::mm->ShowText(title, content, "Okay");
}
// Rounds to the nearest whole number, halves away from zero: 0.125 becomes 12.5 and reads "13%".
std::string WholePercent(float share) { return std::to_string(static_cast<int>(std::lround(share * 100))) + "%"; }

}  // namespace

std::string LevelSummary::Percent2(float fraction) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f%%", static_cast<double>(fraction) * 100);
  return buf;
}

// Easy returns its fixed text before any shares are asked for; for the other values
// GetWordDistributions fills both shares by reference.
std::string LevelSummary::HardnessText(int h) {
  if (h == static_cast<int>(LevelHardness::Easy)) return "all words have clues\nno Phantom Words";
  float clueless = 0, phantom = 0;
  LevelData::GetWordDistributions(static_cast<LevelHardness>(h), clueless, phantom);
  return WholePercent(clueless) + " of words are Clueless Words\n" + WholePercent(phantom) + " of words are Phantom Words";
}

// The main button gets no handler here, because SetLevelState gives it one to suit each state.
void LevelSummary::Awake() {
  ls = this;
  Install(this);
  if (closeBtnPanel) closeBtnPanel->onClick = [this] { Close(); };
  if (closeBtnX) closeBtnX->onClick = [this] { Close(); };
  if (advertButton) advertButton->onClick = [this] { TryFastForward(); };
  if (panel) panel->SetState("disabled");
}

// The tick listener captures this, so it is removed before the component goes. ls is cleared only
// if it still points here, so another panel that has taken it over in its own Awake keeps it.
void LevelSummary::OnDestroy() {
  StopListening();
  if (ls == this) ls = nullptr;
  Uninstall(this);
}

void LevelSummary::OnEnable() {
  if (keys) ItemManager::AddLabel(keys, keysTR, ItemType::Keys, false);
  if (gems) ItemManager::AddLabel(gems, gemsTR, ItemType::Gems, false);
}

void LevelSummary::OnDisable() {
  if (keys) ItemManager::RemoveLabel(keys, ItemType::Keys);
  if (gems) ItemManager::RemoveLabel(gems, ItemType::Gems);
}

// Lays the open panel out again when the screen is turned. ShowLevel stores the new orientation in
// portrait_, so this runs once per turn as long as engine->portrait() agrees with the width <
// height test there.
void LevelSummary::Update() {
  Engine* engine = Engine::Get();
  if (!engine || !shown_ || engine->portrait() == portrait_) return;
  ShowLevel(activeLevel, activeLvlBtn, false);
}

void LevelSummary::LateUpdate() {
  // Also while the panel grows and shrinks away: the counters stay put over the screen's own.
  if (shown_ || (panel && panel->node()->activeInHierarchy())) CoverCounters();
}

void LevelSummary::CoverCounters() {
  for (auto [own, under] : {std::pair{keysTR, coverKeys}, std::pair{gemsTR, coverGems}}) {
    if (!own || !under) continue;
    // The panel's scale is undone, so the pair is one size however far the panel has grown.
    const float parentScale = own->parent() ? own->parent()->LocalToWorld().ScaleFactor() : 1.f;
    // The parent's scale multiplies this one, so dividing by it gives the covered counter's size:
    // under a panel grown to 0.5, a counter of scale 1 needs 2. While the parent is almost at zero
    // the division is skipped and the last scale stays.
    if (parentScale > 1e-3f) own->scale = under->LocalToWorld().ScaleFactor() / parentScale;
    own->SetWorldPosition(under->WorldPosition());
    own->sizeDelta = under->size();
  }
}

// Also the way to refresh an open panel, as Update does after a turn of the screen. lb may be
// null, as it is when ShowDetails opens the panel; a null level changes nothing.
void LevelSummary::ShowLevel(std::shared_ptr<LevelData> lvl, LevelButton* lb, bool animate) {
  if (!lvl) return;
  Play("button_click");
  node()->SetActive(true);
  // Close switches both close buttons off, so each opening has to switch them on again.
  if (closeBtnPanel) closeBtnPanel->interactable = true;
  if (closeBtnX) closeBtnX->interactable = true;
  // Must come before activeLevel is replaced: afterwards the old level's event could no longer be
  // found and would go on writing its count-down into this panel.
  StopListening();
  activeLevel = lvl;
  activeLvlBtn = lb;
  shown_ = true;
  Engine* engine = Engine::Get();
  const int w = engine ? engine->pixelWidth() : 0, h = engine ? engine->pixelHeight() : 0;
  Log::Info("open lvl summary: " + lvl->name + "[" + std::to_string(w) + ":" + std::to_string(h) + "]");
  // Without an engine both sizes are 0, which counts as landscape.
  portrait_ = w < h;
  const std::string state = portrait_ ? "vert" : "hort";
  SetTexts(*lvl);
  // Follows SetTexts because a locked or unlocking level replaces the progress text with its
  // unlock time. It also comes before the measuring below, so the layout sees the final state.
  SetLevelState(false);
  // The panel's height follows the summary: lay out once for the widths, measure, lay out.
  if (arrange) arrange(portrait_, 0);
  const float summaryHeight = summary ? summary->preferredHeight(summary->node()->size().x) : 0;
  if (arrange) arrange(portrait_, summaryHeight);
  if (panel) panel->ModifyState(state, animate, {}, kPanelTime);
  if (keysAO && !coverKeys) keysAO->ModifyState(state, animate, {}, kPanelTime);
  if (gemsAO && !coverGems) gemsAO->ModifyState(state, animate, {}, kPanelTime);
  // Places the counters at once instead of leaving them at their old spot until the next
  // LateUpdate.
  CoverCounters();
  SetText(hardnessTitle, "Difficulty - " + LevelData::HardnessToString(lvl->hardness));
  SetText(hardness, HardnessText(static_cast<int>(lvl->hardness)));
}

void LevelSummary::SetTexts(const LevelData& lvl) {
  SetText(title, lvl.name);
  if (summary) {
    summary->SetText(lvl.summary);
    // A fixed size without auto-sizing keeps the text from shrinking to fit; ShowLevel measures
    // its preferred height and lets the panel grow instead.
    summary->fontSize = 36;
    summary->autoSize = false;
  }
  float prog = 0;
  int acKeys = 0, acBWords = 0, acWords = 0, acLetters = 0;
  lvl.GetSerializedLevelStats(prog, acKeys, acBWords, acWords, acLetters);
  // A negative progress reads as zero, and a finished level shows "100%" without the decimals
  // Percent2 would add.
  const std::string pct = prog < 0 ? "0.00%" : prog >= 1 ? "100%" : Percent2(prog);
  SetText(percent, pct);
  SetText(progress, pct);
  if (progressFill) progressFill->fillAmount = prog;
  // The total is the completion keys plus the value of all key words: compKeys 5, keyWordValue 2
  // and keyWordCount 10 give 25. The breakdown below then reads "2  x10" over "5"; with no key
  // words the multiplier is dropped and the first line is just 0.
  SetText(keys2BF, "<sprite name=keys2>" + std::to_string(acKeys) + " <size=70%>/ " +
                       std::to_string(lvl.compKeys + lvl.keyWordValue * lvl.keyWordCount));
  SetText(keysBD, "<sprite name=keys1>" +
                      (lvl.keyWordCount > 0 ? std::to_string(lvl.keyWordValue) + "  x" : std::string()) +
                      std::to_string(lvl.keyWordCount) + "\n<sprite name=keys1>" + std::to_string(lvl.compKeys));
  SetText(bonus, lvl.bonusRewards.Description(false));
  SetText(stats, std::to_string(acWords) + " / " + std::to_string(lvl.normalCount) + "\n" + std::to_string(acBWords) +
                     " / " + std::to_string(lvl.keyWordCount) + "\n" + std::to_string(acLetters) + " / " +
                     std::to_string(lvl.letterCount));
}

// Does nothing when the event has already ended or was never started, so callers needn't check
// first.
void LevelSummary::StopListening() {
  if (!activeLevel) return;
  if (auto event = TimeManager::timedEvents.Find(UnlockId(*activeLevel)))
    event->secondsLeftEvent.RemoveListenersOf(this);
}

// Brings the button, advert and progress row in line with the activeLevel's state. With
// replaceButtonEvents off, the main button's handler and the advert's visibility are left alone.
// animate asks for the burst, used when the state has just changed.
void LevelSummary::SetLevelState(bool animate) {
  // Cleared first, so a state that sets no handler below can't keep the one of the previous state.
  if (replaceButtonEvents && button) button->onClick = nullptr;
  std::shared_ptr<LevelData> lvl = activeLevel;
  if (!lvl) return;
  const LevelState state = lvl->GetLevelState();
  // The gem-priced locked case hides this row, so it is shown again before every state.
  if (progressRow) progressRow->SetActive(true);
  auto showAdvert = [this](bool show) {
    if (replaceButtonEvents && advertButton) advertButton->node()->SetActive(show);
  };
  // The main button's name tells what it does now, for players' scripts and the driver.
  if (button) {
    button->node()->name = state == LevelState::Locked      ? "UnlockButton"
                           : state == LevelState::Unlocking ? "OpenNowButton"
                                                            : "StartLevelButton";
  }
  switch (state) {
    case LevelState::Unlocking: {
      SetText(progressTitle, "Unlocking");
      int tics = -1;
      std::shared_ptr<TimedEvent> te;
      if (lvl->IsUnlocking(tics, te)) {
        // Fills in the count-down now, without waiting for the event's first tick.
        UnlockingTickEvent(tics);
        if (replaceButtonEvents) {
          // The handler holds its own reference to the level, so the click acts on the level it
          // was set for, while LockedClick reads activeLevel at the time of the click.
          if (button) button->onClick = [lvl] { UnlockingClick(lvl); };
          showAdvert(ADManager::AdsTodayByID(kFastForwardAd) < kMaxFastForwardsPerDay);
        }
        SetButtonState(UnlockIsAvailable());
        te->secondsLeftEvent.AddListener(ListenerId(this, "UnlockingTickEvent"),
                                         [this](int tic) { UnlockingTickEvent(tic); });
      } else {
        Log::Error("Level Is Not Unlocking!");
      }
      break;
    }
    case LevelState::Locked: {
      SetText(progressTitle, "Level is Locked");
      if (replaceButtonEvents) {
        if (button) button->onClick = [this] { LockedClick(); };
        showAdvert(false);
      }
      SetButtonState(StartUnlockIsAvailable());
      const std::string price = std::to_string(lvl->unlockPrice);
      switch (lvl->unlockType) {
        case UnlockType::Levels:
          if (replaceButtonEvents) SetText(buttonTxt, "<#yellow>Complete " + price + " levels");
          SetText(progress, "Unlock time: none");
          break;
        case UnlockType::Gems:
          if (replaceButtonEvents) SetText(buttonTxt, "Open Now! <sprite name=gems>" + price);
          SetText(progress, "Unlock time: none");
          if (progressRow) progressRow->SetActive(false);
          break;
        case UnlockType::Keys:
          if (replaceButtonEvents) SetText(buttonTxt, "Start Unlocking <sprite name=keys1>" + price);
          SetText(progress, "Unlock time: " + UUtil::SecsToTime(lvl->unlockTime, TimeFormat::HHMMSS));
          break;
      }
      break;
    }
    case LevelState::New:
    case LevelState::Open:
    case LevelState::Solved: {
      const bool solved = state == LevelState::Solved;
      SetText(progressTitle, "Progress");
      if (replaceButtonEvents) {
        if (button) button->onClick = [lvl] { OpenClick(lvl); };
        SetText(buttonTxt, solved ? "Inspect completed level" : "Play!");
        showAdvert(false);
      }
      // Puts the saved progress back where a count-down or lock text may have stood, as when an
      // unlock ends with the panel open.
      SetTexts(*lvl);
      SetButtonState(true);
      // A finished level opens for a look: a button like any other, just without the call to play.
      if (solved && availableAnim) availableAnim->SetEnabled(false);
      break;
    }
    case LevelState::None:
      break;
  }
  // activeLevel survives Close, so a level may open while its panel is hidden; the state is then
  // updated without a burst.
  if (animate && shown_ && node()->activeInHierarchy()) Burst();
}

void LevelSummary::Burst() {
  Engine* engine = Engine::Get();
  if (!expl || !button || !engine) return;
  Node* b = button->node();
  const float w = b->size().x;
  // Five effects spread evenly from edge to edge: a button 200 wide gets them at -100, -50, 0, 50
  // and 100 from its own position.
  for (int k = 0; k <= 4; ++k) {
    Node* e = engine->Instantiate(expl(), b->parent());
    if (!e) continue;
    e->anchorMin = e->anchorMax = b->anchorMin;
    e->anchoredPosition = b->anchoredPosition + Vec2{w * k / 4 - w / 2, 0};
    engine->Destroy(e, 4);
  }
}

// Changes only the look. The button stays pressable, so a press without enough keys, gems or
// levels still reaches the handler, which explains what is missing.
void LevelSummary::SetButtonState(bool available) {
  if (notAvailable) notAvailable->node()->SetActive(!available);
  if (availableAnim) availableAnim->SetEnabled(available);
}

// Ticks at or below zero are ignored; the opened look comes from SetLevelState, not from here.
void LevelSummary::UnlockingTickEvent(int tic) {
  if (tic <= 0 || !activeLevel) return;
  SetText(progress, UUtil::SecsToTime(tic, TimeFormat::HHMMSS));
  // The share of the unlock time already waited: with 7200 seconds in all and 1800 left, the bar
  // stands at 0.75.
  if (progressFill) progressFill->fillAmount = 1.f - static_cast<float>(tic) / static_cast<float>(activeLevel->unlockTime);
  SetText(buttonTxt, "Open Now! <sprite name=gems>" + std::to_string(LevelData::TimeToPrice(tic)));
  // With less than 14400 seconds left one advert covers the rest of the wait, so the text promises
  // opening instead of a cut.
  SetText(fastForwardTxt, std::string(tic < fastForwardSecs ? "Open Now!" : "Fast Forward 4h") + " <sprite name=filmroll>");
}

bool LevelSummary::StartUnlockIsAvailable() {
  if (!activeLevel) return false;
  const LevelData& lvl = *activeLevel;
  // A running timer or a saved progress file means the unlock has already been started or passed,
  // whatever the player can afford.
  if (TimeManager::ContainsEvent(UnlockId(lvl)) || Storage::Get().Exists(LevelLoader::GetProgressPath(lvl.name)))
    return false;
  switch (lvl.unlockType) {
    case UnlockType::Keys:
      return ItemManager::KeysCount() >= lvl.unlockPrice;
    case UnlockType::Gems:
      return ItemManager::GemCount() >= lvl.unlockPrice;
    case UnlockType::Levels:
      return PlayerStats::solvedLevels() >= lvl.unlockPrice;
  }
  return false;
}

// Uses the same price as UnlockingClick, worked out from the seconds left, but spends nothing.
bool LevelSummary::UnlockIsAvailable() {
  if (!activeLevel) return false;
  auto event = TimeManager::timedEvents.Find(UnlockId(*activeLevel));
  return event && ItemManager::GemCount() >= LevelData::TimeToPrice(event->SecondsLeft());
}

void LevelSummary::LockedClick() {
  std::shared_ptr<LevelData> lvl = activeLevel;
  if (!lvl) return;
  if (TimeManager::ContainsEvent(UnlockId(*lvl))) {
    Play("button_click");
    Message("Cannot Start Unlock", "Wait unlock to be completed. (<color=red>ERROR</color>)");
    return;
  }
  // A main quest level can't start while any unlock event runs, whatever the type of the level it
  // belongs to. Events with other ids are skipped, and the first unlock found ends the call.
  if (lvl->levelType == LevelType::MainQuest) {
    for (const auto& [id, event] : TimeManager::timedEvents) {
      if (id.find("unlock@") == std::string::npos) continue;
      const std::string key = id.substr(id.find('@') + 1);
      auto found = LevelLoader::levels.find(key);
      // Falls back to the normalized name from the event id when the catalogue has no such level.
      const std::string name = found != LevelLoader::levels.end() && found->second ? found->second->name : key;
      Play("button_click");
      Message("Cannot Start Unlock", "You can only have one unlocking event active at the time.\n\nCurrently unlocking " +
                                         name + ".");
      return;
    }
  }
  const BuyResult result = ItemManager::UnlockLevel(*lvl);
  Log::Info("Buy LevelUnlock Result: " + BuyResultName(result) + " - active: " + lvl->name);
  switch (result) {
    case BuyResult::Completed:
      // The timer starts before SetLevelState, which reads the level's state afresh and needs the
      // running event to show the count-down.
      lvl->StartUnlockLevelTimer();
      if (activeLvlBtn) activeLvlBtn->SetValues(true);
      Play("particle_explosion");
      SetLevelState(true);
      break;
    case BuyResult::NotEnoughKeys:
      Play("button_click");
      Message("Not enough Keys", "More Keys can be found from free and premium levels.");
      break;
    case BuyResult::NotEnoughGems:
      Play("button_click");
      if (MessageManager::mm)
        MessageManager::mm->ShowActionText("Not Enough Gems", "Buy more gems in store.", "Okay!", [] {
          Store::OpenSceneStore(ItemType::Gems, true);
        }, true, true);
      break;
    case BuyResult::NotEnoughLevels:
      Play("button_click");
      Message("Not enough solved levels", "You have to complete " + std::to_string(lvl->unlockPrice) +
                                              " levels to unlock this level.\nYou have " +
                                              std::to_string(PlayerStats::solvedLevels()) +
                                              " completed levels.\nComplete more levels and come back!");
      break;
    default:
      Play("button_click");
      Message("Opening Failed", "Reason: " + BuyResultName(result));
      break;
  }
}

void LevelSummary::UnlockingClick(const std::shared_ptr<LevelData>& lvl) {
  if (!lvl) return;
  auto event = TimeManager::timedEvents.Find(UnlockId(*lvl));
  if (!event) {
    if (MessageManager::mm) MessageManager::mm->ShowText("Error.", "Level unlocking event not active.", "Reload Game.");
    return;
  }
  // The price is worked out again at the press, from the time left now, and the same amount is
  // charged and logged.
  const int price = LevelData::TimeToPrice(event->SecondsLeft());
  if (ItemManager::BuyWithGems(price) != BuyResult::Completed) {
    Play("button_click");
    if (MessageManager::mm)
      MessageManager::mm->ShowActionText("Not Enough Gems", "Buy more at the shop.", "Go to store!", [] {
        Store::OpenSceneStore(ItemType::Gems, true);
      }, true, true);
    return;
  }
  // Reached only once the gems are paid; every other result has returned above.
  lvl->Unlock();
  if (ls) ls->SetLevelState(true);
  Play("particle_explosion");
  AnalyticPluginsManager::LogSoftBuy("level_skip_timer", lvl->normalizedName(), price);
}

void LevelSummary::OpenClick(const std::shared_ptr<LevelData>& lvl) {
  if (!lvl) return;
  Play("button_click");
  // Set before the scene change is requested, so the level is in place whenever the next scene
  // looks for it.
  LevelData::current = lvl;
  SceneTransitionManager::Change(lvl->alternativeScene.empty() ? "GameWorld" : lvl->alternativeScene);
  if (LevelList::ll) LevelList::ll->SerializeLevelPanelPos();
  Prefs::SetString("active_level", lvl->normalizedName());
}

void LevelSummary::TryFastForward() {
  if (ADManager::AdsTodayByID(kFastForwardAd) >= kMaxFastForwardsPerDay) {
    // The button is hidden by then; a press that still arrives is refused.
    Log::Warning("FastForward: " + std::to_string(kMaxFastForwardsPerDay) + " adverts watched today");
    if (advertButton) advertButton->node()->SetActive(false);
    return;
  }
  ADManager::ShowAd(
      [panel = node()->ref(), this] {
        if (panel) FastForwardTimer();
      },
      kFastForwardAd);
}

// Looks up the level and its event anew, since either may have changed while the advert played;
// the cut goes to the level active now.
void LevelSummary::FastForwardTimer() {
  if (!activeLevel) {
    Log::Error("ActiveLevelNotFound - FastForward dismissed");
    return;
  }
  auto event = TimeManager::timedEvents.Find(UnlockId(*activeLevel));
  if (!event) {
    Log::Error("LevelTimerNotActive - FastForward dismissed");
    return;
  }
  event->FastForward(fastForwardSecs);
  // Shows the shortened time and checks the day's advert allowance again, hiding the advert button
  // once it is used up.
  SetLevelState(false);
}

// The close buttons go off at once, so a second press while the panel shrinks can't close it
// twice. activeLevel is kept, and the node is not deactivated here.
void LevelSummary::Close() {
  Play("button_click");
  if (closeBtnPanel) closeBtnPanel->interactable = false;
  if (closeBtnX) closeBtnX->interactable = false;
  Log::Info("Close Level Summary");
  StopListening();
  shown_ = false;
  if (panel) panel->ChangeState("disabled", kPanelTime);
}

// Other levels are ignored; the panel is refreshed only when it holds the level that opened.
void LevelSummary::LevelOpened(const std::string& normalizedName) {
  if (activeLevel && activeLevel->normalizedName() == normalizedName) SetLevelState(true);
}

}  // namespace mw
