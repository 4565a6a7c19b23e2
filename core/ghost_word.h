#pragma once
// The entry for phantom words, whose length is hidden: a one-line text field that starts
// with the revealed prefix in a fixed style, and a small keyboard of wide keys (each
// distinct character of the answer plus decoys) with a space key in the middle, wrapped
// into rows of finger-sized keys. A check reveals the longest right prefix, solves the
// word, or costs a life.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/word_keyboard.h"
#include "platform/curve.h"
#include "platform/node.h"

namespace mw {

class GhostInputfield;
class LetterLayoutGroup;
class WordData;

class GhostWord : public Component {
 public:
  // --- settings
  AnimationCurve wrongAnswer;  // degrees about the view axis over 0..1
  GhostInputfield* inputfield = nullptr;
  LetterLayoutGroup* letterLayoutGroup = nullptr;
  LetterTemplate doubleLetterRef = LetterTemplate::DoubleKey();
  LetterTemplate spaceLetterRef = LetterTemplate::SpaceKey();
  std::vector<Letter*> keyboardLetters;  // the character keys in layout order, no space key

  static inline GhostWord* gw = nullptr;
  static constexpr int keyboardSize = 14;  // keys besides the space key
  static constexpr int solveGems = 3;

  void SetupWord(const WordData& wd) { Initialize(wd); }
  void Initialize(const WordData& wd);
  static std::u16string DefaultInputFieldText(const WordData& wd);
  static std::u16string GetCharacters(const WordData& wd, bool addRandom, int keyboardSize);
  // The keys Initialize lays out, in order (the space key goes after the first half).
  static std::u16string KeyboardOrder(const WordData& wd);
  void BuildKeyboard(const std::u16string& chars);
  void AppendCharacter(char16_t c);
  void Backspace();
  void Space();
  void Check() { Check(std::nullopt); }
  void Check(std::optional<std::u16string> entry);
  void CorrectAnswer(WordData* wo);
  void WrongAnswer();
  // The entry shakes: a wrong answer, or nothing to check.
  void Shake();
  void RemoveExtraLetters();
  // Lays the keys out again for the current screen width and fits the panel to their rows.
  void Relayout();
  // Height of the entry panel with `lines` rows of keys under the field.
  float PanelHeight(int lines) const;

  // The upper-cased entry the check compares: trimmed, upper-cased, tags removed.
  static std::u16string NormalizeEntry(std::u16string_view entry);

  // The entry panel (field, keys and a check control named "GhostCheck") under parent.
  static GhostWord* Create(Node* parent);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Letter* MakeKey(char16_t c);
  void FitPanel(int lines);
  int keyRows_ = 1;  // rows of keys the panel is sized for
};

}  // namespace mw
