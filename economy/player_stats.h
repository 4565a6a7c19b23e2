#pragma once
// Numbers about the player derived from the catalogue and the settings store; no state.
#include <string>

#include "core/level.h"

namespace mw {

class PlayerStats {
 public:
  // The device's unique identifier (platform/services/device_id.h); empty where there is none.
  static std::string playerID();
  // Progress entries of at least 1.0: finished levels.
  static int solvedLevels();
  // Levels of the type cleared in this run: a bare-name progress entry next to its
  // "_progress" entry (the bare entries are not saved, so this is 0 after a restart).
  static int solvedMainQuestLevels() { return SolvedLevelsOfType(LevelType::MainQuest); }
  static int solvedPremiumLevels() { return SolvedLevelsOfType(LevelType::Premium); }
  static int solvedWords();
  static int solvedQuizWords();

 private:
  static int SolvedLevelsOfType(LevelType type);
};

}  // namespace mw
