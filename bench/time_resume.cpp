// Returning to the game with many running count-downs: the time manager stops every step
// timer, re-reads the timestamps file, rebuilds the run-time events and resumes them all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/process_state.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/notifications.h"
#include "platform/storage.h"
#include "time/time_manager.h"

namespace mw {
namespace {

struct Session {
  explicit Session() {
    Log::SetMuted(true);
    Storage::Set(std::make_unique<MemoryStorage>());
    NotificationPlugin::SetFactory([] { return std::unique_ptr<NotificationPlugin>(); });
    WallClock::Get().SetManualLocal({2024, 5, 14, 12, 0, 0});
    ResetProcessState();
  }
  ~Session() {
    engine.reset();
    ResetProcessState();
    NotificationPlugin::SetFactory(nullptr);
    WallClock::Get().SetReal();
  }
  TimeManager* Create(std::vector<TimedEventSettings> builtIn) {
    engine = std::make_unique<Engine>();
    Node* n = engine->persistentRoot()->CreateChild("TimeManager");
    return n->AddComponent<TimeManager>(std::move(builtIn));
  }
  // One away-and-back per iteration; only the return is timed.
  void Loop(benchmark::State& state) {
    for (auto _ : state) {
      state.PauseTiming();
      engine->SetFocus(false);
      WallClock::Get().AdvanceSeconds(37);
      engine->Frame(1.0 / 60);  // lets the task runner drop the timers stopped last time
      state.ResumeTiming();
      engine->SetFocus(true);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
  }
  std::unique_ptr<Engine> engine;
};

// Built-in repeating events: they keep their handlers and resume from their stored starts.
void BM_ResumeRepeating(benchmark::State& state) {
  Session s;
  std::vector<TimedEventSettings> builtIn;
  for (int i = 0; i < state.range(0); ++i) builtIn.push_back({"timer_" + std::to_string(i), false, 600 + i, true});
  TimeManager* tm = s.Create(builtIn);
  int actions = 0;
  for (auto& e : tm->staticTimedEvents) {
    e->ReplaceEvents([&actions] { ++actions; }, nullptr, nullptr);
    TimeManager::StartTimedEvent(e->name, true);
  }
  s.Loop(state);
  benchmark::DoNotOptimize(actions);
}
BENCHMARK(BM_ResumeRepeating)->Arg(1000)->Unit(benchmark::kMillisecond);

// Level unlocks: rebuilt from the file through the level factory on every return.
void BM_ResumeUnlocks(benchmark::State& state) {
  Session s;
  for (int i = 0; i < state.range(0); ++i) {
    auto level = std::make_shared<LevelData>();
    level->name = "Level " + std::to_string(i);
    level->unlockTime = 86400 + i;
    LevelLoader::levels[level->normalizedName()] = level;
  }
  s.Create({});
  for (const auto& [key, level] : LevelLoader::levels) {
    auto e = LevelData::LevelUnlockTimedEvent(level);
    TimeManager::timedEvents.Set(e->name, e);
    TimeManager::StartTimedEvent(e->name, true);
  }
  s.Loop(state);
  if (TimeManager::timedEvents.size() != static_cast<size_t>(state.range(0))) state.SkipWithError("events lost");
}
BENCHMARK(BM_ResumeUnlocks)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mw
