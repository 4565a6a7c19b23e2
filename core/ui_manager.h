#pragma once
// The screen layer of a level: the level name, the progress bar with its percentage, the
// lives, gems and keys counters, and the word panel that slides up when a word is selected
// (the hint panel above the letter keyboard or the phantom-word entry, with the booster
// row). Selecting a word moves the camera to it, tints the panels by the word's type and
// builds its entry.
#include <functional>
#include <string>

#include "core/word.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "framework/uanim.h"
#include "platform/node.h"

namespace mw {

class GhostWord;
class Image;
class Label;
class UAnimObject;

// One look of a panel frame: its picture (empty: the plain rounded frame) and colour.
using PanelLook = LetterLook;

class UIManager : public Component {
 public:
  // --- scene settings
  Node* keysTransform = nullptr;
  Node* gemsTransform = nullptr;
  NodeFactory hearthbreakAnim;  // one copy per lost life, removed after a second
  Node* shade = nullptr;        // not used here
  Image* progressFill = nullptr;
  Image* hintPanelImg = nullptr;
  Image* keyboardImg = nullptr;
  WordKeyboard* keyboard = nullptr;
  GhostWord* ghostWord = nullptr;
  Label* lvlName = nullptr;
  Label* hintText = nullptr;
  Label* progressPercent = nullptr;
  Label* livesCount = nullptr;
  Label* keysCount = nullptr;
  Label* gemsCount = nullptr;
  Node* livesTR = nullptr;
  Node* livesPulse = nullptr;  // what pulses when the lives change (the counter itself when unset)
  Node* hintPanel = nullptr;
  Node* topGUI = nullptr;
  // Where the open word panel's top edge stands (its booster row included), canvas units from
  // the bottom; 0 where the panel stands beside the board (landscape).
  float openPanelTop = 0;
  Node* keyboardPanel = nullptr;
  Node* checkBtn = nullptr;
  Node* ghostPanel = nullptr;
  PanelLook whiteHP, yellowHP, greenHP, blackHP, blueHP;
  UAnimObject* wordPanel = nullptr;     // "open" and "closed"
  UAnimObject* boosterPanel = nullptr;  // "enabled" and "disabled"
  // Animation tuning kept with the panel; not read by this code.
  float panelOpenSpeed = 0, keyboardOpenSpeed = 0, panelMove = 0, panelSize = 0, textChange = 0,
        textChangeDuration = 0;
  float wordSpectateOffset = 0.25f;
  float wordSpectateZoomSize = 350;  // not read by this code

  // --- state
  bool keyboardOpen = false;
  UAnimHandle keyboardTransition;

  static inline UIManager* ui = nullptr;

  void SelectWord(WordObject* wordObj);
  void UnselectActiveWord(bool forceUnselect);
  void ControlKeyboard(bool show, std::function<void()> callback, float duration);
  void SetupWord(const WordData& wd, bool rebuild);
  void SetHintText(const WordData& data);
  void UpdateProgress();
  void SetupMenu();
  void StartHearthBreakAnimation();

  // The hint panel's text for a word (association sentence, clue line, note).
  static std::string HintText(const WordData& data);
  // The clue without one final full stop.
  static std::u16string ClueOf(const std::u16string& hint);
  // The percentage label's text: one decimal, no spaces (0.455 reads 45.5%).
  static std::string ProgressText(float progress);
  // Frames of the hint panel and of the keyboard panel for a word.
  void PanelLooks(const WordData& data, PanelLook& hint, PanelLook& keyboardLook) const;
  // Whether the panel is open with no transition running (a word can be typed).
  bool panelReady() const { return keyboardOpen && !keyboardTransition.IsRunning(); }

  // The part of the canvas the board shows in with the word panel closed: below the top bar,
  // inside the safe area, with a margin (canvas units, origin lower left).
  Rect FreeBoardArea() const;
  // After the screen changed shape: the selected word back in view, or the board framed.
  void Reframe();
  // Return on the letter keyboard: the apply check when it is open; on a key word with some
  // letters placed, the row shakes and a short note says that key words need every letter.
  void ReturnOnKeyboard();
  static constexpr const char* kKeyWordNote = "Key words need every letter";
  // A short note over the word panel that fades after a moment.
  void ShowPanelNote(const std::string& text);
  // Settings keys of the one-time tips of the first clueless and phantom word.
  static constexpr const char* kCluelessTipSeen = "tip_clueless_word";
  static constexpr const char* kPhantomTipSeen = "tip_phantom_word";
  void ShowWordTipOnce(WordObject* wordObj);
  static constexpr float kBoardMargin = 24;

  // Sizes the word panel again for the entry that is shown (after a relayout).
  void RefreshPanelHeight();

  // Called when the word panel changed height, so the scene can move what depends on it.
  std::function<void(float height)> onPanelResized;
  // Called when the hint panel changed height.
  std::function<void()> onHintResized;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void ApplyLooks(const PanelLook& hint, const PanelLook& keyboardLook);
  void Spectate(WordObject* wordObj);
  void SetPanelHeight(float height);
  Node* note_ = nullptr;
  UAnimHandle noteFade_;
};

}  // namespace mw
