/*
 * Settles what the menu scene shows and moves it between its two layers. Awake fixes the static
 * game state, and GameStateSetup acts on it: it changes scene at once for the tutorial or a level
 * to resume, or stays and fills the level list. Main panel and list hang on one number, 0 for the
 * menu and 1 for the list, which SetSwitch turns into scales, alphas and tints. Open and Close
 * animate that number under a shared lock, and SetTouches hands input over once the animation
 * ends.
 */
#include "economy/remote.h"
#include "meta/menu_operator.h"

#include "core/level.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "framework/uanim.h"
#include "meta/level_list.h"
#include "meta/level_summary.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/scene_transition.h"
#include "services/sound_manager.h"
#include "time/notification.h"

namespace mw {

// A level with no stored progress counts as unfinished, just like one whose progress is below 1.
bool MenuOperator::TutorialFinished() {
  auto it = LevelLoader::levelProgress.find(std::string(kTutorialLevel) + "_progress");
  return it != LevelLoader::levelProgress.end() && it->second >= 1;
}

// Coming back from a level (ReturnFree, ReturnPremium) is left alone, so the list opens even while
// the tutorial is unfinished.
void MenuOperator::SetGameState() {
  if ((gameState == GameState::None || gameState == GameState::Tutorial) && !TutorialFinished() && !tutorialLeft)
    gameState = GameState::Tutorial;
}

void MenuOperator::Awake() {
  // The tunable values first; the shop set itself up when it woke.
  if (!Remote::r) Remote::Authored().Serialize();
  // The menu look: mascot white, locks clear, lines in their colour.
  if (owlMat) owlMat->color = Color(1, 1, 1, 1);
  if (lockMat) lockMat(Color(1, 1, 1, 0));
  if (menuLinesMat) menuLinesMat->color = linesColor;
  // Must run before GameStateSetup, which switches on the result: for a new player it turns None
  // into Tutorial.
  SetGameState();
  DeviceNotification::Initialize();
  GameStateSetup();
}

void MenuOperator::GameStateSetup() {
  switch (gameState) {
    case GameState::Tutorial:
      SceneTransitionManager::ChangeSceneImmediate("Tutorial");
      break;
    case GameState::None: {
      const std::optional<std::string> active = Prefs::GetString("active_level");
      std::shared_ptr<LevelData> level;
      if (active) {
        auto listed = LevelLoader::levels.find(*active);
        if (listed != LevelLoader::levels.end()) level = listed->second;
        // Looked through only for a name the list did not have; the first match wins.
        for (const std::shared_ptr<LevelData>& unlisted : unlistedLevels)
          if (!level && unlisted && unlisted->normalizedName() == *active) level = unlisted;
      }
      // Reached with no stored name and with a name that matches no level: the menu stays, with
      // the list built behind it.
      if (!level) {
        if (levelLoader) {
          levelLoader->RebuildLevelButtons();
          levelLoader->OpenLevels(-1);
        }
        break;
      }
      auto entry = LevelLoader::levelProgress.find(LevelLoader::ProgressKey(level->name));
      if (entry != LevelLoader::levelProgress.end() && entry->second >= 1) {
        // A finished level is not resumed; the list still needs its buttons when it opens.
        if (levelLoader) {
          levelLoader->RebuildLevelButtons();
          levelLoader->OpenLevels(-1);
        }
        break;
      }
      // Set before the scene change, so the chosen level is in place when the next scene comes up.
      LevelData::current = level;
      const std::string& alt = level->alternativeScene;
      SceneTransitionManager::ChangeSceneImmediate(alt.empty() ? "GameWorld" : alt);
      Prefs::SetString("active_level", level->normalizedName());
      break;
    }
    case GameState::ReturnFree:
    case GameState::ReturnPremium:
      // The tab follows the kind of level the player came back from, and is set before
      // OpenLevels(-1), which names no tab itself.
      LevelLoader::openLevels = gameState == GameState::ReturnFree ? UnlockType::Keys : UnlockType::Gems;
      if (!levelLoader) break;
      levelLoader->RebuildLevelButtons();
      levelLoader->OpenLevels(-1);
      // Jumps straight to the end state that Open reaches by animation, so the touches, the
      // scrolling and listShown_ are set by hand here.
      SetSwitch(1);
      SetTouches(true);
      if (levelScrollRect) levelScrollRect->SetEnabled(true);
      listShown_ = true;
      levelLoader->LockLevelRectTimer();
      break;
  }
}

void MenuOperator::OnEnable() {
  if (version) version->SetText(std::string("v") + MW_VERSION);
  if (gems) ItemManager::AddLabel(gems, gemsTR, ItemType::Gems, false);
  if (keys) ItemManager::AddLabel(keys, keysTR, ItemType::Keys, false);
  LevelSummary::ls = levelSummary;
}

// Undoes the label registrations of OnEnable; the two must stay in step, item type by item type.
void MenuOperator::OnDisable() {
  if (gems) ItemManager::RemoveLabel(gems, ItemType::Gems);
  if (keys) ItemManager::RemoveLabel(keys, ItemType::Keys);
}

// Remembers the orientation before the first layout, so Update redoes the layout only after a real
// turn.
void MenuOperator::Start() {
  if (Engine* engine = Engine::Get()) portrait_ = engine->portrait();
  OnOrientationChange();
}

void MenuOperator::Update() {
  Engine* engine = Engine::Get();
  if (!engine || engine->portrait() == portrait_) return;
  portrait_ = engine->portrait();
  OnOrientationChange();
}

// At t = 0.25 the menu has alpha 0.75 and the list 0.25. The lines scale their own alpha, so the
// default 0.55 becomes 0.4125 and not 0.75.
void MenuOperator::SetSwitch(float t) {
  if (menuPanel) menuPanel->scale = closeCurve.Evaluate(1 - t);
  if (menuGroup) menuGroup->alpha = 1 - t;
  if (owlMat) owlMat->color = Color(1, 1, 1, 1 - t);
  if (lockMat) lockMat(Color(1, 1, 1, t));
  if (menuLinesMat) menuLinesMat->color = linesColor.WithAlpha(linesColor.a * (1 - t));
  if (levelPanel) levelPanel->scale = openCurve.Evaluate(t);
  if (levelGroup) levelGroup->alpha = t;
}

// The faded layer must stop blocking raycasts too, or it would swallow taps meant for the other
// one.
void MenuOperator::SetTouches(bool list) {
  if (menuGroup) menuGroup->interactable = menuGroup->blocksRaycasts = !list;
  if (levelGroup) levelGroup->interactable = levelGroup->blocksRaycasts = list;
}

void MenuOperator::Open() {
  // Shared with Close: a tap during the 0.6 switch is dropped, so two animations never pull the
  // panels in opposite directions.
  if (openPanelLock) return;
  openPanelLock = true;
  if (menuGroup) menuGroup->interactable = false;
  if (levelGroup) levelGroup->interactable = true;
  SoundManager::PlayOneShot("button_click", 1);
  if (levelScrollRect) levelScrollRect->SetEnabled(true);
  if (levelPanel) levelPanel->SetActive(true);
  UAnim::CustomAnim(node(), [this](float t) { SetSwitch(t); },
                    [this] {
                      openPanelLock = false;
                      listShown_ = true;
                      SetTouches(true);
                    },
                    false, kSwitchTime);
}

void MenuOperator::Close() {
  if (openPanelLock) return;
  openPanelLock = true;
  if (menuGroup) menuGroup->interactable = true;
  if (levelGroup) levelGroup->interactable = false;
  SoundManager::PlayOneShot("button_click", 1);
  if (levelScrollRect) levelScrollRect->SetEnabled(false);
  // The same animation as in Open run backwards, from 1 to 0, as the true at the end asks.
  UAnim::CustomAnim(node(), [this](float t) { SetSwitch(t); },
                    [this] {
                      openPanelLock = false;
                      listShown_ = false;
                      SetTouches(false);
                    },
                    true, kSwitchTime);
}

void MenuOperator::OpenTab(int type) {
  if (!levelLoader || static_cast<int>(LevelLoader::openLevels) == type) return;
  SoundManager::PlayOneShot("button_click", 1);
  // Saved before the switch, while the scroll position still belongs to the tab being left.
  levelLoader->SerializeLevelPanelPos();
  levelLoader->OpenLevels(type);
  levelLoader->LockLevelRectTimer();
}

void MenuOperator::OnOrientationChange() {
  Engine* engine = Engine::Get();
  // A square screen counts as landscape; with no engine the portrait layout is used.
  const bool portrait = !engine || engine->pixelWidth() < engine->pixelHeight();
  const std::vector<Vec2>& positions = portrait ? menuBtnPositions_port : menuBtnPositions_hort;
  for (size_t i = 0; i < menuBtns.size() && i < positions.size(); ++i)
    if (menuBtns[i]) menuBtns[i]->anchoredPosition = positions[i];
  if (!menuBtnConnections) return;
  menuBtnConnections->Clear();
  // Joins each position to the one before it, so three buttons get two lines. The shorter of the
  // two vectors sets the limit.
  for (size_t i = 1; i < menuBtns.size() && i < positions.size(); ++i)
    menuBtnConnections->AddLine(positions[i - 1], positions[i], connectionWidth, Color(1, 1, 1, 1));
}

}  // namespace mw
