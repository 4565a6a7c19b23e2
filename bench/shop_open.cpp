// Opening the shop in the menu with ten offers listed: from the tap (OpenStore) through
// building the ten offer panels, the panel texts and the layout to the end of the first
// frame that shows it. The menu is started and the local store made ready beforehand;
// closing the shop is not timed. Reported as the median of repeated runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/process_state.h"
#include "app/scenes.h"
#include "core/level_loader.h"
#include "economy/iap_operator.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "economy/remote.h"
#include "economy/store.h"
#include "economy/value_pack.h"
#include "meta/level_button.h"
#include "meta/menu_operator.h"
#include "meta/message_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "time/time_manager.h"

namespace mw {
namespace {

constexpr int kOffers = 10;

// The menu with its shop, the store ready and ten offers that are always on.
std::unique_ptr<Engine> MenuWithTenOffers() {
  auto storage = std::make_unique<MemoryStorage>();
  storage->files["progress/welcome_progress.txt"] = "1#0#0#500\n";
  storage->dirs.push_back("progress");
  Storage::Set(std::move(storage));
  ResetProcessState();
  auto engine = std::make_unique<Engine>();
  RegisterScenes(*engine);
  engine->LoadScene(kMenuScene);
  for (int i = 0; i < 30; ++i) engine->Frame(1.0 / 60);  // the menu runs and the store answers
  // The five authored offers and five more, all on (no limit, no time frame).
  RemoteData& data = Remote::data();
  for (int i = 0; data.valuePacks.size() < static_cast<size_t>(kOffers); ++i) {
    ValuePackData vp;
    vp.name = "Bench Pack " + std::to_string(i);
    vp.productID = "bench_pack_" + std::to_string(i);
    vp.index = 10 + i;
    vp.items = Items(100 + i, 1, 0, 1, 0, 1);
    vp.iconPath = "gems";
    data.PutValuePack(vp);
  }
  for (const auto& vp : data.valuePacks) {
    vp->timeFrameType = ValuePackData::TimeFrameType::Always;
    vp->offerLimit = 0;
  }
  return engine;
}

void BM_OpenShopTenOffers(benchmark::State& state) {
  Log::SetMuted(true);
  std::unique_ptr<Engine> engine = MenuWithTenOffers();
  size_t listed = 0;
  for (auto _ : state) {
    Store::s->OpenStore(ItemType::None, false);
    engine->Frame(1.0 / 60);  // the panel shows: offers built, texts set, laid out
    engine->Frame(1.0 / 60);  // the next frame fills in the section it opened at
    state.PauseTiming();
    listed = Store::s->offerPanels().size();
    // Closed at once, with the frames that finish the hiding.
    Store::s->CloseStore();
    for (int i = 0; i < 40; ++i) engine->Frame(1.0 / 60);
    state.ResumeTiming();
  }
  state.counters["offers"] = static_cast<double>(listed);
  engine->UnloadAll();
  ResetProcessState();
}
BENCHMARK(BM_OpenShopTenOffers)->Unit(benchmark::kMicrosecond)->Repetitions(9)->DisplayAggregatesOnly(true);

}  // namespace
}  // namespace mw
