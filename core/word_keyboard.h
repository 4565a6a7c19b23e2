#pragma once
// The letter keyboard: the word row (one tile per character of the answer) above a
// shuffled keyboard of the missing letters and decoys. A key tap moves its letter into the
// pointed empty slot; tapping again takes it back; the last slot filled checks the word.
// Every random choice comes from the word's seed, so a word always gets the same keys in
// the same places. The tiles are core/letter.h; which keys a word gets is worked out free of
// tiles in keyboard_keys.cpp; this component (word_keyboard.cpp) builds and runs the rows.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/letter.h"
#include "framework/letter_layout.h"
#include "framework/range.h"
#include "platform/color.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class LevelData;
class UAnimObject;
class WordData;

class WordKeyboard : public Component {
 public:
  struct LetterApperance {
    float apperance = 0;
    std::u16string character;
  };
  using LetterScaleType = mw::LetterScaleType;
  // English letter frequencies, most frequent first.
  static const std::vector<LetterApperance> english;

  // --- settings
  Node* panel = nullptr;
  LetterLayoutGroup* wordGroup = nullptr;
  LetterLayoutGroup* keyboardGroup = nullptr;
  bool solvedLetter2UpperCase = true;
  bool clearAfterWrong = true;
  int word2keyCount = 0;  // not used
  AnimationCurve wrongLetters;
  UAnimObject* checkButton = nullptr;
  LetterTemplate solvedLetter = LetterTemplate::FixedTile();
  LetterTemplate wordLetter = LetterTemplate::WordSlot();
  LetterTemplate keyLetter = LetterTemplate::KeyTile();
  LetterTemplate spaceLetter = LetterTemplate::SpaceTile();
  LetterTemplate corLtrEfct;  // not used
  Range forceMenu{150, 300};
  Range forceGame{150, 300};
  Range duration{0.45f, 0.7f};
  AnimationCurve forceTF = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve dragTF = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve boundTF = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve sizeTF = AnimationCurve::Constant(1);

  // --- state
  std::vector<Letter*> word;          // the word row by position
  std::vector<Letter*> keyboardLtrs;  // keys in keyboard order, row breaks included
  static inline WordKeyboard* wk = nullptr;
  static inline int letterPointer = 0;
  static inline std::vector<int> emptyWordLetters;
  // Asked before a wrong guess costs a life; true spares it (the tutorial's first wrong guess,
  // which it explains instead). Set by the scene that teaches.
  static inline std::function<bool()> spareLife;
  static int emptyLetters() { return static_cast<int>(emptyWordLetters.size()); }
  static constexpr int minExtraLetters = 6;
  static constexpr int minKeyboardSize = 16;

  // --- the keys of a word, free of tiles (the level tool prints them)
  // Number of keys: missing letters plus decoys, per the level's keyboard settings.
  static int KeyCount(const WordData& wd, const LevelData* level, std::optional<int> keyCount = std::nullopt);
  // The key letters: missing letters then decoys (only the missing ones once extras are removed).
  static std::u16string KeyboardLetters(const WordData& wd, const LevelData* level,
                                        std::optional<int> keyCount = std::nullopt);
  // The keys in keyboard order with a space at every row break.
  static std::u16string KeyOrder(std::u16string_view letters, int seed);
  // KeyOrder(KeyboardLetters(...), seed): exactly the keyboard a selection builds.
  static std::u16string KeysFor(const WordData& wd, const LevelData* level,
                                std::optional<int> keyCount = std::nullopt);
  static int KeyRowCount(int letterCount);
  static std::u16string GetRandLetters(std::u16string real, int count, int seed);
  static int GetCharacterCount(std::u16string_view text, char16_t c);

  // --- building and updating
  void SetupWord(const WordData& wd, bool rebuild, bool editSize, std::optional<int> keyCount = std::nullopt,
                 std::function<void()> callback = {});
  // The keyboard panel's height for its rows of keys and of the word.
  static float PanelHeight(int keyRows, int wordRows);
  int BuildKeyBoard(const std::u16string& letters, int seed);
  int BuildWord(const std::u16string& current);
  void UpdateKeyboard(const WordData& wd, std::optional<std::u16string> letters, std::function<void()> callback);

  // --- placing letters
  static Letter* AddLetter(Letter* key);
  static void ReturnLetter(int position);
  void UpdatePointer(std::optional<int> position = std::nullopt);
  static int GetEmptyLetterIndexAt(int i);
  static Letter* GetLetter(int wordPos);
  int BoundedLetterCount() const;
  // Unsolved word tiles that show a letter (placed, not yet checked).
  int PlacedLetterCount() const;
  std::map<int, char16_t> PlacedLetters() const;

  // --- checks
  void CheckWord();
  void CheckWordQuiz(bool animateIfIncorrect);
  void ControlApplyButton(bool open, bool animate);
  bool applyButtonOpen() const { return applyOpen_; }
  void ClearBoundedLetters();

  // --- boosters and rebuilds
  std::vector<Letter*> GetExtraKeyboardLetters();
  void RemoveExtraLetters();
  void SetLetters(const std::map<int, char16_t>& map);
  void OrientationChange();
  void Refresh();
  float KeyBoardCorrectAnimation(Letter* target, Letter* key, int seed);

  // The keyboard panel with its two rows and the apply button, under parent.
  static WordKeyboard* Create(Node* parent);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;

  // The scene named "Menu" holds the daily quiz.
  static bool InQuiz();
  // A player without lives may not place or check; without an inventory nothing is limited.
  static bool HasLives();

 private:
  friend class Letter;
  void TakeBack(Letter* wordTile);
  void ShakeTile(Letter* tile);
  Letter* FindFreeKey(char16_t c) const;
  void ApplyButtonRule(bool requireOpenState);
  // Rebuilds the keyboard for wd with the placed letters and the apply button as they were.
  void RebuildKeepingEntry(const WordData& wd);
  void LoseLife();
  bool applyOpen_ = false;
  bool applyStateKnown_ = false;
};

}  // namespace mw
