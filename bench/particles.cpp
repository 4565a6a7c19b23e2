// One frame of the game while a reward of 20 particles flies to its counter: the flight
// moves and scales every particle, and the landings update the counter label.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/process_state.h"
#include "economy/item_manager.h"
#include "framework/uanim.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/ui.h"

namespace mw {
namespace {

constexpr int kParticles = 20;
constexpr double kDt = 1.0 / 60;

void BM_FrameWithRewardParticles(benchmark::State& state) {
  Log::SetMuted(true);
  Storage::Set(std::make_unique<MemoryStorage>());
  ResetProcessState();
  Clock::Get().Reset();
  auto engine = std::make_unique<Engine>();
  ItemManager* im = engine->sceneRoot()->CreateChild("Inventory")->AddComponent<ItemManager>();
  im->particleSeed = 11;
  // Long flights, so a run measures particles in the air rather than landings.
  im->duration = Range(8, 10);
  engine->Frame(kDt);

  Node* panel = engine->sceneRoot()->CreateChild("Panel");
  panel->Stretch();
  Node* start = panel->CreateChild("Reward");
  start->anchoredPosition = {-300, -600};
  Node* target = panel->CreateChild("GemCounter");
  target->anchoredPosition = {300, 800};
  Label* counter = target->AddComponent<Label>();
  ItemManager::AddLabel(counter, target, ItemType::Gems, true);

  auto launch = [&] { im->ValueExplosion(start, target, ItemType::Gems, 500, true, kParticles, false); };
  launch();
  for (auto _ : state) {
    if (UAnim::RunningCount() == 0) {
      state.PauseTiming();
      launch();
      state.ResumeTiming();
    }
    engine->Frame(kDt);
  }
  state.counters["gems"] = ItemManager::GemCount();
  engine.reset();
  Log::SetMuted(false);
}
BENCHMARK(BM_FrameWithRewardParticles);

}  // namespace
}  // namespace mw
