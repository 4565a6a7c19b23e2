// A save after an answer, on a real data folder: the files one right answer rewrites (the
// solved-word count in "prefs.csv", the level's progress file and, for a key word, the
// inventory "items.txt"), each written whole through the storage of the desktop build.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/level_file.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "core/level_loader.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

namespace fs = std::filesystem;

struct Folder {
  Folder() {
    Log::SetMuted(true);
    root = fs::temp_directory_path() / ("mw_bench_saves_" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto storage = std::make_unique<FileStorage>(root.string());
    std::string error;
    storage->Prepare(&error);
    Storage::Set(std::move(storage));
    Prefs::Unload();
    // A player some way into the game: a settings file of the usual size.
    for (int i = 0; i < 40; ++i) Prefs::SetInt("counter_" + std::to_string(i), i * 7);
  }
  ~Folder() {
    Prefs::Unload();
    Storage::Set(std::make_unique<MemoryStorage>());
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  fs::path root;
};

// The largest shipped level, as the running level holds it.
std::shared_ptr<LevelData> LargestLevel() {
  std::shared_ptr<LevelData> best;
  for (const char* set : {"levels/free", "levels/premium"}) {
    LevelSetResult r = LevelFile::LoadAssetSet(set);
    for (auto& level : r.holder.levels)
      if (level && (!best || level->levelData.size() > best->levelData.size())) best = level;
  }
  return best;
}

void BM_SaveAfterAnswer(benchmark::State& state) {
  const bool keyWord = state.range(0) != 0;
  Folder folder;
  std::shared_ptr<LevelData> level = LargestLevel();
  if (!level) {
    state.SkipWithError("no shipped levels");
    return;
  }
  std::vector<const WordData*> words;
  for (const auto& [id, w] : level->levelData) words.push_back(&w);
  ItemManager::FileCounts counts = ItemManager::kStartCounts;
  for (auto _ : state) {
    LevelLoader::WordSolved();
    if (keyWord) {
      counts[2] += 3;
      Storage::Get().Write(ItemManager::ItemFilePath(), ItemManager::ItemsText(counts));
    }
    benchmark::DoNotOptimize(LevelLoader::SerializeProgress(*level, 0.5f, {120, -40}, 500, words));
  }
  state.SetLabel(level->name + ", " + std::to_string(words.size()) + " words" + (keyWord ? ", key word" : ""));
}
BENCHMARK(BM_SaveAfterAnswer)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace mw
