#pragma once
// The menu as the board sees it: the level-cleared panel it opens when the last word falls,
// the level details it opens or refreshes, and how the menu is to be entered when the player
// leaves a level. The menu's components (meta/) implement these and install themselves as
// they wake; the board needs nothing of meta/ itself.
#include <memory>
#include <string>

namespace mw {

class LevelData;

// How the menu was entered.
enum class GameState : int { None = 0, Tutorial = 1, ReturnFree = 2, ReturnPremium = 3 };

// What the menu opens on next, written by the board as the player leaves a level.
struct MenuEntry {
  static inline GameState gameState = GameState::None;
  // The player left the unfinished tutorial for the menu: not forced again until the next start.
  static inline bool tutorialLeft = false;
};

// The panel shown when a level is cleared (meta/level_cleared.h).
class ClearedPanel {
 public:
  virtual ~ClearedPanel() = default;
  virtual void ShowLevelCleared() = 0;
};

// The level details panel of the scene (meta/level_summary.h); Get() is null without one.
class LevelDetails {
 public:
  virtual ~LevelDetails() = default;
  static LevelDetails* Get() { return current_; }

  // Opens the details of this level, animated.
  virtual void ShowDetails(std::shared_ptr<LevelData> level) = 0;
  // A level was opened: the details refresh when they show it.
  virtual void LevelOpened(const std::string& normalizedName) = 0;

 protected:
  static void Install(LevelDetails* d) { current_ = d; }
  static void Uninstall(LevelDetails* d) {
    if (current_ == d) current_ = nullptr;
  }

 private:
  static inline LevelDetails* current_ = nullptr;
};

}  // namespace mw
