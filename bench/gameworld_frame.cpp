// The level scene as players meet it: one frame of "GameWorld" on the 40-word level
// "Grand Finale" with a word selected and its letter keyboard open, logic and layout only
// and with offscreen drawing at 540x960; and the time from the program's start (loading
// scene, menu, level launch) to the first drawn frame of a level.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/app.h"
#include "app/driver.h"
#include "app/gameworld_scene.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/ui_manager.h"
#include "core/word_object.h"
#include "economy/prefs.h"
#include "meta/menu_operator.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "time/time_manager.h"

namespace mw {
namespace {

constexpr const char* kLevel = "grand_finale";

// What a new process starts with: nothing in memory but the data folder.
void ForgetProcessState() {
  LevelData::current.reset();
  LevelLoader::levels.clear();
  LevelLoader::levelProgress.clear();
  Prefs::Unload();
  TimeManager::timedEvents.Clear();
  MenuOperator::gameState = GameState::None;
}

struct Level {
  explicit Level(bool draw) {
    Log::SetMuted(true);
    Storage::Set(std::make_unique<MemoryStorage>());
    ForgetProcessState();
    LevelLoader::LoadShippedLevels();
    LevelData::current = LevelLoader::levels[kLevel];
    if (draw) {
      BackendOptions o;
      o.headless = true;
      std::string error;
      backend = Backend::Create(o, &error);
      if (backend) backend->Attach(engine);
    } else {
      engine.SetScreenSize(540, 960);
    }
    engine.RegisterScene(kGameWorldScene, BuildGameWorldScene);
    engine.LoadScene(kGameWorldScene);
    Frames(120);  // built, pop-ins and lines settled
    // The first open word on the letter keyboard, selected with its panel open.
    for (auto& [id, wo] : GameManager::levelData)
      if (wo && WordObject::IsOpen(wo->data.state) && wo->data.type != WordData::Type::PhantomWord) {
        UIManager::ui->SelectWord(wo);
        break;
      }
    Frames(60);
  }
  ~Level() {
    engine.UnloadAll();
    ForgetProcessState();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Step();
  }
  void Step() {
    engine.Frame(1.0 / 60);
    if (backend) backend->Present(engine);
  }
  void Count(benchmark::State& state) const {
    state.counters["words"] = static_cast<double>(GameManager::levelData.size());
    state.counters["keyboard"] = UIManager::ui && UIManager::ui->panelReady() ? 1 : 0;
  }
  Engine engine;
  std::unique_ptr<Backend> backend;
};

void BM_GameWorldFrame_Logic(benchmark::State& state) {
  Level level(false);
  for (auto _ : state) level.Step();
  level.Count(state);
}
BENCHMARK(BM_GameWorldFrame_Logic)->Unit(benchmark::kMicrosecond);

void BM_GameWorldFrame_Offscreen(benchmark::State& state) {
  Level level(true);
  if (!level.backend) {
    state.SkipWithError("no offscreen backend");
    return;
  }
  for (auto _ : state) level.Step();
  level.Count(state);
}
BENCHMARK(BM_GameWorldFrame_Offscreen)->Unit(benchmark::kMillisecond);

// A whole start: the program's App, the loading scene, the menu's start-up flow, the level
// opened by name and its first frame drawn offscreen.
void BM_StartToFirstLevelFrame(benchmark::State& state) {
  Log::SetMuted(true);
  std::error_code ec;
  const std::filesystem::path dir = std::filesystem::temp_directory_path(ec) / "mindweave_bench_start";
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir, ec);
    ForgetProcessState();
    RunOptions o;
    o.headless = true;
    o.dataDir = dir.string();
    o.level = kLevel;
    state.ResumeTiming();
    {
      App app(o);
      std::string error;
      int code = 0;
      if (!app.Init(&error, &code)) {
        state.SkipWithError(error.c_str());
        return;
      }
      LevelLaunch launch(kLevel);
      app.beforeFrame = [&launch](App& a) { launch.Poll(a.engine()); };
      int frames = 0;
      // Steps until the level scene has run and drawn a frame.
      while (frames < 600 && !(app.engine().activeScene() == kGameWorldScene && GameManager::gm)) {
        app.Step(App::kFixedStep);
        ++frames;
      }
      app.Step(App::kFixedStep);
      state.counters["frames"] = frames + 1;
      state.PauseTiming();
    }
    ForgetProcessState();
    state.ResumeTiming();
  }
  std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_StartToFirstLevelFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace mw
