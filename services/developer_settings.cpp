/*
 * Wipes stored progress, items, timers and preferences, singly or together, and fills in the level
 * being played. The resets delete stored data before they rebuild the state in memory, so that the
 * rebuild cannot pick up the old data again. Those that affect what the menu shows finish by
 * loading it anew. The live panel is reachable through the static ds, set in Awake.
 */
#include "services/developer_settings.h"

#include <chrono>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "framework/uanim_object.h"
#include "core/level_loader.h"
#include "framework/messages.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/storage.h"
#include "services/scene_transition.h"
#include "time/notification.h"
#include "time/time_manager.h"

namespace mw {

namespace {

constexpr const char* kProgressDir = "progress";
constexpr const char* kItemsFile = "items.txt";

void LoadMenuNow() { SceneTransitionManager::ChangeSceneImmediate("Menu"); }

void RemoveProgress() {
  Storage& s = Storage::Get();
  if (s.DirExists(kProgressDir)) s.RemoveDir(kProgressDir);
}

void ReloadItems() {
  // Deserialize runs after the file is gone, so the old item counts cannot come back.
  Storage::Get().Remove(kItemsFile);
  ItemManager::Deserialize();
}

}  // namespace

void DeveloperSettings::Awake() { ds = this; }

void DeveloperSettings::Start() { ControlPanel(true); }

void DeveloperSettings::OnDestroy() {
  // A newer panel may have taken ds in its own Awake, and clearing it here would lose that one.
  if (ds == this) ds = nullptr;
}

void DeveloperSettings::ControlPanel(bool active) {
  if (panel) panel->ChangeState(active ? "enabled" : "disabled", 0.6f);
}

void DeveloperSettings::ResetGameProgression() {
  RemoveProgress();
  LevelLoader::SetProgressions();
  LoadMenuNow();
}

void DeveloperSettings::ResetItems() {
  ReloadItems();
  LoadMenuNow();
}

void DeveloperSettings::DeleteTimeStamps() {
  Storage::Get().Remove(TimeManager::path());
  // The step timers stop before the table they belong to is emptied. The manager's static events
  // then go back in under their names, so that they are present when DeserializeTimedEvents runs.
  TimeManager::StopAllStepTimers();
  TimeManager::timedEvents.Clear();
  if (TimeManager::tm)
    for (const auto& event : TimeManager::tm->staticTimedEvents)
      if (event) TimeManager::timedEvents.Set(event->name, event);
  TimeManager::DeserializeTimedEvents();
}

void DeveloperSettings::ResetOtherValues() {
  Prefs::DeleteAll();
  LoadMenuNow();
  // (The challenge badge is hidden by the menu it belongs to once the daily quiz exists.)
}

void DeveloperSettings::ResetAll() {
  Prefs::DeleteAll();
  ReloadItems();
  DeleteTimeStamps();
  RemoveProgress();
  // Unlike the single resets, this goes through the covering transition when a transition manager
  // exists.
  SceneTransitionManager::Change("Menu");
}

void DeveloperSettings::ScehuleTestNotification() {
  DeviceNotification::ScehuleLocal(WallClock::Get().Now() + std::chrono::seconds(15), DeviceNotification::Type::Test,
                                   "test_args");
}

void DeveloperSettings::SolveLevel() {
  Engine* engine = Engine::Get();
  if (engine && engine->activeScene() == "GameWorld") {
    for (auto& [id, word] : GameManager::levelData) {
      if (!word) continue;
      int correct = 0, letters = 0;
      word->data.GetCorrectCount(correct, letters);
      // Asks for just the missing letters: a word of 5 letters with 2 correct requests 3. Progress
      // is saved after each word, not once at the end.
      word->SolveLetters(letters - correct, SelectMode::First, -1, true);
      GameManager::SerializeProgress();
      if (UIManager::ui) UIManager::ui->UpdateProgress();
    }
  } else if (Messages::Get()) {
    Messages::Get()->ShowText("Error - No Active level", "Go inside level to use this function", "Okay :)");
  }
  ControlPanel(false);
}

}  // namespace mw
