#pragma once
// A real engine with a memory data folder and a hand-driven wall clock, for the inventory
// and its counters. Running the game moves the engine's clock and the wall clock together.
#include <string>
#include <vector>

#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"
#include "time/notification.h"
#include "time/time_manager.h"

namespace mw {

class InventoryFixture : public DatedEngineFixture {
 protected:
  void ResetStatics() override {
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

  std::string ItemsFile() const { return StoredFile("items.txt"); }
  // An items file with no gems and the given lives.
  static std::string ItemsWithLives(int lives) { return "0\n" + std::to_string(lives) + "\n"; }

  // gems, lives, keys, revealOne, revealOneKW, reveal50, reveal50KW, removeExtra
  static std::vector<int> TrueCounts(const ItemManager& m) {
    return {m.gems, m.lives, m.keys, m.revealOne, m.revealOneKW, m.reveal50, m.reveal50KW, m.removeExtra};
  }
  static std::vector<int> VisualCounts(const ItemManager& m) {
    return {m.gemsVisual,      m.livesVisual,    m.keysVisual,        m.revealOneVisual,
            m.revealOneKWVisual, m.reveal50Visual, m.reveal50KWVisual, m.removeExtraVisual};
  }
};

}  // namespace mw
