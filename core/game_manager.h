#pragma once
// The running level: turns the words of the current level into word boxes, restores the
// player's progress, rebuilds the lines between solved words and their neighbours, frames
// the camera, and applies every solve (opening neighbours, drawing lines, the end of the
// level). It owns the two maps through which the rest of the puzzle finds boxes and lines.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/id_map.h"
#include "core/word.h"
#include "core/word_object.h"
#include "economy/booster_buttons.h"
#include "framework/camera_move.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class ConnectionObject;
class ClearedPanel;
class LevelData;

enum class ConnectionState : int32_t { Invisible = 0, Active = 1, Solved = 2 };

// One edge of the word graph.
struct Connection {
  int32_t parent = 0;  // the word whose solve created it
  int32_t child = 0;   // its neighbour
  Vec2 parentPos, childPos;
  float length = 0;
  ConnectionState state = ConnectionState::Invisible;

  Connection() = default;
  Connection(int32_t parent_, int32_t child_, Vec2 parentPos_, Vec2 childPos_, ConnectionState state_)
      : parent(parent_), child(child_), parentPos(parentPos_), childPos(childPos_),
        length(Vec2::Distance(parentPos_, childPos_)), state(state_) {}
};

class GameManager : public Component, public BoardSelection, public RevealTarget {
 public:
  // --- scene settings
  std::shared_ptr<LevelData> loadLevel;  // played when no level has been chosen
  Node* wordButtons = nullptr;
  Node* wordTexts = nullptr;
  Node* connectParent = nullptr;
  NodeFactory refWordButton, refWordText, refConnection;
  Node* screenExp = nullptr;
  Vec2 positionScale{100, 100};
  ClearedPanel* levelClearedPanel = nullptr;

  // --- the running level
  static inline GameManager* gm = nullptr;
  static inline IdMap<WordObject*> levelData;
  static inline std::map<std::string, ConnectionObject*> connections;
  static inline int32_t levelSeed = 0;
  static inline Vec2 minBounds, maxBounds;

  void LoadActiveLevel();
  static void SetSolved(int32_t solvedWord, bool animate);
  static float CalculateProgress();
  static std::vector<WordObject*> GetWords(const std::vector<int32_t>& ids);
  static std::string GetConnectionID(int32_t a, int32_t b);
  static ConnectionState GetConnectionState(WordState a, WordState b);
  static void TryGameFinished();
  void OpenLevelSummary();
  // Frames every open and solved word box that fits (start words first when `fresh`; when
  // `resumed` the words still to guess, nearest their middle, first; else the boxes nearest the
  // current view first) inside the board area the interface leaves free.
  static void FrameBoard(bool instant, bool fresh, bool resumed = false);

  // Writes the level's progress file from the running level (progress, view point, zoom
  // and every word in node-map order). False when there is no level or the write failed.
  static bool SerializeProgress();
  // The box of a word id; null when the level has none.
  static WordObject* Word(int32_t id);
  // The running level's record of a word: nullptr without a running level or such a word.
  static const WordData* RunningWord(int32_t id);

  // The board camera drops the selection through the in-level interface (or directly without one).
  void UnselectActiveWord(bool forceUnselect) override;
  std::optional<int> SelectedWordUnsolvedLetters() const override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;

 private:
  void ClearBoard();
  bool finishScheduled_ = false;
  bool loaded_ = false;
};

}  // namespace mw
