#pragma once
// How the board (running level, word boxes, boosters, level-cleared panel) reaches the
// parts of the level scene that sit beside it: the letter keyboard, the phantom-word entry,
// the level details panel and the shop (the in-level interface, adverts and analytics are
// called directly). Each owner fills its entries when it is created and clears them when it
// goes; an unset entry means that part is absent, and the board does without it.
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

  // --- scene services
  std::function<void(std::shared_ptr<LevelData> level, bool animate)> ShowLevelSummary;

  static LevelHooks& Get() {
    static LevelHooks hooks;
    return hooks;
  }

  // A one-shot sound through the game's sound player (the inventory's sound hook), else
  // straight through the engine's audio; silent when there is neither.
  static void PlaySound(const std::string& clip, float volume = 1);
};

}  // namespace mw
