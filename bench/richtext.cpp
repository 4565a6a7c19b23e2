// Laying out a three-line word hint with colour, size and no-break tags, as the in-level
// interface writes it.
#include <benchmark/benchmark.h>

#include "platform/engine.h"
#include "platform/richtext.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui.h"

namespace mw {
namespace {

const char* kHint =
    "<color=green>OCEAN</color>, <color=green>TIDE</color> and <color=green>SURF</color> are linked to it\n"
    "<color=#374CD8>It breaks on the shore</color>\n"
    "<size=75%><nobr><#4a4a4a>(Key Words require an exact match)</nobr></size>";

TextSettings HintBox() {
  TextSettings s;
  s.fontSize = 44;
  s.rect = {-450, -150, 900, 300};
  return s;
}

void BM_ParseHint(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ParseRichText(kHint));
}
BENCHMARK(BM_ParseHint);

void BM_LayoutHintWithFont(benchmark::State& state) {
  SdlTextEngine text;
  TextMetrics m{&text};
  auto spans = ParseRichText(kHint);
  TextSettings s = HintBox();
  for (auto _ : state) benchmark::DoNotOptimize(LayoutRichText(spans, s, s.rect.w, m));
}
BENCHMARK(BM_LayoutHintWithFont);

void BM_LayoutHintFallbackMetric(benchmark::State& state) {
  auto spans = ParseRichText(kHint);
  TextSettings s = HintBox();
  for (auto _ : state) benchmark::DoNotOptimize(LayoutRichText(spans, s, s.rect.w, TextMetrics{}));
}
BENCHMARK(BM_LayoutHintFallbackMetric);

// A label whose text changes every time: parse and layout together.
void BM_LabelNewHint(benchmark::State& state) {
  Engine engine;
  SdlTextEngine text;
  engine.text = &text;
  Node* n = engine.sceneRoot()->CreateChild("hint");
  n->SetSize({900, 300});
  Label* label = n->AddComponent<Label>("", 44);
  std::string a = kHint, b = std::string(kHint) + " ";
  bool flip = false;
  for (auto _ : state) {
    label->SetText((flip = !flip) ? a : b);
    benchmark::DoNotOptimize(label->Layout());
  }
}
BENCHMARK(BM_LabelNewHint);

// The same label asked again with nothing changed: the cached layout.
void BM_LabelCachedHint(benchmark::State& state) {
  Engine engine;
  SdlTextEngine text;
  engine.text = &text;
  Node* n = engine.sceneRoot()->CreateChild("hint");
  n->SetSize({900, 300});
  Label* label = n->AddComponent<Label>(kHint, 44);
  label->Layout();
  for (auto _ : state) benchmark::DoNotOptimize(label->Layout());
}
BENCHMARK(BM_LabelCachedHint);

}  // namespace
}  // namespace mw
