#pragma once
// The order in which a change of the running level reaches the data folder, and the repair of
// what a crash between two of its files left behind.
//
// The progress file is written first: it says what the player has solved. What follows from it
// is derived from it: the rewards (keys of key words, gems of phantom words, the completion keys
// and bonus) go into the items file in one write with the record of what is paid, and the
// solved-word count goes into the settings in one write with the level and count it covers.
// Whatever a crash left owing is made good the next time that level's progress is read (the
// level is opened again, or the catalogue loads): nothing is paid twice and nothing is lost.
#include <cstdint>
#include <memory>
#include <optional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/word.h"
#include "economy/items.h"

namespace mw {

class LevelData;

class AnswerSaves {
 public:
  // What the solved words of a level have earned, all of it (not only what is still owed).
  struct Earned {
    // Solved words that pay (key words and phantom words), in the level's order: a list, as it is
    // made anew at every answer.
    std::vector<std::pair<int32_t, WordData::Type>> words;
    bool cleared = false;     // every letter revealed: the completion reward
    int solvedCount = 0;      // solved words other than start words
  };
  static Earned EarnedBy(const std::vector<const WordData*>& words);
  // The reward of one solved word of the level, and of completing it.
  static Items WordReward(const LevelData& level, WordData::Type type);
  static Items ClearReward(const LevelData& level);

  // After the progress file of the running level was written from `words` (its boxes' records):
  // credits what it earned and counts its solved words. Not called when the progress could not
  // be saved.
  static void SettleRunningLevel(const std::vector<const WordData*>& words);
  // The running level has been restored from its file: first what another level still owes is
  // paid from that level's file, then this level is the one tracked.
  static void RunningLevelLoaded();
  // At the catalogue's load: pays what the tracked level's file says is owed.
  static void RepairStored();

  // "solved_words_at": the level whose solved words the count covers, and how many.
  struct CountedLevel {
    std::string level;
    int count = 0;
  };
  static std::optional<CountedLevel> ParseCounted(std::string_view text);
  static std::string CountedText(const CountedLevel& c);

 private:
  // What to do with a level the ledger (or the count) does not track yet.
  enum class Untracked {
    Leave,  // repairing from a file: only a tracked level can owe anything
    Adopt,  // a level just restored: what it earned before was paid before
    Pay,    // a level played without being restored: everything it earned is owed
  };
  // Pays what `earned` of `level` holds beyond the ledger and counts its new solved words.
  static void Settle(const LevelData& level, const Earned& earned, Untracked untracked);
  // The words of a level as its progress file leaves them; nothing without a file.
  static std::optional<std::vector<WordData>> StoredWords(const LevelData& level);
  static void RepairLevel(const std::string& key);
};

}  // namespace mw
