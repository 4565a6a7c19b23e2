#include "app/services_setup.h"

#include "app/app.h"
#include "economy/item_manager.h"
#include "economy/remote.h"
#include "economy/value_pack_data.h"
#include "platform/services/purchasing.h"
#include "platform/services/remote_settings.h"
#include "services/sound_manager.h"
#include "time/time_manager.h"

namespace mw {

void EnsureServices(Engine& engine) {
  Node* keep = engine.persistentRoot();
  // The tunable values answer the time manager (offer windows) and the inventory (lives).
  Remote::InstallHooks();
  ValuePackData::InstallTimeHooks();
  // The time manager first: the inventory's life count-down is one of its events.
  if (!TimeManager::tm) keep->CreateChild("TimeManager")->AddComponent<TimeManager>();
  if (!ItemManager::im) keep->CreateChild("Inventory")->AddComponent<ItemManager>();
  if (!SoundManager::sm) keep->CreateChild("SoundManager")->AddComponent<SoundManager>();
  if (!keep->Find("RemoteSettings")) keep->CreateChild("RemoteSettings")->AddComponent<RemotePoller>();
}

void InstallOutsideServices(const RunOptions& options) {
  if (options.remoteSettings.empty()) {
    RemoteSettings::SetFactory(nullptr);
  } else {
    const std::string source = options.remoteSettings;
    RemoteSettings::SetFactory([source] { return std::make_unique<DocumentRemoteSettings>(source); });
  }
  RemoteSettings::Reset();
  if (options.store == "none")
    PurchasingStore::SetFactory([] { return std::make_unique<NoStore>(); });
  else
    PurchasingStore::SetFactory(nullptr);
}

}  // namespace mw
