#pragma once
// The level catalogue's lasting side: every level of both sets by normalized name, the
// progress fraction of every opened level, the per-level progress files in the data
// folder ("progress/<normalized name>_progress.txt") and the count of solved words.
// The level list itself (buttons, tabs, badges, scroll) is the menu's; the grid arithmetic
// it uses is here so it can be checked without a screen.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/level.h"
#include "core/level_file.h"
#include "core/word.h"
#include "platform/math.h"

namespace mw {

// One cell of the level grid: the top-left corner measured from the container's top-left
// corner (y downwards is negative) and the cell size.
struct LevelGridCell {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const LevelGridCell&) const = default;
};

struct LevelGridSettings {
  float canvasWidth = 0;
  float widthOffset = 0;  // the container's own width offset
  float paddingTop = 0, paddingRight = 0, paddingBottom = 0, paddingLeft = 0;
  Vec2 lvlBtnSize;
  Vec2 spacing;
};

struct LevelGridLayout {
  int columns = 0;
  int rows = 0;
  float cellWidth = 0, cellHeight = 0;
  float containerHeight = 0;
  std::vector<LevelGridCell> cells;  // one per button, in list order
};

class LevelLoader {
 public:
  static inline std::map<std::string, std::shared_ptr<LevelData>> levels;
  static inline std::map<std::string, float> levelProgress;
  static inline UnlockType openLevels = UnlockType::Keys;
  // The two authored sets as loaded from the assets.
  static inline LevelHolder freeLevels;
  static inline LevelHolder premiumLevels;

  // Registers the free, then the premium levels under their normalized names (the first
  // registration of a name wins), then reads the progress folder.
  static void LoadLevels(const LevelHolder& freeLevels, const LevelHolder& premiumLevels);
  static void SetProgressions();
  // Loads "levels/free" and "levels/premium" from the assets (problems are logged) and
  // registers them in a cleared `levels`. False when either set could not be read at all.
  static bool LoadShippedLevels();
  // Drops the levels that cannot be finished from a loaded set, one log line each.
  static void LeaveOutUnfinishable(LevelSetResult& set);

  static std::string GetProgressPath(std::string_view name);
  static std::string ProgressKey(std::string_view name) { return LevelData::NormalizeName(name) + "_progress"; }

  // Writes the progress file of `level` from the running level's words (in its order):
  // the header progress#x#y#size, then one ToProgressData line per word. Updates the
  // progress map. False when the file could not be written.
  static bool SerializeProgress(const LevelData& level, float progress, Vec2 viewPoint, float size,
                                const std::vector<const WordData*>& words);
  // Applies the word lines of the level's progress file to the running level's words
  // (looked up by id) and returns the header line; nothing when there is no file or it
  // is empty. Damaged lines are logged and skipped.
  static std::optional<std::string> DeserializeProgress(const LevelData& level,
                                                        const std::function<WordData*(int32_t id)>& word);
  // The view point stored in a header line: needs four fields with x, y and size numbers.
  static std::optional<Vec2> ProgressViewPoint(std::string_view header);
  // Board coordinates (and zooms) beyond this are on no board.
  static constexpr float kFarOffBoard = 1.0e6f;
  // A stored state is one of the word states.
  static bool IsWordState(int value);
  // A stored current text fits its answer: the same length, "_" or the answer's own letter
  // (in either case) where the answer has a letter, and the answer's sign everywhere else.
  static bool ProgressFitsAnswer(std::u16string_view answer, std::u16string_view current);

  static int solvedWords();
  static void SetSolvedWords(int value);
  static void WordSolved();
  static float levelPanelSPos_free();
  static void SetLevelPanelSPos_free(float value);
  static float levelPanelSPos_premium();
  static void SetLevelPanelSPos_premium(float value);

  // The level list order: ascending sortingIndex, equal keys in set order.
  static std::vector<size_t> SortedOrder(const std::vector<std::shared_ptr<LevelData>>& levels);
  // The grid of one tab with `count` buttons.
  static LevelGridLayout CleanGridLayout(size_t count, const LevelGridSettings& settings);
};

}  // namespace mw
