// Start-up of the menu: from an empty engine to the end of the menu's first frame (services
// created, catalogue registered, progress read, every level button built and laid out), for
// the shipped level sets and for a catalogue of 1,000 levels. Nothing is drawn.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/process_state.h"
#include "app/scenes.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "meta/level_button.h"
#include "meta/menu_operator.h"
#include "meta/message_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "time/time_manager.h"

namespace mw {
namespace {

MemoryStorage* FreshStorage() {
  auto storage = std::make_unique<MemoryStorage>();
  MemoryStorage* raw = storage.get();
  // The tutorial is done, so the menu stays; a few levels have progress.
  raw->files["progress/welcome_progress.txt"] = "1#0#0#500\n";
  raw->dirs.push_back("progress");
  Storage::Set(std::move(storage));
  return raw;
}

void ResetRun() {
  ResetProcessState();  // the shipped sets are read as at a real start
  // Coming back from a level: the list is shown and laid out at once.
  MenuOperator::gameState = GameState::ReturnFree;
}

// Runs until the menu has had its first frame.
std::unique_ptr<Engine> StartMenu() {
  auto engine = std::make_unique<Engine>();
  RegisterScenes(*engine);
  engine->LoadScene(kMenuScene);
  engine->Frame(1.0 / 60);  // the scene is built and wakes at the end of this frame
  engine->Frame(1.0 / 60);  // its first frame
  return engine;
}

// Closing the game is not part of its start.
size_t Close(benchmark::State& state, std::unique_ptr<Engine> engine) {
  state.PauseTiming();
  const size_t buttons = LevelButton::levelButtons.size();
  engine->UnloadAll();
  engine.reset();
  state.ResumeTiming();
  return buttons;
}

void BM_MenuStartupShipped(benchmark::State& state) {
  Log::SetMuted(true);
  size_t buttons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    FreshStorage();
    ResetRun();
    state.ResumeTiming();
    buttons = Close(state, StartMenu());
  }
  state.counters["buttons"] = static_cast<double>(buttons);
}
BENCHMARK(BM_MenuStartupShipped)->Unit(benchmark::kMillisecond);

// 500 free and 500 premium levels of 40 words, every tenth one with a progress file.
void Generated(LevelHolder& free, LevelHolder& premium, MemoryStorage& storage) {
  free = LevelHolder{};
  premium = LevelHolder{};
  for (int l = 0; l < 1000; ++l) {
    auto level = std::make_shared<LevelData>();
    level->name = "Generated Level " + std::to_string(l);
    level->hardness = static_cast<LevelHardness>(l % 5);
    level->unlockType = static_cast<UnlockType>(l % 3);
    level->levelType = l < 500 ? LevelType::MainQuest : LevelType::Premium;
    level->unlockPrice = l % 40;
    level->unlockTime = 600 + l;
    level->summary = "A generated level for timing the menu.";
    for (int id = 1; id <= 40; ++id) {
      WordData w;
      w.id = id;
      w.type = id <= 2 ? WordData::Type::StartWord : id % 7 == 0 ? WordData::Type::KeyWord : WordData::Type::NormalWord;
      w.answer = u"Word";
      level->levelData.insert(id, w);
    }
    level->CalculateCounts();
    if (l % 10 == 0) storage.files["progress/" + level->normalizedName() + "_progress.txt"] = "0.5#0#0#500\n";
    (l < 500 ? free : premium).levels.push_back(level);
  }
}

void BM_MenuStartup1000Levels(benchmark::State& state) {
  Log::SetMuted(true);
  LevelHolder free, premium;
  size_t buttons = 0;
  for (auto _ : state) {
    state.PauseTiming();
    MemoryStorage* storage = FreshStorage();
    ResetRun();
    Generated(free, premium, *storage);
    LevelLoader::freeLevels = free;
    LevelLoader::premiumLevels = premium;
    state.ResumeTiming();
    // The catalogue registers the sets (their files are parsed elsewhere; see catalogue.cpp).
    LevelLoader::LoadLevels(LevelLoader::freeLevels, LevelLoader::premiumLevels);
    buttons = Close(state, StartMenu());
  }
  state.counters["buttons"] = static_cast<double>(buttons);
}
BENCHMARK(BM_MenuStartup1000Levels)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mw
