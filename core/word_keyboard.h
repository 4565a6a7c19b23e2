#pragma once
// The letter keyboard: the word row (one tile per character of the answer) above a
// shuffled keyboard of the missing letters and decoys. A key tap moves its letter into the
// pointed empty slot; tapping again takes it back; the last slot filled checks the word.
// Every random choice comes from the word's seed, so a word always gets the same keys in
// the same places.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// One frame look of a tile: a picture (empty: the plain rounded frame) and its colour.
struct LetterLook {
  std::string sprite;
  Color color{1, 1, 1, 1};
};

// One size of key for the letter keyboard and the phantom-word keyboard: at least 9 mm tall on
// a 6-inch phone in portrait (1920 canvas units over about 133 mm of screen), still eight keys
// to a row across the word panel.
struct KeyMetrics {
  static constexpr float kHeight = 132;
  static constexpr float kMaxWidth = 124;
  static constexpr float kMinWidth = 92;
  static constexpr float kSpacing = 10;
  static constexpr float kRowGap = 12;
  static constexpr float kFont = 62;
  // The word row above the keys: its slots stay shorter than a key.
  static constexpr float kSlotHeight = 96;
  static constexpr float kSlotMaxWidth = 100;
};

// What a tile template carries; Letter::Instantiate builds a tile from it.
struct LetterTemplate {
  bool isWord = false;
  bool isDoubleLetter = false;
  LetterScaleType type = LetterScaleType::Active;
  bool interactable = true;
  bool pointer = false;  // has the pointer mark under it (word slots)
  Vec2 size{90, 75};
  float fontSize = 52;
  std::u16string text;  // the label a tile starts with
  LetterLook active, idle, solved;
  Color activeTxt{1, 1, 1, 1}, idleTxt{0.16f, 0.16f, 0.2f, 1}, solvedTxt{1, 1, 1, 1};
  AnimationCurve sizeCurve = AnimationCurve({{0, 1, 0, 0}, {0.35f, 1.3f, 0, 0}, {1, 1, 0, 0}});  // the solve pop
  AnimationCurve expl = AnimationCurve::Linear(0, 1, 1, 0);  // the removal shrink

  static LetterTemplate WordSlot();   // an empty slot of the word row
  static LetterTemplate KeyTile();    // a key of the keyboard
  static LetterTemplate FixedTile();  // a revealed or fixed character of the word row
  static LetterTemplate SpaceTile();  // a space of the word row, a row break of the keyboard
  static LetterTemplate DoubleKey();  // a wide key of the phantom-word keyboard
  static LetterTemplate SpaceKey();   // the space key of the phantom-word keyboard
};

// One tile, in the word row or on the keyboard.
class Letter : public LayoutLetter {
 public:
  UAnimObject* imageAnim = nullptr;  // the pointer mark: "pointer" and "normal"
  Node* rect = nullptr;
  Node* animator = nullptr;  // no idle animation in the built tiles
  Button* button = nullptr;
  Image* buttonImage = nullptr;
  Letter* boundedLetter = nullptr;  // the partner tile; read through partner()
  int index = -1;
  int wordPos = -1;
  bool isSolved = false;
  bool isWord = false;
  bool isDoubleLetter = false;
  AnimationCurve size, expl;
  LetterLook active, idle, solved;
  Color activeTxt, idleTxt, solvedTxt;

  void SetLetter(std::u16string_view letter, std::function<void(char16_t)> action = {});
  const std::u16string& letter() const { return letter_; }
  char16_t firstChar() const { return letter_.empty() ? char16_t(0) : letter_[0]; }
  // The tile's click: place, take back or move the pointer.
  void LetterClick();
  void Bound(Letter* other);
  void BreakConnection();
  void EditPointer(bool enable);
  void SetSolved(std::u16string_view letter);
  void Explode();
  void WrongLetterAnimation(const AnimationCurve& curve, float seconds, std::function<void()> callback);
  static std::string ToString(const std::vector<Letter*>& tiles);

  // The partner, or null when unpaired or when the partner is already gone.
  Letter* partner() const;
  void ShowLook(const LetterLook& frame, Color txt);
  void SetInteractable(bool on);

  static Letter* Instantiate(const LetterTemplate& tpl, Node* parent, const std::string& name);

  void OnDestroy() override;

 private:
  friend class WordKeyboard;
  void Pair(Letter* other);
  void Unpair();
  std::u16string letter_;
  std::function<void(char16_t)> action_;
  NodeRef partnerRef_;
};

// The wide key of the phantom-word keyboard; no behaviour of its own.
class DoubleLetter : public Letter {};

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
