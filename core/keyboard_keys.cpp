// Which keys a word gets and in which order: pure functions of the word, the level and the
// word's seed (the level tool prints them).
#include "core/word_keyboard.h"

#include <algorithm>

#include "core/level.h"
#include "core/word.h"
#include "framework/seeded_random.h"
#include "framework/utf.h"
#include "platform/log.h"

namespace mw {

// Order matters as well as weight: GetRandLetters adds weights from the top until they reach its
// draw, so moving an entry changes the decoys a seed gives.
const std::vector<WordKeyboard::LetterApperance> WordKeyboard::english = {
    {0.12702f, u"E"}, {0.09056f, u"T"}, {0.08167f, u"A"}, {0.07507f, u"O"}, {0.06966f, u"I"}, {0.06749f, u"N"},
    {0.06327f, u"S"}, {0.06094f, u"H"}, {0.05987f, u"R"}, {0.04253f, u"D"}, {0.04025f, u"L"}, {0.02782f, u"C"},
    {0.02758f, u"U"}, {0.02406f, u"M"}, {0.0236f, u"W"},  {0.02228f, u"F"}, {0.02015f, u"G"}, {0.01974f, u"Y"},
    {0.01929f, u"P"}, {0.01492f, u"B"}, {0.00978f, u"V"}, {0.00772f, u"K"}, {0.00153f, u"J"}, {0.0015f, u"X"},
    {0.00095f, u"Q"}, {0.00074f, u"Z"},
};

int WordKeyboard::GetCharacterCount(std::u16string_view text, char16_t c) {
  return static_cast<int>(std::count(text.begin(), text.end(), c));
}

// Letters passed in are never dropped, even when they already exceed count; decoys are only
// appended after them.
std::u16string WordKeyboard::GetRandLetters(std::u16string real, int count, int seed) {
  SeededRandom random(seed);
  if (static_cast<int>(real.size()) >= count) return real;
  while (static_cast<int>(real.size()) < count) {
    // Four copies of every letter leave nothing to draw; a huge authored size must not hang.
    bool drawable = std::any_of(english.begin(), english.end(),
                                [&](const LetterApperance& l) { return GetCharacterCount(real, l.character[0]) <= 3; });
    if (!drawable) {
      Log::Warning("keyboard: no decoy letter left for " + std::to_string(count) + " keys");
      break;
    }
    char16_t letter;
    // Redraws while the letter already has four copies; the check above ensures that some letter
    // is still below that cap.
    do {
      // A draw of 150000 becomes 0.15: E's 0.12702 falls short, adding T's 0.09056 gives 0.21758,
      // so T is picked.
      int b = random.Next(0, 1000000);
      float x = static_cast<float>(b) / 1000000.0f;
      float sum = 0;
      // The weights add up to about 0.99999, so a draw above that matches no entry and keeps this
      // A.
      letter = u'A';
      for (const auto& l : english) {
        sum += l.apperance;
        if (x <= sum) {
          letter = l.character[0];
          break;
        }
      }
    } while (GetCharacterCount(real, letter) > 3);
    real += letter;
  }
  return real;
}

// An explicit keyCount is returned unchanged. Otherwise, with 5 letters, 3 extra, a minimum of 12
// and 2 correct, the result is max(8, 12) - 2 = 10.
int WordKeyboard::KeyCount(const WordData& wd, const LevelData* level, std::optional<int> keyCount) {
  int correct = 0, letters = 0;
  wd.GetCorrectCount(correct, letters);
  if (keyCount) return *keyCount;
  if (level && level->customExtraLetterSettings)
    return std::max(letters + level->minExtraLetters, level->minKeyboardSize) - correct;
  return std::max(letters + minExtraLetters, minKeyboardSize) - correct;
}

std::u16string WordKeyboard::KeyboardLetters(const WordData& wd, const LevelData* level, std::optional<int> keyCount) {
  std::u16string missing = wd.GetKeyboardLetters();
  // These two states get no decoys, whatever key count was asked for.
  if (wd.state == WordState::ActiveRE || wd.state == WordState::ActiveRESH) return missing;
  return GetRandLetters(missing, KeyCount(wd, level, keyCount), wd.seed);
}

// Eight letters to a row, rounded up, and at least two rows: 16 letters give 2, 17 give 3.
int WordKeyboard::KeyRowCount(int letterCount) { return std::max((letterCount + 7) / 8, 2); }

std::u16string WordKeyboard::KeyOrder(std::u16string_view letters, int seed) {
  SeededRandom random(seed);
  std::u16string remaining(letters);
  const int n = static_cast<int>(letters.size());
  const int rows = KeyRowCount(n);
  // The letters of a full row plus one slot for the space that ends it: 12 letters in 2 rows give
  // 7, so six letters, a space, six letters.
  const int period = (n + rows - 1) / rows + 1;
  std::u16string out;
  for (int i = 0; !remaining.empty(); ++i) {
    // Slot 0 is skipped because 0 % period is 0, which would put a space in front.
    if (i == 0) continue;
    if (i % period == 0) {
      out += u' ';
      continue;
    }
    int k = random.Next(0, static_cast<int>(remaining.size()));
    out += remaining[k];
    remaining.erase(remaining.begin() + k);
  }
  return out;
}

std::u16string WordKeyboard::KeysFor(const WordData& wd, const LevelData* level, std::optional<int> keyCount) {
  return KeyOrder(KeyboardLetters(wd, level, keyCount), wd.seed);
}

}  // namespace mw
