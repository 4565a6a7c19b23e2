#pragma once
// A real engine with a memory data folder and a hand-driven wall clock, for the inventory
// and its counters. Running the game moves the engine's clock and the wall clock together.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "meta/level_loader.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "time/notification.h"
#include "time/time_manager.h"

namespace mw {

class InventoryFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override {
    Log::SetMuted(true);
    InstallStorage();
    Prefs::Unload();
    ResetStatics();
    Clock::Get().Reset();
    Clock::Get().timeScale = 1;
    origin_ = WallClock::FromLocal({2024, 5, 14, 12, 0, 0});
    SyncWallClock();
    engine = std::make_unique<Engine>();
  }

  void TearDown() override {
    engine.reset();
    ResetStatics();
    WallClock::Get().SetReal();
    Storage::Set(std::make_unique<MemoryStorage>());
    Prefs::Unload();
    Log::SetMuted(false);
  }

  void InstallStorage() {
    auto mem = std::make_unique<MemoryStorage>();
    store = mem.get();
    Storage::Set(std::move(mem));
  }

  static void ResetStatics() {
    ItemManager::hooks = {};
    ItemManager::ClearLabels();
    ItemManager::lifeRegainTimer = 0;
    ItemManager::GemChangeEvent.RemoveAllListeners();
    ItemManager::KeyChangeEvent.RemoveAllListeners();
    TimeManager::timedEvents.Clear();
    TimeManager::livesCount = nullptr;
    TimeManager::livesMax = nullptr;
    Notification::showInternal = nullptr;
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
    LevelLoader::freeLevels = LevelHolder{};
  }

  // The inventory in the running scene (awake at once, started by the next frame).
  ItemManager* CreateInventory(Node* parent = nullptr) {
    Node* n = (parent ? parent : engine->sceneRoot())->CreateChild("Inventory");
    ItemManager* m = n->AddComponent<ItemManager>();
    m->particleSeed = 7;
    return m;
  }

  TimeManager* CreateTimeManager(int lifeInterval) {
    Node* n = engine->sceneRoot()->CreateChild("TimeManager");
    return n->AddComponent<TimeManager>(std::vector<TimedEventSettings>{{TimeManager::kLifeRegain, false, lifeInterval, true}});
  }

  // A counter label on a panel of the scene.
  Label* CreateLabel(const std::string& name, Node* parent = nullptr) {
    Node* n = (parent ? parent : engine->sceneRoot())->CreateChild(name);
    return n->AddComponent<Label>();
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

  std::string ItemsFile() const {
    auto it = store->files.find("items.txt");
    return it == store->files.end() ? "<none>" : it->second;
  }

  // gems, lives, keys, revealOne, revealOneKW, reveal50, reveal50KW, removeExtra
  static std::vector<int> TrueCounts(const ItemManager& m) {
    return {m.gems, m.lives, m.keys, m.revealOne, m.revealOneKW, m.reveal50, m.reveal50KW, m.removeExtra};
  }
  static std::vector<int> VisualCounts(const ItemManager& m) {
    return {m.gemsVisual,      m.livesVisual,    m.keysVisual,        m.revealOneVisual,
            m.revealOneKWVisual, m.reveal50Visual, m.reveal50KWVisual, m.removeExtraVisual};
  }

  // Counted from the start in whole frames, so long runs do not gather rounding errors.
  void SyncWallClock() {
    const double seconds = passed_ + static_cast<double>(frames_) / 60.0;
    WallClock::Get().SetManual(origin_ + std::chrono::round<std::chrono::system_clock::duration>(
                                             std::chrono::duration<double>(seconds)));
  }

  std::unique_ptr<Engine> engine;
  MemoryStorage* store = nullptr;
  LogCapture logs;

 private:
  TimePoint origin_{};
  double passed_ = 0;
  int64_t frames_ = 0;
};

}  // namespace mw
