/*
 * Works out what a level's solved words have earned and pays only the part that no record marks as
 * paid. Words come from live boxes or from a stored progress file, are reduced to an Earned
 * summary, and go to Settle, which compares it with two separate records: the reward ledger in
 * ItemManager and the counted-words text in Prefs. The caller's Untracked choice decides what
 * happens when a record names another level. Opening a level repairs those other levels first,
 * because adopting the new one replaces the records that name them.
 */
#include "core/answer_saves.h"

#include <algorithm>
#include <charconv>

#include "core/game_manager.h"
#include "core/ghost_word.h"
#include "core/level.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "framework/text_format.h"
#include "core/level_loader.h"
#include "platform/log.h"

namespace mw {

namespace {

constexpr const char* kCountedKey = "solved_words_at";

// Each count is added with saturation, so a huge reward cannot wrap round to a negative one.
Items Add(Items a, const Items& b) {
  a.gemCount = SaturatingAdd(a.gemCount, b.gemCount);
  a.keyCount = SaturatingAdd(a.keyCount, b.keyCount);
  a.revealOneCount = SaturatingAdd(a.revealOneCount, b.revealOneCount);
  a.revealOneKWCount = SaturatingAdd(a.revealOneKWCount, b.revealOneKWCount);
  a.reveal50Count = SaturatingAdd(a.reveal50Count, b.reveal50Count);
  a.removeExtraCount = SaturatingAdd(a.removeExtraCount, b.removeExtraCount);
  return a;
}

// The pointers lead into `words`, so they hold only while that vector lives and is not resized.
std::vector<const WordData*> Pointers(const std::vector<WordData>& words) {
  std::vector<const WordData*> out;
  out.reserve(words.size());
  for (const WordData& w : words) out.push_back(&w);
  return out;
}

}  // namespace

// Start words are skipped before anything is counted. With a start word and two others of 4 and 6
// letters, the level is cleared once 10 letters are correct.
AnswerSaves::Earned AnswerSaves::EarnedBy(const std::vector<const WordData*>& words) {
  Earned e;
  int correct = 0, letters = 0;
  for (const WordData* w : words) {
    if (!w || w->type == WordData::Type::StartWord) continue;
    int c = 0, l = 0;
    w->GetCorrectCount(c, l);
    correct += c;
    letters += l;
    if (w->state != WordState::Solved) continue;
    ++e.solvedCount;
    // Other solved words raise solvedCount only, since WordReward gives them nothing.
    if (w->type == WordData::Type::KeyWord || w->type == WordData::Type::PhantomWord) e.words.emplace_back(w->id, w->type);
  }
  // The running level's own test for "complete" (a level of start words only never is).
  e.cleared = letters > 0 && correct >= letters;
  return e;
}

Items AnswerSaves::WordReward(const LevelData& level, WordData::Type type) {
  Items r;
  if (type == WordData::Type::KeyWord) r.keyCount = level.keyWordValue;
  if (type == WordData::Type::PhantomWord) r.gemCount = GhostWord::solveGems;
  return r;
}

Items AnswerSaves::ClearReward(const LevelData& level) {
  // The bonus bundle's own keys are never paid (as a reward bundle never pays keys): the
  // completion keys are.
  Items r = level.bonusRewards;
  r.keyCount = level.compKeys;
  return r;
}

// Splits at the last '#', so a level name may hold one itself: "a#b#7" gives level "a#b" and count
// 7. An empty name, an unreadable number or a negative count gives nothing.
std::optional<AnswerSaves::CountedLevel> AnswerSaves::ParseCounted(std::string_view text) {
  const size_t hash = text.rfind('#');
  if (hash == std::string_view::npos || hash == 0) return std::nullopt;
  CountedLevel c;
  if (!ParseInt(text.substr(hash + 1), &c.count) || c.count < 0) return std::nullopt;
  c.level = std::string(text.substr(0, hash));
  return c;
}

std::string AnswerSaves::CountedText(const CountedLevel& c) { return c.level + "#" + std::to_string(c.count); }

void AnswerSaves::Settle(const LevelData& level, const Earned& earned, Untracked untracked) {
  const std::string key = LevelData::NormalizeName(level.name);
  // Without a ledger the rewards are skipped, but the solved-word count below is still settled.
  if (const ItemManager::RewardLedger* ledger = ItemManager::Ledger()) {
    // Read where it is kept (an answer settles here every time): crediting replaces it.
    static const ItemManager::RewardLedger none;  // only its words and mark are read
    const ItemManager::RewardLedger* paidAt = ledger;
    bool track = ledger->level == key;
    if (!track && untracked == Untracked::Adopt) {
      // Adopting records everything earned so far as paid and credits nothing.
      ItemManager::RewardLedger all{key, {}, earned.cleared};
      for (const auto& [id, type] : earned.words) all.words.insert(id);
      ItemManager::TrackRewards(std::move(all));
    } else if (!track && untracked == Untracked::Pay) {
      // Comparing with an empty ledger makes everything earned count as owed.
      paidAt = &none;
      track = true;
    }
    if (track) {
      const ItemManager::RewardLedger& paid = *paidAt;
      // Only the difference is paid. If the ledger holds word 3 and the level has earned 3 and 8,
      // with 8 a key word worth 2 keys, `owed` holds only 8 and `total` is 2 keys.
      ItemManager::RewardLedger owed{key, {}, earned.cleared && !paid.cleared};
      Items total;
      for (const auto& [id, type] : earned.words) {
        if (paid.words.count(id)) continue;
        owed.words.insert(id);
        total = Add(total, WordReward(level, type));
      }
      if (owed.cleared) total = Add(total, ClearReward(level));
      // With nothing owed the ledger is left as it was, even when it names another level.
      if (!owed.words.empty() || owed.cleared) ItemManager::CreditRewards(owed, total);
    }
  }

  const std::optional<CountedLevel> stored = ParseCounted(Prefs::GetString(kCountedKey).value_or(""));
  // A count kept for another level is treated as no count at all; under Leave that ends the work
  // at the check below.
  std::optional<CountedLevel> counted = stored && stored->level == key ? stored : std::nullopt;
  if (!counted && untracked == Untracked::Adopt) {
    Prefs::SetString(kCountedKey, CountedText({key, earned.solvedCount}));
    return;
  }
  if (!counted && untracked == Untracked::Pay) counted = CountedLevel{key, 0};
  // The mark only moves up: with 4 stored and 6 earned, 2 words are added, and an equal or lower
  // number changes nothing.
  if (!counted || earned.solvedCount <= counted->count) return;
  // The total and its mark belong together: a new total beside the old mark would count the same
  // words again.
  Prefs::Batch batch;
  LevelLoader::SetSolvedWords(SaturatingAdd(LevelLoader::solvedWords(), earned.solvedCount - counted->count));
  Prefs::SetString(kCountedKey, CountedText({key, earned.solvedCount}));
}

std::optional<std::vector<WordData>> AnswerSaves::StoredWords(const LevelData& level) {
  IdMap<WordData> words;
  for (const auto& [id, wd] : level.levelData) {
    // Progress is applied to copies, so the catalogue's own words stay as they were loaded.
    WordData copy = wd;
    if (copy.type == WordData::Type::StartWord) copy.current = copy.answer;
    words.insert(id, std::move(copy));
  }
  const std::optional<std::string> header =
      LevelLoader::DeserializeProgress(level, [&words](int32_t id) { return words.find(id); });
  if (!header) return std::nullopt;
  std::vector<WordData> out;
  out.reserve(words.size());
  for (auto& [id, wd] : words) out.push_back(wd);
  return out;
}

void AnswerSaves::RepairLevel(const std::string& key) {
  auto it = LevelLoader::levels.find(key);
  // A level that has left the catalogue, or has no stored progress, is passed over with its
  // records unchanged.
  if (it == LevelLoader::levels.end() || !it->second) return;
  const std::optional<std::vector<WordData>> words = StoredWords(*it->second);
  if (!words) return;
  Settle(*it->second, EarnedBy(Pointers(*words)), Untracked::Leave);
}

void AnswerSaves::RepairStored() {
  // The two records can name different levels, so both are collected; the set keeps a shared level
  // from being repaired twice.
  std::set<std::string> keys;
  if (const ItemManager::RewardLedger* ledger = ItemManager::Ledger()) keys.insert(ledger->level);
  if (auto counted = ParseCounted(Prefs::GetString(kCountedKey).value_or(""))) keys.insert(counted->level);
  for (const std::string& key : keys)
    if (!key.empty()) RepairLevel(key);
}

void AnswerSaves::RunningLevelLoaded() {
  const std::shared_ptr<LevelData> level = LevelData::current;
  if (!level) return;
  const std::string key = LevelData::NormalizeName(level->name);
  std::set<std::string> others;
  if (const ItemManager::RewardLedger* ledger = ItemManager::Ledger()) others.insert(ledger->level);
  if (auto counted = ParseCounted(Prefs::GetString(kCountedKey).value_or(""))) others.insert(counted->level);
  // This must come before Settle below, which moves both records to the new level and so loses
  // what the old one still owed.
  for (const std::string& other : others)
    if (!other.empty() && other != key) RepairLevel(other);
  std::vector<const WordData*> words;
  for (auto& [id, wo] : GameManager::levelData)
    if (wo) words.push_back(&wo->data);
  Settle(*level, EarnedBy(words), Untracked::Adopt);
}

void AnswerSaves::SettleRunningLevel(const std::vector<const WordData*>& words) {
  const std::shared_ptr<LevelData> level = LevelData::current;
  if (!level) return;
  Settle(*level, EarnedBy(words), Untracked::Pay);
}

}  // namespace mw
