// Cost of the level scene's board: building a 40-word level from its progress file
// (boxes, labels, lines, neighbours re-opened) and one logic frame of the loaded board.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/process_state.h"
#include "core/board_factory.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/word_object.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

const char16_t* const kAnswers[] = {u"Harbour", u"Lantern", u"Orchard", u"Compass", u"Meadow",
                                    u"Thunder", u"Blossom", u"Glacier", u"Pebble",  u"Saffron"};

// Eight columns by five rows, neighbours along the grid; four start words in the middle row.
std::shared_ptr<LevelData> FortyWordLevel() {
  auto level = std::make_shared<LevelData>();
  level->name = "Bench Forty";
  const WordData::Type types[] = {WordData::Type::NormalWord, WordData::Type::KeyWord, WordData::Type::CluelessWord,
                                  WordData::Type::NormalWord, WordData::Type::PhantomWord};
  for (int r = 0; r < 5; ++r)
    for (int c = 0; c < 8; ++c) {
      const int id = r * 8 + c + 1;
      std::vector<int32_t> n;
      if (c > 0) n.push_back(id - 1);
      if (c < 7) n.push_back(id + 1);
      if (r > 0) n.push_back(id - 8);
      if (r < 4) n.push_back(id + 8);
      const bool start = r == 2 && c % 2 == 0;
      WordData w(id, {c * 3.2f - 11.2f, r * 2.5f - 5}, n, kAnswers[id % 10], u"A place of hints.",
                 start ? WordData::Type::StartWord : types[id % 5]);
      w.seed = id;
      level->levelData.insert(id, w);
    }
  level->CalculateCounts();
  return level;
}

// Half of the words solved, the rest open, as after some play.
void WriteProgress(MemoryStorage& storage, const LevelData& level) {
  std::string text = "0.5#0#0#500\n";
  int k = 0;
  for (const auto& [id, word] : level.levelData) {
    WordData w = word;
    if (k++ % 2 == 0 || w.type == WordData::Type::StartWord) {
      w.state = WordState::Solved;
      w.current = w.answer;
    } else {
      w.state = WordState::Active;
    }
    text += w.ToProgressData() + "\n";
  }
  storage.MakeDir("progress");
  storage.Write(LevelLoader::GetProgressPath(level.name), text);
}

struct Scene {
  Scene() {
    Log::SetMuted(true);
    auto mem = std::make_unique<MemoryStorage>();
    MemoryStorage* raw = mem.get();
    Storage::Set(std::move(mem));
    ResetProcessState();
    LevelData::current = FortyWordLevel();
    WriteProgress(*raw, *LevelData::current);
    engine = std::make_unique<Engine>();
    engine->SetScreenSize(1080, 1920);
  }
  ~Scene() {
    engine.reset();
    ResetProcessState();
    Log::SetMuted(false);
  }
  std::unique_ptr<Engine> engine;
};

void BM_LoadActiveLevel(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    state.PauseTiming();
    Node* holder = scene.engine->sceneRoot()->CreateChild("Level");
    BoardFactory::Board board = BoardFactory::Build(holder);
    state.ResumeTiming();
    board.gameManager->LoadActiveLevel();
    benchmark::DoNotOptimize(GameManager::connections.size());
    state.PauseTiming();
    holder->DestroyImmediate();
    scene.engine->Frame(1.0 / 60);  // as in the game, a frame passes and the task runner forgets stopped tasks
    state.ResumeTiming();
  }
  state.counters["words"] = 40;
}
BENCHMARK(BM_LoadActiveLevel)->Unit(benchmark::kMicrosecond);

void BM_LogicFrameOfALoadedBoard(benchmark::State& state) {
  Scene scene;
  BoardFactory::Build(scene.engine->sceneRoot());
  for (int i = 0; i < 120; ++i) scene.engine->Frame(1.0 / 60);  // loaded, pop-ins and lines settled
  for (auto _ : state) scene.engine->Frame(1.0 / 60);
  state.counters["boxes"] = static_cast<double>(GameManager::levelData.size());
  state.counters["lines"] = static_cast<double>(GameManager::connections.size());
}
BENCHMARK(BM_LogicFrameOfALoadedBoard)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mw
