/*
 * Counts finished levels by walking the level loader's progress and catalogue on every call, and
 * reads the word totals from the settings store, where an absent key counts as 0.
 */
#include "economy/player_stats.h"

#include "core/level_loader.h"
#include "economy/prefs.h"
#include "platform/services/device_id.h"

namespace mw {

std::string PlayerStats::playerID() { return DeviceIdentifier::Create()->Get(); }

int PlayerStats::solvedLevels() {
  int n = 0;
  for (const auto& [key, progress] : LevelLoader::levelProgress)
    if (progress >= 1.0f) ++n;
  return n;
}

int PlayerStats::SolvedLevelsOfType(LevelType type) {
  int n = 0;
  const auto& progress = LevelLoader::levelProgress;
  for (const auto& [key, level] : LevelLoader::levels) {
    if (!level || level->levelType != type) continue;
    // Both entries must exist, but their values are not looked at here.
    if (progress.count(key) && progress.count(key + "_progress")) ++n;
  }
  return n;
}

int PlayerStats::solvedWords() { return Prefs::GetInt("solved_words", 0); }

int PlayerStats::solvedQuizWords() { return Prefs::GetInt("solved_quiz_words", 0); }

}  // namespace mw
