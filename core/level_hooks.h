#pragma once
// How the board (running level, word boxes, boosters, level-cleared panel) reaches the
// parts of the level scene that sit beside it: the letter keyboard and the phantom-word
// entry (the booster row's tests fake these two). Each owner fills its entries when it is
// created and clears them when it goes; an unset entry means that part is absent, and the
// board does without it. Where a class exists, call it directly (UIManager::ui,
// LevelSummary::ls, SoundManager, BoosterPanel, the shop, adverts, analytics) and delete its
// entry here; ResetProcessState clears whatever is left.
#include <functional>
#include <memory>
#include <string>

namespace mw {

class LevelData;
class Node;
class WordData;
class WordObject;

struct LevelHooks {
  // --- letter keyboard
  // The word position the pointer shows (GetEmptyLetterIndexAt(letterPointer)); -1 for none.
  std::function<int()> PointedEmptyPosition;
  std::function<void()> ClearBoundedLetters;
  // SetupWord(data, rebuild false, editSize true).
  std::function<void(const WordData& data)> UpdateKeyboard;
  std::function<void()> ResetLetterPointer;
  std::function<void()> RemoveExtraLetters;

  // --- phantom-word entry
  std::function<void(const std::u16string& entry)> GhostCheck;
  std::function<void()> GhostRemoveExtraLetters;

  static LevelHooks& Get() {
    static LevelHooks hooks;
    return hooks;
  }
};

}  // namespace mw
