#pragma once
// Reads the authored level files (assets/levels/FORMAT.md): one JSON file per level and
// a set.json per set folder. A damaged file never stops the rest: a broken level or word
// is left out, a bad optional field keeps its default, and every problem is reported as
// "file: problem" or "file: word ID: problem".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level.h"

namespace mw {

struct LevelFileResult {
  std::shared_ptr<LevelData> level;  // null when the file holds no usable level
  std::vector<std::string> errors;
};

struct LevelSetResult {
  LevelHolder holder;
  std::vector<std::string> levelFiles;   // the file of each loaded level, parallel to holder.levels
  std::vector<std::string> listedFiles;  // every file set.json lists, loaded or not
  std::vector<std::string> errors;
  bool found = false;                   // set.json could be read
};

class LevelFile {
 public:
  // Reads a whole file by path; nothing when it cannot be read.
  using Reader = std::function<std::optional<std::string>(const std::string& path)>;

  // `file` names the file in messages.
  static LevelFileResult Parse(std::string_view text, const std::string& file);
  // The set in `folder` ("<folder>/set.json" and the files it lists), read through `read`.
  static LevelSetResult LoadSet(const Reader& read, const std::string& folder);
  // A set folder of the game's assets, e.g. "levels/free". (The level tool reads folders
  // anywhere on disk through LoadSet with its own reader.)
  static LevelSetResult LoadAssetSet(const std::string& folder);
};

}  // namespace mw
