#pragma once
// Finding the level files the tool is pointed at: a level file, a set folder (with its
// set.json) or a folder of set folders such as assets/levels.
#include <memory>
#include <string>
#include <vector>

#include "core/level.h"

namespace mw::levels {

struct ToolLevel {
  std::string file;
  std::shared_ptr<LevelData> level;
  int set = -1;  // index into ToolInput::setFolders; -1 for a level file named on its own
};

struct ToolInput {
  std::vector<ToolLevel> levels;
  std::vector<std::string> errors;  // "file: problem" lines of the loader and of the folders
  int sets = 0;
  std::vector<std::string> setFolders;  // in the order found
  // Parallel to setFolders: the index each set should have (empty without a set.json).
  std::vector<std::string> indexTexts;
  // "folder/index.txt: problem" for every set whose index is missing, damaged or stale.
  std::vector<std::string> indexProblems;
};

// The loaded levels grouped by set, each in list order; a level file named on its own is a set of one.
std::vector<std::vector<const ToolLevel*>> LevelsBySet(const ToolInput& input);

ToolInput CollectLevels(const std::vector<std::string>& paths);

// Reads a whole file; nothing when it cannot be read.
bool ReadText(const std::string& path, std::string* out);
// Replaces the file through a temporary file beside it.
bool WriteTextAtomic(const std::string& path, const std::string& text, std::string* error);

}  // namespace mw::levels
