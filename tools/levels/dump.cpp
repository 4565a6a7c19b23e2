/*
 * Turns a loaded level into one JSON object: the level-wide fields first, then an array with one
 * object per word in the order the level stores them. The ordered JSON type keeps keys in the
 * order they are assigned, so moving an assignment moves the field in the output. DumpLevel asks
 * FreshKeyboard for a word's keys only when the option is on, and FreshKeyboard works on a copy,
 * so the level itself is not changed.
 */
#include "dump.h"

#include <cstdlib>

#include "core/ghost_word.h"
#include "core/word_keyboard.h"
#include "framework/text_format.h"
#include "framework/utf.h"

namespace mw::levels {

namespace {
using ojson = nlohmann::ordered_json;

// Floats as the game writes them, so 3.08 stays 3.08 in the dump.
double Number(float v) { return std::strtod(FormatFloat(v).c_str(), nullptr); }
}  // namespace

std::optional<std::u16string> FreshKeyboard(const WordData& word, const LevelData* level) {
  if (word.type == WordData::Type::StartWord) return std::nullopt;
  // The word as it is when it first opens: nothing revealed, the extra keys still there.
  WordData fresh = word;
  // Both fields are reset on the copy so that letters already entered or a solved state in the
  // given word do not shape the keys.
  fresh.state = WordState::Active;
  fresh.current = fresh.GetDefault();
  if (fresh.type != WordData::Type::PhantomWord) return WordKeyboard::KeysFor(fresh, level);
  const std::u16string keys = GhostWord::KeyboardOrder(fresh);
  // The space key sits after the first half of the keys.
  const size_t half = keys.size() / 2;
  // An odd key goes to the second half: five keys give half = 2, so two keys, the space, then
  // three keys.
  return keys.substr(0, half) + u' ' + keys.substr(half);
}

ojson DumpLevel(const LevelData& l, const DumpOptions& options) {
  ojson o;
  o["name"] = l.name;
  o["hardness"] = LevelHardnessName(l.hardness);
  o["unlockType"] = UnlockTypeName(l.unlockType);
  o["levelType"] = LevelTypeName(l.levelType);
  o["isUnlocked"] = l.IsUnlocked();
  o["unlockPrice"] = l.unlockPrice;
  o["unlockTime"] = l.unlockTime;
  o["keyWordValue"] = l.keyWordValue;
  o["compKeys"] = l.compKeys;
  o["bonusRewards"] = l.bonusRewards.ToData();
  o["summary"] = l.summary;
  o["normalizedName"] = l.normalizedName();
  o["keyWordCount"] = l.keyWordCount;
  o["normalCount"] = l.normalCount;
  o["letterCount"] = l.letterCount;
  o["reward"] = l.reward();
  ojson words = ojson::array();
  for (const auto& [id, w] : l.levelData) {
    ojson word;
    word["id"] = id;
    word["type"] = WordData::TypeName(w.type);
    word["position"] = ojson::array({Number(w.position.x), Number(w.position.y)});
    word["neighbours"] = w.neighbours;
    word["answer"] = ToU8(w.answer);
    word["hint"] = ToU8(w.hint);
    // The field is left out when there are no other accepted answers, so a reader of the dump must
    // not expect an empty array.
    if (!w.accepted.empty()) {
      ojson accepted = ojson::array();
      for (const std::u16string& a : w.accepted) accepted.push_back(ToU8(a));
      word["accepted"] = std::move(accepted);
    }
    word["seed"] = w.seed;
    word["default"] = ToU8(w.GetDefault());
    word["lengthInfo"] = w.GetAnswerLengthInformation();
    // Even with the option on, a start word gets no "keyboard" field, since FreshKeyboard returns
    // nothing for it.
    if (options.keyboards)
      if (std::optional<std::u16string> keys = FreshKeyboard(w, &l)) word["keyboard"] = ToU8(*keys);
    words.push_back(std::move(word));
  }
  o["words"] = std::move(words);
  return o;
}

}  // namespace mw::levels
