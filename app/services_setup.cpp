#include "app/services_setup.h"

#include "economy/item_manager.h"
#include "services/sound_manager.h"
#include "time/time_manager.h"

namespace mw {

void EnsureServices(Engine& engine) {
  Node* keep = engine.persistentRoot();
  // The time manager first: the inventory's life count-down is one of its events.
  if (!TimeManager::tm) keep->CreateChild("TimeManager")->AddComponent<TimeManager>();
  if (!ItemManager::im) keep->CreateChild("Inventory")->AddComponent<ItemManager>();
  if (!SoundManager::sm) keep->CreateChild("SoundManager")->AddComponent<SoundManager>();
}

}  // namespace mw
