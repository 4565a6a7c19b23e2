#pragma once
// The one-line rich-text entry in which phantom answers are typed. It behaves like a
// standard single-line input field (caret, selection, validation, clipboard keys, events)
// but never calls up a system keyboard: characters come from Append (the game's own
// letter keys) or from hardware key events. Its text may start with a read-only, tagged
// "ghost" part (the revealed letters) that backspace cannot enter, its character limit
// counts visible characters only, and the caret can be forced on without focus.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/color.h"
#include "platform/input.h"
#include "platform/node.h"

namespace mw {

class Label;
class Image;

// A plain listener list for the field's events.
template <class... A>
class FieldEvent {
 public:
  void AddListener(std::function<void(A...)> f) { listeners_.push_back(std::move(f)); }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }
  void Invoke(A... args) {
    auto copy = listeners_;  // a listener may add or remove listeners
    for (auto& f : copy)
      if (f) f(args...);
  }

 private:
  std::vector<std::function<void(A...)>> listeners_;
};

class GhostInputfield : public Component {
 public:
  enum class ContentType {
    Standard, Autocorrected, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin, Custom
  };
  enum class InputType { Standard, AutoCorrect, Password };
  enum class LineType { SingleLine, MultiLineSubmit, MultiLineNewline };
  enum class CharacterValidation { None, Digit, Integer, Decimal, Alphanumeric, Name, Regex, EmailAddress, CustomValidator };
  enum class EditState { Continue, Finish };

  // --- settings, with the defaults a new field gets
  Node* m_TextViewport = nullptr;
  Label* m_TextComponent = nullptr;
  Node* m_Placeholder = nullptr;
  Node* m_VerticalScrollbar = nullptr;  // not used by the game
  float m_ScrollSensitivity = 1;
  ContentType m_ContentType = ContentType::Standard;
  InputType m_InputType = InputType::Standard;
  char16_t m_AsteriskChar = u'*';
  LineType m_LineType = LineType::SingleLine;
  CharacterValidation m_CharacterValidation = CharacterValidation::None;
  std::u16string m_RegexValue;
  float m_GlobalPointSize = 14;
  int m_CharacterLimit = 0;
  bool m_CustomCaretColor = false;
  Color m_CaretColor{0.19607843f, 0.19607843f, 0.19607843f, 1};
  Color m_SelectionColor{0.65882355f, 0.80784315f, 1, 0.7529412f};
  float m_CaretBlinkRate = 0.85f;
  int m_CaretWidth = 1;
  bool m_ReadOnly = false;
  bool m_RichText = true;
  float m_DoubleClickDelay = 0.5f;
  bool m_OnFocusSelectAll = true;
  bool m_ResetOnDeActivation = true;
  bool m_RestoreOriginalTextOnEscape = true;
  // Return submits and ends editing; off, Return leaves the field as it is (its owner checks).
  bool m_EndEditOnReturn = true;
  // Text positions below this are read-only: the caret and the selection stay at or after it.
  int m_ReadOnlyPrefix = 0;
  bool interactable = true;
  // The CustomValidator kind: may change text and position itself; 0 means nothing happened.
  std::function<char16_t(std::u16string& text, int& pos, char16_t ch)> inputValidator;

  // --- state
  std::u16string m_Text;
  int m_StringPosition = 0;        // the selection anchor, where typed characters go
  int m_StringSelectPosition = 0;  // the selection focus, the end Shift moves
  int m_CaretPosition = 0;         // the same two in displayed characters
  int m_CaretSelectPosition = 0;
  bool m_AllowInput = false;
  bool m_CaretVisible = false;
  double m_BlinkStartTime = 0;
  std::u16string m_OriginalText;
  bool m_WasCanceled = false;

  // --- events
  FieldEvent<const std::u16string&> onEndEdit, onSubmit, onSelect, onDeselect, onValueChanged;
  FieldEvent<const std::u16string&, int, int> onTextSelection, onEndTextSelection;
  // (text, index, character) -> the character to insert, 0 to refuse.
  std::function<char16_t(const std::u16string&, int, char16_t)> onValidateInput;

  // The element that takes hardware keys (the last field activated or pressed).
  static GhostInputfield* selected;
  // Shared by every field of the process: the game has no system clipboard of its own.
  static std::u16string clipboard;

  // --- operations
  void ActivateInputField();
  void DeactivateInputField();
  bool isFocused() const { return m_AllowInput; }

  const std::u16string& text() const { return m_Text; }
  void SetText(std::u16string value);
  void SetText(std::string_view utf8);

  void MoveTextEnd(bool shift);
  void MoveTextStart(bool shift);
  void MoveLeft(bool shift, bool ctrl);
  void MoveRight(bool shift, bool ctrl);
  void SetCaretVisible(bool force);
  void SetCaretActive();
  char16_t GetLeftCharacter() const;
  void Append(char16_t c);
  void Append(std::u16string_view input);
  void Insert(char16_t c);
  void Backspace();
  void ForwardSpace();  // the Delete key
  void SelectAll();
  void UpdateLabel();
  bool hasSelection() const { return m_StringPosition != m_StringSelectPosition; }
  std::u16string SelectedText() const;

  // One hardware key; Finish when editing ended (Return or Escape).
  EditState KeyPressed(const KeyEvent& e);

  void SetContentType(ContentType type);
  void SetLineType(LineType type);
  void SetInputType(InputType type);
  void SetCharacterValidation(CharacterValidation validation);
  bool multiLine() const { return m_LineType != LineType::SingleLine; }

  // The text the label shows (before the trailing zero-width space).
  std::u16string DisplayText() const;
  // The first visible character the label shows: a text wider than the field scrolls so the
  // caret stays in view, and only what fits is drawn.
  int drawStart() const { return drawStart_; }
  int drawEnd() const { return drawEnd_; }
  // Visible characters (tags removed when rich text is on) before a text position.
  int VisibleIndex(int stringPos) const;
  // The text position of a displayed caret position: after any tags in front of the character.
  int StringIndex(int visible) const;
  int VisibleLength() const { return VisibleIndex(static_cast<int>(m_Text.size())); }

  // Every match of "<.*?>" removed.
  static std::u16string StripTags(std::u16string_view text);
  // Whether pattern matches anywhere in text: literals, ".", classes, \d \w \s, * + ?, ^ $ and |.
  static bool RegexIsMatch(std::u16string_view pattern, std::u16string_view text);
  // The standard validation kinds; 0 refuses the character.
  char16_t Validate(const std::u16string& text, int pos, char16_t ch) const;

  // Builds a field under parent: viewport, label, placeholder; returns the component.
  static GhostInputfield* Create(Node* parent, const std::string& name = "InputField");

  // Pointer and lifecycle.
  bool BlocksPointer() const override { return true; }
  bool HandlesPointer() const override { return true; }
  bool HandlesDrag() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The selection, or the one character before (backwards) or after the caret.
  void Erase(bool backwards);
  void ActivateInputFieldInternal();
  void Select();
  void DeleteSelection();
  void SendOnValueChanged() { onValueChanged.Invoke(m_Text); }
  void ClampPositions();
  void RedrawCaret();
  bool IsTagUnit(int i) const;
  std::vector<bool> TagMask() const;
  std::vector<float> CharEdges();  // n + 1 x positions in the label's space
  int VisibleAtPointer(Vec2 canvasPoint);
  int WordStart(int pos) const;
  int WordEnd(int pos) const;
  bool shouldActivateNextUpdate_ = false;
  bool shiftHeld_ = false;
  double lastClickTime_ = -1;
  Node* caretNode_ = nullptr;
  Node* selectionNode_ = nullptr;
  // The window of visible characters on the label, [drawStart_, drawEnd_).
  int drawStart_ = 0, drawEnd_ = 0, lastDrawStart_ = 0;
  std::u16string Window(const std::u16string& shown, int from, int to) const;
  void ScrollToCaret();
};

}  // namespace mw
