/*
 * Turns a level's name, words and stored progress into what the rest of the game works with: its
 * state, its place in the list, its statistics and its exported text. The normalized name is the
 * shared key, under which both the progress map and the unlock count-down are looked up. State is
 * derived afresh at each call, so no copy of it has to be kept in step with stored progress. The
 * counts are kept, however, so CalculateCounts has to run before sorting, rewards and statistics
 * use them. Walking the words may first load them through the level's deferred loader.
 */
#include "core/level.h"

#include <cmath>

#include "core/level_loader.h"
#include "core/lines.h"
#include "framework/text_format.h"
#include "framework/utf.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "time/time_manager.h"

namespace mw {

namespace {

// A name's position is its enumeration value: NameOf indexes these tables and Parse casts the
// index back. Reordering a table, or inserting a name in the middle, would change the meaning of
// stored names.
constexpr std::string_view kHardness[] = {"Easy", "Medium", "Hard", "Crazy", "Nightmare"};
constexpr std::string_view kLevelType[] = {"MainQuest", "Premium"};
constexpr std::string_view kUnlockType[] = {"Keys", "Gems", "Levels"};
constexpr std::string_view kLevelState[] = {"None", "Unlocking", "Locked", "New", "Open", "Solved"};

template <size_t N>
std::string NameOf(const std::string_view (&names)[N], int32_t v) {
  if (v >= 0 && static_cast<size_t>(v) < N) return std::string(names[v]);
  return std::to_string(v);
}

// The match is exact and case-sensitive, so "hard" gives nullopt. A number that NameOf wrote for
// an unknown value is not read back either.
template <class E, size_t N>
std::optional<E> Parse(const std::string_view (&names)[N], std::string_view name) {
  for (size_t i = 0; i < N; ++i)
    if (names[i] == name) return static_cast<E>(i);
  return std::nullopt;
}

// The integer nearest to x, halves to the even neighbour (the default rounding mode).
int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

}  // namespace

std::string LevelHardnessName(LevelHardness v) { return NameOf(kHardness, static_cast<int32_t>(v)); }
std::string LevelTypeName(LevelType v) { return NameOf(kLevelType, static_cast<int32_t>(v)); }
std::string UnlockTypeName(UnlockType v) { return NameOf(kUnlockType, static_cast<int32_t>(v)); }
std::string LevelStateName(LevelState v) { return NameOf(kLevelState, static_cast<int32_t>(v)); }
std::optional<LevelHardness> ParseLevelHardness(std::string_view n) { return Parse<LevelHardness>(kHardness, n); }
std::optional<LevelType> ParseLevelType(std::string_view n) { return Parse<LevelType>(kLevelType, n); }
std::optional<UnlockType> ParseUnlockType(std::string_view n) { return Parse<UnlockType>(kUnlockType, n); }

std::shared_ptr<LevelData> LevelData::current;
int LevelData::lvlSeed = 0;

// Lower-cases the name, turns spaces into underscores and drops the listed punctuation, so "What's
// New?" becomes "whats_new". Progress entries and unlock events are looked up by the result, so a
// change to these rules would lose touch with what is already stored.
std::string LevelData::NormalizeName(std::string_view name) {
  // Asked at every save: a plain ASCII name (every shipped one) is done in place.
  bool ascii = true;
  // The cast matters where char is signed: bytes of a multi-byte character would be negative there
  // and pass as below 0x80.
  for (char c : name) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) {
    std::string out;
    out.reserve(name.size());
    for (char c : name) {
      switch (c) {
        case '/': case '?': case '<': case '>': case ':': case '*': case '.': case '|': case '\'':
          continue;
        case ' ':
          out += '_';
          break;
        default:
          out += c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c;
      }
    }
    return out;
  }
  // Other names are lower-cased as UTF-16 first, because byte-wise lowering can't handle letters
  // beyond ASCII. The character rules below must stay the same as in the ASCII branch.
  std::u16string lower = ToLower(ToU16(name));
  std::u16string out;
  out.reserve(lower.size());
  for (char16_t c : lower) {
    switch (c) {
      case u'/': case u'?': case u'<': case u'>': case u':': case u'*': case u'.': case u'|': case u'\'':
        continue;
      case u' ':
        out += u'_';
        break;
      default:
        out += c;
    }
  }
  return ToU8(out);
}

namespace {

std::string UnlockEventId(const LevelData& level) { return "unlock@" + level.normalizedName(); }

// Null means that nothing is stored, which GetLevelState must tell apart from a stored progress of
// 0. The pointer leads into the map's own entry, so it is for immediate use.
const float* StoredProgress(const LevelData& level) {
  auto it = LevelLoader::levelProgress.find(level.normalizedName() + "_progress");
  return it == LevelLoader::levelProgress.end() ? nullptr : &it->second;
}

}  // namespace

// A stored entry outranks the authored lock: once progress exists, the level counts as New, Open
// or Solved even if isUnlocked is false. A level that is unlocked by its author but has no entry
// is treated as progress 0, hence Open.
LevelState LevelData::GetLevelState() const {
  const float* entry = StoredProgress(*this);
  if (!entry && !isUnlocked) {
    bool unlocking = TimeManager::HoldsEvent(UnlockEventId(*this));
    return unlocking ? LevelState::Unlocking : LevelState::Locked;
  }
  const float p = entry ? *entry : 0.0f;
  // Exact comparison works because -1 is a marker that a float holds exactly, not a computed
  // share.
  if (p == -1.0f) return LevelState::New;
  if (p >= 0.0f && p < 1.0f) return LevelState::Open;
  return LevelState::Solved;
}

// States are kept apart by bands of a million, with a finer order inside each band. A lower index
// comes first, so solved levels lead, followed by open, new, unlocking and locked ones.
int LevelData::sortingIndex() const {
  switch (GetLevelState()) {
    case LevelState::Solved:
      return letterCount;
    case LevelState::Open: {
      const float* entry = StoredProgress(*this);
      const float p = entry ? *entry : 0.0f;
      // More progress gives a lower index: 0 gives 1050000, 0.5 gives 1025000, and values near 1
      // approach 1000000.
      return 1050000 - Nearest(p * 50000.0f);
    }
    case LevelState::New:
      return 2000000 + letterCount;
    case LevelState::Unlocking: {
      std::optional<double> seconds = TimeManager::EventSortSeconds(UnlockEventId(*this));
      return 3000000 + (seconds ? Nearest(*seconds) : 0);
    }
    case LevelState::Locked:
      // Prices in completed levels get a further million, which puts them behind prices in keys or
      // gems: 30 gems give 4000030, 5 levels give 5000005.
      return 4000000 + unlockPrice + (unlockType == UnlockType::Levels ? 1000000 : 0);
    default:
      return 0;
  }
}

// Start words are given to the player, so they add to none of the counts. Clueless and phantom
// words fall under normalCount along with the normal ones.
void LevelData::CalculateCounts() {
  keyWordCount = 0;
  normalCount = 0;
  letterCount = 0;
  for (const auto& [id, word] : levelData) {
    if (word.type == WordData::Type::StartWord) continue;
    if (word.type == WordData::Type::KeyWord)
      ++keyWordCount;
    else
      ++normalCount;
    int correct = 0, letters = 0;
    word.GetCorrectCount(correct, letters);
    letterCount += letters;
  }
}

std::vector<WordData> LevelData::GetIndexes(const std::vector<int32_t>& ids) const {
  std::vector<WordData> out;
  out.reserve(ids.size());
  for (int32_t id : ids)
    if (const WordData* w = levelData.find(id)) out.push_back(*w);
  return out;
}

std::vector<int32_t> LevelData::GetSerializedLevelStats(float& progress, int& acKeys, int& acBWords, int& acWords,
                                                        int& acLetters) const {
  progress = 0;
  // The outputs are cleared before the early returns, so a level without a progress file reports
  // zeros instead of the caller's old values.
  acKeys = acBWords = acWords = acLetters = 0;
  std::vector<int32_t> solved;
  std::optional<std::string> text = Storage::Get().Read(LevelLoader::GetProgressPath(name));
  if (!text) return solved;
  std::vector<std::string_view> lines = SplitLines(*text);
  if (lines.size() < 2) return solved;

  // A damaged header counts as no progress rather than stopping the statistics.
  float p = 0;
  if (ParseFloat(SplitFields(lines[0], '#')[0], &p)) progress = p;

  for (size_t i = 1; i < lines.size(); ++i) {
    std::vector<std::string_view> fields = SplitFields(lines[i], '#');
    int id = 0, state = 0;
    // The field count is tested first, which keeps the two index accesses within bounds for a
    // short line.
    if (fields.size() < 2 || !ParseInt(fields[0], &id) || !ParseInt(fields[1], &state)) {
      Log::Warning("Damaged progress line of " + name + ": " + std::string(lines[i]));
      continue;
    }
    if (state != static_cast<int>(WordState::Solved)) continue;
    const WordData* word = levelData.find(id);
    if (!word) {
      Log::Info("KNFE - name: " + name + " - id: " + std::to_string(id));
      continue;
    }
    if (word->type == WordData::Type::KeyWord) {
      acKeys += keyWordValue;
      acBWords += 1;
    } else if (word->type != WordData::Type::StartWord) {
      acWords += 1;
    }
    solved.push_back(id);
  }
  // The completion bonus comes on top of the key words: with keyWordValue 2, compKeys 5 and two
  // solved key words, a finished level yields 9.
  if (progress >= 1) acKeys += compKeys;

  // An underscore in the progress file stands for a letter not yet found. With letterCount 40 and
  // 12 underscores, 28 letters are counted as entered.
  int hidden = 0;
  for (std::string_view line : lines)
    for (char c : line)
      if (c == '_') ++hidden;
  acLetters = letterCount - hidden;
  return solved;
}

int LevelData::TimeToPrice(double t) {
  if (t <= 0) return 0;
  // The price rises steeply at first and then flattens towards 450. For 3600 seconds the power is
  // about 136, the formula gives about 26 and the result is 27; the added 1 keeps even the
  // shortest wait from being free.
  const float price = static_cast<float>(450.0 - 450.0 / (std::pow(t, 0.6) * 4.5e-4 + 1.0));
  return Nearest(price) + 1;
}

std::string LevelData::HardnessToString(LevelHardness hardness) {
  switch (hardness) {
    case LevelHardness::Easy: return "<#0F0>Easy</color>";
    case LevelHardness::Medium: return "<#007AFF>Medium</color>";
    case LevelHardness::Hard: return "<#FF9600>Hard</color>";
    case LevelHardness::Crazy: return "<#F00>Crazy</color>";
    case LevelHardness::Nightmare: return "<#F0F>Nightmare</color>";
  }
  return "ERROR_UNKNOWN_HARDNESS";
}

void LevelData::GetWordDistributions(LevelHardness hardness, float& clueless, float& phantom) {
  switch (hardness) {
    case LevelHardness::Easy: clueless = 0.0f; phantom = 0.0f; return;
    case LevelHardness::Medium: clueless = 0.2f; phantom = 0.05f; return;
    case LevelHardness::Hard: clueless = 0.35f; phantom = 0.15f; return;
    case LevelHardness::Crazy: clueless = 0.5f; phantom = 0.25f; return;
    case LevelHardness::Nightmare: clueless = 0.6f; phantom = 0.4f; return;
  }
  clueless = 0.0f;
  phantom = 0.0f;
}

// Joins word records into chunks, then builds the info line, whose last field is the number of
// chunks; that is why the words are handled first. Info fields carry no labels, so their order is
// part of the format.
std::string LevelData::SerializeToLiveLevel(std::string& info, std::vector<std::string>& wordData) const {
  // Chunk lengths are counted in UTF-16 units, like every text of the game.
  constexpr size_t kChunk = 1024;
  wordData.clear();
  std::u16string chunk;
  for (const auto& [id, word] : levelData) {
    std::u16string record = ToU16(word.ToData());
    if (chunk.empty()) {
      // The extra 1 is the separator: a chunk of 600 units still takes a record of 423, but one of
      // 424 starts the next chunk.
      chunk = record;
    } else if (chunk.size() + record.size() + 1 <= kChunk) {
      chunk += u'\u00A7';
      chunk += record;
    } else {
      wordData.push_back(ToU8(chunk));
      chunk = record;
    }
  }
  if (!chunk.empty()) wordData.push_back(ToU8(chunk));

  const std::string fields[] = {name,
                                alternativeScene,
                                LevelTypeName(levelType),
                                FormatBool(isUnlocked),
                                std::to_string(unlockPrice),
                                std::to_string(unlockTime),
                                std::to_string(keyWordValue),
                                std::to_string(compKeys),
                                bonusRewards.ToData(),
                                FormatBool(customExtraLetterSettings),
                                std::to_string(minKeyboardSize),
                                std::to_string(minExtraLetters),
                                summary,
                                std::to_string(wordData.size())};
  info.clear();
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i) info += "|";
    info += fields[i];
  }
  return normalizedName();
}

void LevelData::OnBeforeSerialize() {
  levelDataKeys.clear();
  levelDataValues.clear();
  for (const auto& [id, word] : levelData) {
    levelDataKeys.push_back(id);
    levelDataValues.push_back(word);
  }
}

bool LevelData::OnAfterDeserialize() {
  // Clearing also drops a pending loader, so words from the level's file can't mix with those of
  // the lists.
  levelData.clear();
  bool ok = levelDataKeys.size() == levelDataValues.size();
  if (!ok)
    Log::Error("Level " + name + ": " + std::to_string(levelDataKeys.size()) + " word ids for " +
               std::to_string(levelDataValues.size()) + " words");
  // With lists of unequal length the complete pairs are still used: 3 ids and 2 words give two
  // words and a false result.
  const size_t n = std::min(levelDataKeys.size(), levelDataValues.size());
  for (size_t i = 0; i < n; ++i) {
    if (!levelData.insert(levelDataKeys[i], levelDataValues[i])) {
      Log::Error("Level " + name + ": word id " + std::to_string(levelDataKeys[i]) + " is used twice");
      ok = false;
    }
  }
  return ok;
}

}  // namespace mw
