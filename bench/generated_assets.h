#pragma once
// A generated catalogue for the benchmarks that time a large level list: the shipped assets
// with their level sets replaced by `count` generated levels of 40 words, half free, each set
// with the index the level tool writes. Made once per count in the temporary folder.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <system_error>

#include "core/level_file.h"
#include "core/level_file_index.h"

namespace mw {

namespace generated {
namespace fs = std::filesystem;

// Each set's index, as `mindweave-levels index` writes it.
inline void WriteIndex(const fs::path& folder) {
  auto read = [](const std::string& path) -> std::optional<std::string> {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  LevelSetResult set = LevelFile::LoadSet(read, folder.string());
  std::ofstream(folder / LevelIndex::kFileName, std::ios::binary) << LevelIndex::Write(set);
}

inline fs::path GeneratedAssets(int count) {
  std::error_code ec;
  fs::path dir = fs::temp_directory_path(ec) / ("mindweave_bench_assets_" + std::to_string(count));
  if (fs::exists(dir / "levels" / "premium" / LevelIndex::kFileName, ec)) return dir;
  fs::remove_all(dir, ec);
  fs::create_directories(dir / "levels", ec);
  for (const auto& entry : fs::directory_iterator(MW_SOURCE_ASSETS, ec))
    if (entry.path().filename() != "levels") fs::create_directory_symlink(entry.path(), dir / entry.path().filename(), ec);
  const char* hardness[] = {"Easy", "Medium", "Hard", "Crazy", "Nightmare"};
  for (int set = 0; set < 2; ++set) {
    fs::path folder = dir / "levels" / (set == 0 ? "free" : "premium");
    fs::create_directories(folder, ec);
    std::string list;
    for (int l = 0; l < count / 2; ++l) {
      std::string name = (set == 0 ? "welcome" : "premium_" + std::to_string(l));
      if (set == 0 && l > 0) name = "generated_" + std::to_string(l);
      std::ofstream out(folder / (name + ".json"));
      out << "{\"name\": \"" << (l == 0 && set == 0 ? std::string("Welcome") : name) << "\", \"hardness\": \""
          << hardness[l % 5] << "\", \"unlockType\": \"Keys\", \"levelType\": \"" << (set == 0 ? "MainQuest" : "Premium")
          << "\", \"unlockPrice\": " << l % 40 << ", \"unlockTime\": " << 600 + l
          << ", \"summary\": \"A generated level for timing the start and the list.\", \"words\": [";
      // A chain of words, each opening the next, spaced so no boxes overlap.
      for (int id = 1; id <= 40; ++id) {
        out << (id > 1 ? "," : "") << "{\"id\": " << id << ", \"type\": \""
            << (id == 1 ? "StartWord" : id % 7 == 0 ? "KeyWord" : "NormalWord") << "\", \"position\": [" << (id % 8) * 4
            << ", " << (id / 8) * 3 << "], \"neighbours\": [" << (id > 1 ? std::to_string(id - 1) : "")
            << (id > 1 && id < 40 ? ", " : "") << (id < 40 ? std::to_string(id + 1) : "")
            << "], \"answer\": \"Word\", \"hint\": \"Generated hint " << id << "\", \"seed\": " << id << "}";
      }
      out << "]}\n";
      list += (list.empty() ? "\"" : ", \"") + name + ".json\"";
    }
    std::ofstream(folder / "set.json") << "{\"levels\": [" << list << "], \"isFree\": " << (set == 0 ? "true" : "false")
                                       << "}\n";
    WriteIndex(folder);
  }
  return dir;
}

}  // namespace generated

using generated::GeneratedAssets;

}  // namespace mw
