#pragma once
// The menu scene for real: an engine with a memory data folder, a hand-driven wall clock
// and silent audio that remembers what it played. The level scenes are stand-ins that count
// how often they were built, unless a test registers the real one.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/scenes.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "meta/level_button.h"
#include "meta/level_list.h"
#include "meta/level_summary.h"
#include "meta/menu_operator.h"
#include "meta/message_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/null_audio.h"
#include "platform/services/adverts.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "services/ad_manager.h"
#include "services/scene_transition.h"
#include "services/screen_manager.h"
#include "services/settings.h"
#include "services/sound_manager.h"
#include "time/notification.h"
#include "time/time_manager.h"
#include "app/process_state.h"

namespace mw {

class MenuFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override {
    Log::SetMuted(true);
    auto mem = std::make_unique<MemoryStorage>();
    store = mem.get();
    Storage::Set(std::move(mem));
    ResetStatics();
    Clock::Get().Reset();
    Clock::Get().timeScale = 1;
    origin_ = WallClock::FromLocal({2024, 5, 14, 12, 0, 0});
    SyncWallClock();
    engine = std::make_unique<Engine>();
    engine->audio = &audio;
    gameWorldLoads = tutorialLoads = 0;
    engine->RegisterScene("Menu", BuildMenuScene);
    engine->RegisterScene("GameWorld", [this](Node& root) {
      ++gameWorldLoads;
      root.CreateChild("StandInLevel");
    });
    engine->RegisterScene("Tutorial", [this](Node& root) {
      ++tutorialLoads;
      root.CreateChild("StandInTutorial");
    });
  }

  void TearDown() override {
    if (engine) engine->UnloadAll();
    engine.reset();
    ResetStatics();
    WallClock::Get().SetReal();
    Storage::Set(std::make_unique<MemoryStorage>());
    Log::SetMuted(false);
  }

  static void ResetStatics() {
    ResetProcessState();
    RewardedVideoService::SetFactory(nullptr);
  }

  // The player opened the game before: the tutorial is done.
  void TutorialDone() {
    store->files["progress/welcome_progress.txt"] = "1#0#0#500\n";
    store->dirs.push_back("progress");
    // ... and met the quest event of that first level (the starter reward) then.
    Prefs::SetInt("qt_levelProg", 1);
  }
  void WriteProgress(const std::string& key, const std::string& header) {
    store->files["progress/" + key + "_progress.txt"] = header;
    store->dirs.push_back("progress");
  }

  // Loads the menu and lets its reveal finish.
  void OpenMenu() {
    engine->LoadScene("Menu");
    Frame();
    Run(0.7);
  }
  // Opens the level list from the main menu.
  void ShowList() {
    MenuOperator* op = Operator();
    ASSERT_NE(op, nullptr);
    op->Open();
    Run(0.7);
  }
  MenuOperator* Operator() const {
    Node* n = engine->sceneRoot()->FindDeep("MenuControllers");
    return n ? n->GetComponent<MenuOperator>() : nullptr;
  }

  // The game is closed or in the background: only the wall clock moves.
  void Pass(double seconds) {
    passed_ += seconds;
    SyncWallClock();
  }
  // The game runs: frames of 1/60 s with the wall clock following.
  void Run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    for (int i = 0; i < frames; ++i) Frame();
  }
  void Frame() {
    ++frames_;
    SyncWallClock();
    engine->Frame(kDt);
  }

  // The first active node of that name, in the scene or among the lasting services.
  Node* Find(const std::string& name) const {
    for (Node* root : {engine->sceneRoot(), engine->persistentRoot()})
      if (Node* n = FindActive(root, name)) return n;
    return nullptr;
  }
  static Node* FindActive(Node* n, const std::string& name) {
    if (!n->activeSelf()) return nullptr;
    if (n->name == name) return n;
    for (auto& c : n->children())
      if (Node* hit = FindActive(c.get(), name)) return hit;
    return nullptr;
  }
  static std::string TextOf(Node* n) {
    if (!n) return "<none>";
    if (auto* l = n->GetComponent<Label>()) return l->text();
    if (auto* l = n->GetComponentInChildren<Label>()) return l->text();
    return "<no label>";
  }

  // A tap at a canvas point, as a finger would: down, then up one frame later.
  void TapAt(Vec2 p) {
    InputEvent down(InputEvent::PointerDown, p);
    engine->QueueInput(down);
    Frame();
    InputEvent up(InputEvent::PointerUp, p);
    engine->QueueInput(up);
    Frame();
  }
  // Taps the middle of a node; false when the node is missing.
  bool Tap(const std::string& name) {
    Node* n = Find(name);
    if (!n) return false;
    TapAt(engine->CanvasRect(n).center());
    return true;
  }

  std::shared_ptr<LevelData> Level(const std::string& key) const {
    auto it = LevelLoader::levels.find(key);
    return it == LevelLoader::levels.end() ? nullptr : it->second;
  }

  // Counted from the start in whole frames, so long runs do not gather rounding errors.
  void SyncWallClock() {
    const double seconds = passed_ + static_cast<double>(frames_) / 60.0;
    WallClock::Get().SetManual(origin_ + std::chrono::round<std::chrono::system_clock::duration>(
                                             std::chrono::duration<double>(seconds)));
  }

  std::unique_ptr<Engine> engine;
  NullAudio audio;
  MemoryStorage* store = nullptr;
  LogCapture logs;
  int gameWorldLoads = 0;
  int tutorialLoads = 0;

 private:
  TimePoint origin_{};
  double passed_ = 0;
  int64_t frames_ = 0;
};

}  // namespace mw
