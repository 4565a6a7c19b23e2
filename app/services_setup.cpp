#include "app/services_setup.h"

#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "services/sound_manager.h"
#include "time/time_manager.h"

namespace mw {

void EnsureServices(Engine& engine) {
  Node* keep = engine.persistentRoot();
  // The settings store before any reader; it reloads first when the game comes back.
  if (!SettingsStore::store) keep->CreateChild("SettingsStore")->AddComponent<SettingsStore>();
  // The time manager first: the inventory's life count-down is one of its events.
  if (!TimeManager::tm) keep->CreateChild("TimeManager")->AddComponent<TimeManager>();
  if (!ItemManager::im) keep->CreateChild("Inventory")->AddComponent<ItemManager>();
  if (!SoundManager::sm) keep->CreateChild("SoundManager")->AddComponent<SoundManager>();
}

}  // namespace mw
