// Building and updating the letter keyboard for a long three-word answer (30 letters,
// 36 keys in five rows), the largest keyboard the authored levels produce.
#include <benchmark/benchmark.h>

#include <string>

#include "app/process_state.h"
#include "core/word.h"
#include "core/word_keyboard.h"
#include "framework/utf.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace mw {
namespace {

constexpr std::u16string_view kAnswer = u"Extraordinary Mountain Viewpoint";

WordData LongWord() {
  WordData w(901, {0, 0}, {}, kAnswer, u"", WordData::Type::NormalWord);
  w.state = WordState::Active;
  return w;
}

struct Scene {
  Scene() {
    Log::SetMuted(true);
    Clock::Get().Reset();
    ResetProcessState();
    engine.SetScreenSize(1080, 1920);
    kb = WordKeyboard::Create(engine.sceneRoot());
    engine.Frame(1.0 / 60);
  }
  Engine engine;
  WordKeyboard* kb = nullptr;
};

// The word after a check that fixed five of its letters.
WordData FiveLettersFixed(const WordData& w) {
  WordData revealed = w;
  for (int pos : {0, 5, 14, 20, 26}) revealed.current[pos] = ToUpper(w.answer[pos]);
  return revealed;
}

void BM_KeysFor(benchmark::State& state) {
  const WordData w = LongWord();
  for (auto _ : state) benchmark::DoNotOptimize(WordKeyboard::KeysFor(w, nullptr));
}
BENCHMARK(BM_KeysFor);

// A selection: both rows built as tiles and laid out, the old ones cleared.
void BM_BuildKeyboard(benchmark::State& state) {
  Scene s;
  const WordData w = LongWord();
  for (auto _ : state) {
    s.kb->SetupWord(w, true, true);
    s.engine.Frame(1.0 / 60);  // frees the cleared tiles
  }
  state.counters["keys"] = static_cast<double>(s.kb->keyboardLtrs.size());
}
BENCHMARK(BM_BuildKeyboard)->Unit(benchmark::kMicrosecond);

// After a check that fixed five letters: five keys fly in, the keyboard re-lays itself.
void BM_UpdateKeyboard(benchmark::State& state) {
  Scene s;
  const WordData w = LongWord();
  const WordData revealed = FiveLettersFixed(w);
  for (auto _ : state) {
    state.PauseTiming();
    s.kb->SetupWord(w, true, true);
    state.ResumeTiming();
    s.kb->SetupWord(revealed, false, true);
    state.PauseTiming();
    for (int i = 0; i < 60; ++i) s.engine.Frame(1.0 / 60);  // the flights land
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UpdateKeyboard)->Unit(benchmark::kMicrosecond);

// The flights and the animated re-layout, frame by frame.
void BM_UpdateFrames(benchmark::State& state) {
  Scene s;
  const WordData w = LongWord();
  const WordData revealed = FiveLettersFixed(w);
  for (auto _ : state) {
    state.PauseTiming();
    s.kb->SetupWord(w, true, true);
    s.kb->SetupWord(revealed, false, true);
    state.ResumeTiming();
    for (int i = 0; i < 60; ++i) s.engine.Frame(1.0 / 60);
  }
}
BENCHMARK(BM_UpdateFrames)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mw
