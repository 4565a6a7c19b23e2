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
#include "core/level_file_index.h"
#include "platform/storage.h"

namespace mw {

struct LevelFileResult {
  std::shared_ptr<LevelData> level;  // null when the file holds no usable level
  std::vector<std::string> errors;
};

struct LevelSetResult {
  std::string folder;
  LevelHolder holder;
  std::vector<std::string> levelFiles;   // the file of each loaded level, parallel to holder.levels
  // Parallel to levelFiles: what the file held, whether it loaded without a problem, and
  // whether the level came from the set's index (its words are read when first needed).
  std::vector<LevelFileStamp> levelStamps;
  std::vector<bool> levelClean;
  std::vector<bool> fromIndex;
  std::vector<std::string> listedFiles;  // every file set.json lists, loaded or not
  std::vector<std::string> errors;
  bool found = false;                   // set.json could be read
  // How the set's index was used: not there, not usable, or used (for the files it matched).
  enum class Index { None, Missing, Damaged, Used } index = Index::None;
  std::string indexProblem;  // why a damaged index was not used
};

class LevelFile {
 public:
  // Reads a whole file by path; nothing when it cannot be read.
  using Reader = std::function<std::optional<std::string>(const std::string& path)>;
  // A file's length and last change without reading it; nothing when not known.
  using Stat = std::function<std::optional<FileTimes>(const std::string& path)>;

  // `file` names the file in messages.
  static LevelFileResult Parse(std::string_view text, const std::string& file);
  // The set in `folder` ("<folder>/set.json" and the files it lists), read through `read`.
  // With `useIndex` a level whose file matches its entry in the set's index is taken from
  // there and its words are parsed (through `read`) when first asked for; every other level
  // file is parsed at once. With `stat` too, a level file of its entry's size that changed no
  // later than the index is taken from the index without being read at all.
  static LevelSetResult LoadSet(const Reader& read, const std::string& folder, bool useIndex = false,
                                const Stat& stat = nullptr);
  // A set folder of the game's assets, e.g. "levels/free", through its index. (The level
  // tool reads folders anywhere on disk through LoadSet with its own reader.)
  static LevelSetResult LoadAssetSet(const std::string& folder);
};

}  // namespace mw
