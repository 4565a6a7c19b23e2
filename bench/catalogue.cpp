// Start-up cost of the level catalogue: reading the level sets (parsed in full, and through
// their index), the progress folder and
// every level's progress statistics (what the level list shows), for the shipped sets and
// for a generated catalogue of 1,000 levels of 40 words.
#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

#include "core/level_file.h"
#include "core/level_loader.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {
namespace {

// A progress file for every level, half of its words solved.
void WriteProgress(MemoryStorage& storage, const std::map<std::string, std::shared_ptr<LevelData>>& levels) {
  // The file names come from the map's keys, so the levels must be loaded before this runs; an
  // empty map writes nothing.
  for (const auto& [key, level] : levels) {
    std::string text = "0.5#1.5#-2#500\n";
    int k = 0;
    for (const auto& [id, word] : level->levelData) {
      // Alternates from the first word on, so 40 words give 20 solved and 5 would give 3.
      const bool solved = k++ % 2 == 0;
      // Works on a copy, since the state and letters set below must not leak into the running
      // catalogue.
      WordData w = word;
      if (solved) {
        w.state = WordState::Solved;
        w.current = w.answer;
      } else {
        w.state = WordState::Active;
      }
      text += w.ToProgressData() + "\n";
    }
    storage.files["progress/" + key + "_progress.txt"] = text;
  }
}

MemoryStorage* InstallStorage() {
  auto storage = std::make_unique<MemoryStorage>();
  // Taken before the move empties the unique_ptr. Storage owns the object, so the pointer holds
  // only while this storage stays installed.
  MemoryStorage* raw = storage.get();
  Storage::Set(std::move(storage));
  return raw;
}

void ReadAllStats(benchmark::State& state) {
  for (const auto& [key, level] : LevelLoader::levels) {
    float progress;
    int keys, bWords, words, letters;
    auto solved = level->GetSerializedLevelStats(progress, keys, bWords, words, letters);
    benchmark::DoNotOptimize(solved);
  }
}

void BM_ShippedCatalogue(benchmark::State& state) {
  Log::SetMuted(true);
  MemoryStorage* storage = InstallStorage();
  // A first load outside the timing, because the progress files are named after the levels it
  // finds. The loop then loads again with those files in place.
  LevelLoader::LoadShippedLevels();
  WriteProgress(*storage, LevelLoader::levels);
  for (auto _ : state) {
    LevelLoader::LoadShippedLevels();
    ReadAllStats(state);
  }
  state.counters["levels"] = static_cast<double>(LevelLoader::levels.size());
}
BENCHMARK(BM_ShippedCatalogue)->Unit(benchmark::kMillisecond);

// 1,000 level files of 40 words each, as the loader sees them.
const std::map<std::string, std::string>& GeneratedFiles() {
  // Built once, on the first call, and shared by later ones, so the benchmarks read identical
  // text.
  static const std::map<std::string, std::string> files = [] {
    std::map<std::string, std::string> out;
    std::string set = "{\"levels\": [";
    for (int l = 0; l < 1000; ++l) {
      const std::string file = "level_" + std::to_string(l) + ".json";
      set += (l ? ", \"" : "\"") + file + "\"";
      std::string text = "{\n  \"name\": \"Generated Level " + std::to_string(l) +
                         "\",\n  \"hardness\": \"Hard\",\n  \"unlockType\": \"Keys\",\n  \"unlockPrice\": " +
                         std::to_string(l) + ",\n  \"unlockTime\": 3600,\n  \"bonusRewards\": \"5#1#0#0#0#1\",\n"
                         "  \"summary\": \"A generated level for timing the catalogue.\",\n  \"words\": [\n";
      for (int id = 1; id <= 40; ++id) {
        // The tests run in order, so 21 is a KeyWord although 3 divides it. Each level gets 2
        // StartWords, 5 KeyWords, 12 CluelessWords and 21 NormalWords.
        const std::string type = id <= 2 ? "StartWord" : id % 7 == 0 ? "KeyWord" : id % 3 == 0 ? "CluelessWord"
                                                                                              : "NormalWord";
        // Links the words in a chain: word 1 has neighbour 2, word 20 has 19 and 21, and word 40
        // has 39.
        std::string neighbours = id > 1 ? std::to_string(id - 1) : "";
        if (id < 40) neighbours += (neighbours.empty() ? "" : ", ") + std::to_string(id + 1);
        // Words fill a grid eight columns wide, with columns 4 apart and rows 3 apart: id 13 lands
        // at 20, 3.
        text += "    {\"id\": " + std::to_string(id) + ", \"type\": \"" + type + "\", \"position\": [" +
                std::to_string(id % 8 * 4) + ", " + std::to_string(id / 8 * 3) + "], \"neighbours\": [" +
                neighbours + "], \"answer\": \"Word number " + std::to_string(id) +
                "\", \"hint\": \"Something that goes with its neighbours.\", \"seed\": " + std::to_string(id * 31) +
                "}" + (id < 40 ? ",\n" : "\n");
      }
      text += "  ]\n}\n";
      out["gen/" + file] = std::move(text);
    }
    // The set file and the levels must be complete before the parse below, which reads them back
    // from this same map.
    out["gen/set.json"] = set + "], \"isFree\": true}";
    // The index the level tool would write beside the set.
    LevelSetResult parsed = LevelFile::LoadSet(
        [&out](const std::string& path) -> std::optional<std::string> {
          auto it = out.find(path);
          if (it == out.end()) return std::nullopt;
          return it->second;
        },
        "gen");
    out["gen/" + std::string(LevelIndex::kFileName)] = LevelIndex::Write(parsed);
    return out;
  }();
  return files;
}

LevelSetResult LoadGenerated(bool useIndex = false) {
  // Reads from memory, so no disk time is measured, though each file read copies its text.
  const auto& files = GeneratedFiles();
  return LevelFile::LoadSet(
      [&](const std::string& path) -> std::optional<std::string> {
        auto it = files.find(path);
        if (it == files.end()) return std::nullopt;
        return it->second;
      },
      "gen", useIndex);
}

// The generated set parsed whole and made the running catalogue.
void CatalogueGenerated() {
  LevelSetResult set = LoadGenerated();
  // Drops the levels of an earlier run or of the shipped sets, so that the catalogue holds just
  // the generated ones.
  LevelLoader::levels.clear();
  LevelLoader::LoadLevels(set.holder, LevelHolder{});
}

void BM_GeneratedCatalogueParse(benchmark::State& state) {
  Log::SetMuted(true);
  // Generates the files now, so that the first timed pass doesn't pay for it.
  GeneratedFiles();
  for (auto _ : state) {
    LevelSetResult set = LoadGenerated();
    benchmark::DoNotOptimize(set.holder.levels.data());
  }
}
BENCHMARK(BM_GeneratedCatalogueParse)->Unit(benchmark::kMillisecond);

// The same set through its index, as the game starts: every file read and hashed, no words parsed.
void BM_GeneratedCatalogueIndexed(benchmark::State& state) {
  Log::SetMuted(true);
  GeneratedFiles();
  for (auto _ : state) {
    LevelSetResult set = LoadGenerated(true);
    // Without this check a rejected index would go unnoticed, and the timing would no longer be
    // that of an indexed load.
    if (set.index != LevelSetResult::Index::Used) state.SkipWithError("the index was not used");
    benchmark::DoNotOptimize(set.holder.levels.data());
  }
}
BENCHMARK(BM_GeneratedCatalogueIndexed)->Unit(benchmark::kMillisecond);

void BM_GeneratedCatalogueProgress(benchmark::State& state) {
  Log::SetMuted(true);
  MemoryStorage* storage = InstallStorage();
  // Parsing happens once, outside the loop, which leaves the progress pass and the statistics as
  // the timed part.
  CatalogueGenerated();
  WriteProgress(*storage, LevelLoader::levels);
  for (auto _ : state) {
    LevelLoader::SetProgressions();
    ReadAllStats(state);
  }
  state.counters["levels"] = static_cast<double>(LevelLoader::levelProgress.size());
}
BENCHMARK(BM_GeneratedCatalogueProgress)->Unit(benchmark::kMillisecond);

// Times parsing, loading and statistics together. The progress files written once keep matching,
// since each pass loads the same levels under the same keys.
void BM_GeneratedCatalogueFull(benchmark::State& state) {
  Log::SetMuted(true);
  MemoryStorage* storage = InstallStorage();
  CatalogueGenerated();
  WriteProgress(*storage, LevelLoader::levels);
  for (auto _ : state) {
    CatalogueGenerated();
    ReadAllStats(state);
  }
}
BENCHMARK(BM_GeneratedCatalogueFull)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mw
