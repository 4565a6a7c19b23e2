#include "app/services_setup.h"

#include "app/developer_views.h"
#include "economy/item_manager.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "services/fps_counter.h"
#include "services/settings.h"
#include "services/sound_manager.h"
#include "time/time_manager.h"

namespace mw {

void EnsureServices(Engine& engine) {
  Node* keep = engine.persistentRoot();
  // The time manager first: the inventory's life count-down is one of its events.
  if (!TimeManager::tm) keep->CreateChild("TimeManager")->AddComponent<TimeManager>();
  if (!ItemManager::im) keep->CreateChild("Inventory")->AddComponent<ItemManager>();
  if (!SoundManager::sm) keep->CreateChild("SoundManager")->AddComponent<SoundManager>();
  if (!ADManager::am) keep->CreateChild("ADManager")->AddComponent<ADManager>();
  if (!keep->Find("Analytics")) keep->CreateChild("Analytics")->AddComponent<AnalyticPluginsManager>();
  // In debug mode the frame counter comes with the game, as the settings switch would make it.
  if (Settings::debugMode() && !FPSCounter::f) engine.Instantiate(MakeFPSCounter(), keep);
}

}  // namespace mw
