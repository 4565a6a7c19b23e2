#pragma once
// One tile of the letter keyboard, in the word row or on the keys, and the templates it is
// built from (sizes and colours in letter_templates.cpp).
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/letter_layout.h"
#include "platform/color.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class UAnimObject;

// One frame look of a tile: a picture (empty: the plain rounded frame) and its colour.
struct LetterLook {
  std::string sprite;
  Color color{1, 1, 1, 1};
};

// One size of key for the letter keyboard and the phantom-word keyboard: at least 9 mm tall on
// a 6-inch phone in portrait (1920 canvas units over about 133 mm of screen), and never under
// 44 CSS px wide on a phone 390 px across (112 of its 979 units), so a narrow panel takes a
// row more rather than thinner keys.
struct KeyMetrics {
  static constexpr float kHeight = 132;
  static constexpr float kMaxWidth = 124;
  static constexpr float kMinWidth = 112;
  static constexpr float kSpacing = 10;
  static constexpr float kRowGap = 12;
  static constexpr float kFont = 62;
  // The word row above the keys: its slots stay shorter than a key.
  static constexpr float kSlotHeight = 112;
  static constexpr float kSlotMaxWidth = 112;
};

// The tray under the letter keyboard and the phantom word's keys, along the bottom of the word
// panel inset on three sides, and their green check button.
struct KeyPanelLooks {
  static constexpr float kSide = 10, kBottom = 20, kRadius = 28;
  static constexpr Color kTray = Color::RGB(236, 239, 244);
  static constexpr float kInset = 10;  // the rows and the button from the tray's edges
  static constexpr Vec2 kCheck{170, 80};
  static constexpr Color kCheckColor = Color::RGB(52, 168, 83);
  static constexpr float kButtonRadius = 24, kButtonText = 40;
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

}  // namespace mw
