#pragma once
// One level (its authored settings and its words) and an authored set of levels.
// Play state lives elsewhere, keyed by the level's normalized name: the progress map and
// progress files of the catalogue and the time manager's "unlock@" count-downs.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/id_map.h"
#include "core/word.h"
#include "economy/items.h"

namespace mw {

class TimedEvent;

// A level's words by id, read when first asked for. A catalogue built from a set's index knows
// a level's list data without its words; the first look at them (opening the level, its
// statistics, the authors' checks) parses its file through the loader, once.
class LevelWords {
 public:
  using Map = IdMap<WordData>;
  using iterator = Map::iterator;
  using const_iterator = Map::const_iterator;
  // Fills the map it is given; runs at most once, on the first access.
  using Loader = std::function<void(Map& words)>;

  LevelWords() = default;
  explicit LevelWords(Loader loader) : loader_(std::make_shared<Loader>(std::move(loader))) {}

  // Whether the words are still unread.
  bool deferred() const { return loader_ != nullptr; }
  void SetLoader(Loader loader) { loader_ = std::make_shared<Loader>(std::move(loader)); }

  iterator begin() { return Words().begin(); }
  iterator end() { return Words().end(); }
  const_iterator begin() const { return Words().begin(); }
  const_iterator end() const { return Words().end(); }
  size_t size() const { return Words().size(); }
  bool empty() const { return Words().empty(); }
  void clear() {
    loader_.reset();
    words_.clear();
  }
  bool insert(int32_t id, WordData value) { return Words().insert(id, std::move(value)); }
  WordData& operator[](int32_t id) { return Words()[id]; }
  bool contains(int32_t id) const { return Words().contains(id); }
  WordData* find(int32_t id) { return Words().find(id); }
  const WordData* find(int32_t id) const { return Words().find(id); }
  bool erase(int32_t id) { return Words().erase(id); }
  operator const Map&() const { return Words(); }  // NOLINT: reads like the map it stands for

 private:
  Map& Words() const {
    if (loader_) {
      // Dropped before it runs, so a loader that looks at the words sees an empty map, not itself.
      std::shared_ptr<Loader> loader = std::move(loader_);
      loader_.reset();
      (*loader)(words_);
    }
    return words_;
  }

  mutable Map words_;
  mutable std::shared_ptr<Loader> loader_;
};

enum class LevelHardness : int32_t { Easy = 0, Medium = 1, Hard = 2, Crazy = 3, Nightmare = 4 };
enum class LevelType : int32_t { MainQuest = 0, Premium = 1 };
enum class UnlockType : int32_t { Keys = 0, Gems = 1, Levels = 2 };
enum class LevelState : int32_t { None = 0, Unlocking = 1, Locked = 2, New = 3, Open = 4, Solved = 5 };
// Named presets of unlock times for the authors; nothing in play depends on them.
enum class TimeSteps : int32_t {
  none = 0, sec5 = 1, min5 = 2, min20 = 3, hour1 = 4, hour2 = 5, hour4 = 6, hour8 = 7, hour12 = 8, custom = 9,
};

// Enumeration names as level files, dumps and the live-level export write them; a value
// outside an enumeration is written as its number.
std::string LevelHardnessName(LevelHardness v);
std::string LevelTypeName(LevelType v);
std::string UnlockTypeName(UnlockType v);
std::string LevelStateName(LevelState v);
std::optional<LevelHardness> ParseLevelHardness(std::string_view name);
std::optional<LevelType> ParseLevelType(std::string_view name);
std::optional<UnlockType> ParseUnlockType(std::string_view name);

class LevelData {
 public:
  std::string name;
  std::string alternativeScene;
  LevelHardness hardness = LevelHardness::Easy;
  UnlockType unlockType = UnlockType::Keys;
  LevelType levelType = LevelType::MainQuest;
 private:
  bool isUnlocked = false;
 public:
  int32_t unlockPrice = -1;
  int32_t unlockTime = -1;
  int32_t keyWordValue = 1;
  int32_t compKeys = 0;
  Items bonusRewards;
  bool customExtraLetterSettings = false;
  int32_t minKeyboardSize = 0;
  int32_t minExtraLetters = 0;
  int32_t format = 5;
  std::string rawDataPath = "RawLevelData/";
  std::string summary;
  // The word lists of the stored form; filled only by OnBeforeSerialize (the catalogue keeps
  // a level's words once, in levelData).
  std::vector<int32_t> levelDataKeys;
  std::vector<WordData> levelDataValues;
  LevelWords levelData;
  std::function<void(bool)> UpdateLevelButton;
  std::function<void(int)> LevelUnlockCounter;
  int32_t keyWordCount = -1;
  int32_t normalCount = -1;
  int32_t letterCount = -1;

  // The level being played; empty while none is chosen.
  static std::shared_ptr<LevelData> current;
  static int lvlSeed;

  static std::string NormalizeName(std::string_view name);
  std::string normalizedName() const { return NormalizeName(name); }
  int32_t reward() const { return compKeys + keyWordValue * keyWordCount; }
  bool IsUnlocked() const { return isUnlocked; }
  // The authored flag, set when the level is loaded; play never changes it.
  void SetUnlocked(bool unlocked) { isUnlocked = unlocked; }

  LevelState GetLevelState() const;
  int sortingIndex() const;
  void CalculateCounts();
  // Copies of the records of the given ids, in that order; unknown ids are skipped.
  std::vector<WordData> GetIndexes(const std::vector<int32_t>& ids) const;
  // Statistics from the level's progress file; returns the solved word ids in file order.
  std::vector<int32_t> GetSerializedLevelStats(float& progress, int& acKeys, int& acBWords, int& acWords,
                                               int& acLetters) const;

  static int TimeToPrice(double t);
  static std::string HardnessToString(LevelHardness hardness);
  static void GetWordDistributions(LevelHardness hardness, float& clueless, float& phantom);

  // --- the unlock count-down (core/level_unlock.cpp): the time manager's timed event
  // "unlock@" + normalized name; its end opens the level.
  // A single event of unlockTime seconds starting now. Its handlers find the level by name in
  // the catalogue when they run (the catalogue may have been reloaded since), else use lvl.
  static std::shared_ptr<TimedEvent> LevelUnlockTimedEvent(const std::shared_ptr<LevelData>& lvl);
  void StartUnlockLevelTimer();
  // Seconds left of a running count-down (rounded), or -1 and false.
  bool IsUnlocking(int& tics, std::shared_ptr<TimedEvent>& te) const;
  // Ends the count-down, creates the empty progress file and tells the player.
  void Unlock();

  // The live-level export: info fields and word records in chunks of at most 1024 units.
  std::string SerializeToLiveLevel(std::string& info, std::vector<std::string>& wordData) const;

  void OnBeforeSerialize();
  // Rebuilds the word map from the two lists; a repeated id is logged and its later
  // record dropped. Returns false when the lists were damaged.
  bool OnAfterDeserialize();
};

// An authored set of levels with its economy factors.
struct LevelHolder {
  std::vector<std::shared_ptr<LevelData>> levels;
  bool isFree = false;
  std::string rawDataFolder = "RawLevelData/";
  std::string serializedLevelsFolder = "Levels/";
  float ltrsToCompKeys = 0.1f;
  float valueToPrice = 1.0f;
  float ltrsToBrMult = 1.0f;
};

}  // namespace mw
