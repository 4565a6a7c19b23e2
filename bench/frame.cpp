// One frame of a busy interface: 1,000 nodes (rounded panels, sprites and labels) with 200
// running tweens, headless. Logic alone, and logic plus drawing offscreen at 540x960.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "bench/headless.h"
#include "framework/uanim.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {
namespace {

// Of each five nodes two are panels, one is a sprite and two are labels, which makes 400, 200 and
// 400; the first of each five also gets a tween, 200 in all.
void BuildBusyScene(Node& root) {
  const char* sprites[] = {"gems", "hearth", "keys1", "r1", "r50", "re"};
  for (int i = 0; i < 1000; ++i) {
    Node* n = root.CreateChild("n" + std::to_string(i));
    n->anchorMin = n->anchorMax = {0, 0};
    // Both strides wrap round, scattering the nodes over the area without random numbers: node 11
    // lands at 107, 711.
    n->anchoredPosition = {static_cast<float>(40 + (i * 97) % 1000), static_cast<float>(40 + (i * 61) % 1840)};
    n->sizeDelta = {120, 60};
    switch (i % 5) {
      case 0:
      case 1: n->AddComponent<Image>(Color(1, 1, 1, 0.9f), 20); break;
      case 2: n->AddComponent<Image>()->sprite = sprites[i % 6]; break;
      default: n->AddComponent<Label>("Word " + std::to_string(i % 50), 32, Color(0.2f, 0.2f, 0.3f)); break;
    }
    if (i % 5 == 0) {
      // Long tweens that stay running for the whole benchmark.
      Vec2 start = n->anchoredPosition;
      // Offsets are added to the captured start, so the swing doesn't drift. The lambda holds a
      // raw node pointer, so the node must outlive the tween.
      UAnim::CustomAnim(n, [n, start](float p) { n->anchoredPosition = start + Vec2{std::sin(p * 6283.f) * 30, 0}; }, {},
                        false, 3600);
    }
  }
}

struct Fixture {
  Engine engine;
  std::unique_ptr<Backend> backend;
  explicit Fixture(bool draw) {
    Log::SetMuted(true);
    if (draw) {
      backend = AttachHeadlessBackend(engine);
    }
    engine.RegisterScene("Busy", BuildBusyScene);
    engine.LoadScene("Busy");
    for (int i = 0; i < 3; ++i) Step();  // scene live, textures made
  }
  // Runs before the members are destroyed, so the scenes unload while engine and backend still
  // exist.
  ~Fixture() { engine.UnloadAll(); }
  void Step() {
    // A fixed step, so each frame is handed the same time however long it takes to run.
    engine.Frame(1.0 / 60);
    if (backend) backend->Present(engine);
  }
};

void BM_FrameLogic1000Nodes200Tweens(benchmark::State& state) {
  Fixture f(false);
  if (UAnim::RunningCount() < 200) state.SkipWithError("tweens did not start");
  for (auto _ : state) f.Step();
  state.counters["tweens"] = UAnim::RunningCount();
}
BENCHMARK(BM_FrameLogic1000Nodes200Tweens)->Unit(benchmark::kMicrosecond);

void BM_FrameDrawOffscreen1000Nodes200Tweens(benchmark::State& state) {
  Fixture f(true);
  // A null backend would make Step skip the drawing, and the result would time logic alone.
  if (!f.backend) state.SkipWithError("no offscreen backend");
  for (auto _ : state) f.Step();
}
BENCHMARK(BM_FrameDrawOffscreen1000Nodes200Tweens)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mw
