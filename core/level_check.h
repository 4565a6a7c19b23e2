#pragma once
// The authors' rules for a level (assets/levels/FORMAT.md) and the board geometry they
// rest on. Used by mindweave-levels; kept here so the rules are tested with the game.
#include <string>
#include <vector>

#include "core/level.h"

namespace mw {

// A word box on the board in level units, centred on the word's position.
struct BoardBox {
  float cx = 0, cy = 0, width = 0, height = 0;
};

struct BoardGeometry {
  static constexpr float letterWidth = 0.34f;  // per character of the answer
  static constexpr float boxPadding = 0.9f;
  static constexpr float boxHeight = 1.1f;
  static constexpr float air = 0.5f;  // wanted space between boxes
};

BoardBox WordBox(const WordData& word);
// True when the boxes, each grown by air / 2 on every side, overlap.
bool BoxesOverlap(const BoardBox& a, const BoardBox& b, float air = 0);

// Problems of one loaded level as "file: word ID: problem" or "file: problem".
std::vector<std::string> CheckLevel(const LevelData& level, const std::string& file);

}  // namespace mw
