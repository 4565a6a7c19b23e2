#pragma once
// The authors' rules for a level (assets/levels/FORMAT.md) and the board geometry they
// rest on. Used by mindweave-levels; kept here so the rules are tested with the game.
#include <map>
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
  // A position further out than this (or not a number) is on no board a player could reach.
  static constexpr float farOff = 1000.0f;
};

BoardBox WordBox(const WordData& word);
// True when the boxes, each grown by air / 2 on every side, overlap.
bool BoxesOverlap(const BoardBox& a, const BoardBox& b, float air = 0);

// Problems of one loaded level as "file: word ID: problem" or "file: problem".
std::vector<std::string> CheckLevel(const LevelData& level, const std::string& file);
// The problems that make a level impossible to finish (no words, no start word, a word that
// cannot be reached, an answer without letters, a position far off the board): the game
// leaves such a level out. The same form as CheckLevel, which reports them too.
std::vector<std::string> UnfinishableProblems(const LevelData& level, const std::string& file);

// One level of a set, in the set's list order.
struct SetLevel {
  const LevelData* level = nullptr;
  std::string file;
};
using LevelSetList = std::vector<SetLevel>;

// An answer as the across-set rules compare it: upper case, spaces and signs dropped.
std::u16string AnswerKey(std::u16string_view answer);
// The levels (files) of all sets each answer key appears in, in set order.
std::map<std::u16string, std::vector<std::string>> AnswerUses(const std::vector<LevelSetList>& sets);

// Rules across levels and sets: an answer in at most two levels, no hint used twice, prices
// and letter counts that keep the list in difficulty order, normal words in every level,
// and a start that opens more than phantom words.
std::vector<std::string> CheckLevelSets(const std::vector<LevelSetList>& sets);

}  // namespace mw

namespace mw {

// The share of the words to solve that show their clue and length (normal and key words).
float ClueShare(const LevelData& level);

// Advice that does not stop a level from shipping, as "file: word ID: warning: ...": two
// clueless words opened by the same word with answers of the same length (nothing tells
// the player which is which).
std::vector<std::string> LevelWarnings(const LevelData& level, const std::string& file);

// The curve of each set, in list order: a level whose clue share falls more than 10 points
// below the level before it is a problem (the curve should rise without cliffs).
std::vector<std::string> CurveProblems(const std::vector<LevelSetList>& sets);

}  // namespace mw
