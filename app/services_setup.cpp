#include "app/services_setup.h"

#include "app/app.h"
#include "app/advert_view.h"
#include "app/developer_views.h"
#include "app/store_sheet.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "economy/remote.h"
#include "platform/sdl/sdl_share.h"
#include "platform/sdl/sdl_url.h"
#include "platform/services/adverts.h"
#include "platform/services/purchasing.h"
#include "platform/services/remote_settings.h"
#include "services/ad_manager.h"
#include "services/analytics.h"
#include "services/fps_counter.h"
#include "services/settings.h"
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
  if (!ADManager::am) keep->CreateChild("ADManager")->AddComponent<ADManager>();
  if (!keep->Find("Analytics")) keep->CreateChild("Analytics")->AddComponent<AnalyticPluginsManager>();
  // In debug mode the frame counter comes with the game, as the settings switch would make it.
  if (Settings::debugMode() && DeveloperToolsAllowed() && !FPSCounter::f) engine.Instantiate(MakeFPSCounter(), keep);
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
  // The desktop's house advert, ready as the command line says; a browser in a window.
  AdvertReadiness readiness = AdvertReadiness::Ready;
  ParseAdvertReadiness(options.adverts, &readiness);
  HouseAdvertService::readiness = readiness;
  HouseAdvertService::Install();
  InstallStoreSheet();
  AllowDeveloperTools(options.developer);
  if (!options.headless) SdlUrlOpener::Install();
  if (!options.headless) SdlClipboard::Install();
}

}  // namespace mw
