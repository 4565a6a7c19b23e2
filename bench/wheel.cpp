// One frame of the quiz's prize wheel at full speed: the slot labels, sectors and pointer
// turning, headless. Logic alone, and logic plus drawing offscreen at 540x960.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/process_state.h"
#include "app/quiz_view.h"
#include "app/services_setup.h"
#include "economy/prefs.h"
#include "meta/quiz_manager.h"
#include "meta/spinner.h"
#include "platform/backend.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

struct WheelFixture {
  Engine engine;
  std::unique_ptr<Backend> backend;
  Spinner* wheel = nullptr;
  explicit WheelFixture(bool draw) {
    Log::SetMuted(true);
    Storage::Set(std::make_unique<MemoryStorage>());
    ResetProcessState();
    WallClock::Get().SetManualLocal({2024, 5, 14, 12, 0, 0});
    if (draw) {
      BackendOptions o;
      o.headless = true;
      std::string error;
      backend = Backend::Create(o, &error);
      if (backend) backend->Attach(engine);
    }
    engine.RegisterScene("Menu", [](Node& root) {
      if (Engine* e = Engine::Get()) EnsureServices(*e);
      BuildQuizPanel(root);
    });
    engine.LoadScene("Menu");
    Step();
    // The day's five puzzles are done: the panel opens on the wheel.
    QuizManager::SetProgress(QuizManager::ticksInQuiz);
    if (QuizManager::qm) QuizManager::qm->ControlPanel(true);
    for (int i = 0; i < 60; ++i) Step();
    if (Node* n = engine.sceneRoot()->FindDeep(quiz::kSpinner)) wheel = n->GetComponent<Spinner>();
    if (wheel) {
      wheel->animData.randTime = Range(1e7f, 1e7f);  // full speed for the whole run
      wheel->Spin();
    }
    for (int i = 0; i < 90; ++i) Step();
  }
  ~WheelFixture() {
    engine.UnloadAll();
    ResetProcessState();
    WallClock::Get().SetReal();
  }
  void Step() {
    engine.Frame(1.0 / 60);
    if (backend) backend->Present(engine);
  }
};

void BM_WheelSpinFrameLogic(benchmark::State& state) {
  WheelFixture f(false);
  if (!f.wheel || f.wheel->spinState != SpinState::Randomization) state.SkipWithError("the wheel is not spinning");
  for (auto _ : state) f.Step();
}
BENCHMARK(BM_WheelSpinFrameLogic)->Unit(benchmark::kMicrosecond);

void BM_WheelSpinFrameDrawOffscreen(benchmark::State& state) {
  WheelFixture f(true);
  if (!f.backend) state.SkipWithError("no offscreen backend");
  if (!f.wheel || f.wheel->spinState != SpinState::Randomization) state.SkipWithError("the wheel is not spinning");
  for (auto _ : state) f.Step();
}
BENCHMARK(BM_WheelSpinFrameDrawOffscreen)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mw
