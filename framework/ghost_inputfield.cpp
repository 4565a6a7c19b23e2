/*
 * Edits text for a rich-text entry field and draws its caret. The raw text, tags included, sits in
 * m_Text with an anchor and a focus position; the tag mask converts these to visible character
 * indices for drawing, scrolling and the pointer. In each frame Update carries out a pending
 * activation, then hands key events to KeyPressed if this field is the selected one. Edits and
 * moves change the raw text and positions first; UpdateLabel must follow, since it clamps the
 * positions, recomputes the visible ones, scrolls the label and redraws the caret, in that order.
 */
#include "framework/ghost_inputfield.h"

#include <algorithm>
#include <cmath>

#include "framework/small_regex.h"
#include "framework/utf.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/richtext.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace mw {

GhostInputfield* GhostInputfield::selected = nullptr;
std::u16string GhostInputfield::clipboard;

namespace {

constexpr char16_t kZeroWidthSpace = 0x200B;
constexpr std::u16string_view kEmailSpecials = u"!#$%&'*+-/=?^_`{|}~";
// Hyphens, apostrophes and angle brackets are not separators, so "don't" is one word and a tag
// counts as part of the word it touches.
constexpr std::u16string_view kWordSeparators = u" .,\t\r\n";

bool IsAsciiLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Letters the game's casing knows: ASCII and Latin-1 (U+00C0..U+00FF without the two signs).
bool IsLetterChar(char16_t c) { return IsAsciiLetter(c) || (c >= 0xC0 && c <= 0xFF && c != 0xD7 && c != 0xF7); }
// Case is decided by whether conversion changes the letter, so a letter that ToUpper leaves alone
// is not lower case and Validate does not try to capitalise it.
bool IsLowerChar(char16_t c) { return IsLetterChar(c) && ToUpper(c) != c; }
bool IsUpperChar(char16_t c) { return IsLetterChar(c) && ToLower(c) != c; }

}  // namespace

// --- text helpers

std::u16string GhostInputfield::StripTags(std::u16string_view text) { return StripRichTags(text); }

bool GhostInputfield::RegexIsMatch(std::u16string_view pattern, std::u16string_view text) {
  return SmallRegexMatch(pattern, text);
}

// One flag per UTF-16 unit of m_Text, true inside a tag. With ranges covering both tags of
// "<b>Hi</b>", units 0-2 and 5-8 are true. It is rebuilt on each call, so fetch it once before a
// loop.
std::vector<bool> GhostInputfield::TagMask() const {
  std::vector<bool> mask(m_Text.size(), false);
  if (!m_RichText) return mask;
  for (auto [begin, end] : RichTagRanges(std::u16string_view(m_Text)))
    for (size_t k = begin; k < end; ++k) mask[k] = true;
  return mask;
}

bool GhostInputfield::IsTagUnit(int i) const {
  auto mask = TagMask();
  return i >= 0 && i < static_cast<int>(mask.size()) && mask[i];
}

// In "<b>Hi</b>" position 4 gives 1, because just the H lies before it outside a tag. Positions
// beyond either end are clamped.
int GhostInputfield::VisibleIndex(int stringPos) const {
  auto mask = TagMask();
  int n = std::clamp(stringPos, 0, static_cast<int>(m_Text.size()));
  int v = 0;
  for (int i = 0; i < n; ++i)
    if (!mask[i]) ++v;
  return v;
}

// Not an exact inverse of VisibleIndex, because tags have no visible index of their own: in
// "<b>Hi</b>" index 0 gives 3, and index 2 gives 9, past the closing tag. An index that matches no
// character, negative ones included, gives the end of the text.
int GhostInputfield::StringIndex(int visible) const {
  auto mask = TagMask();
  int v = 0;
  for (int i = 0; i < static_cast<int>(m_Text.size()); ++i) {
    if (mask[i]) continue;
    if (v == visible) return i;
    ++v;
  }
  return static_cast<int>(m_Text.size());
}

std::u16string GhostInputfield::DisplayText() const {
  // One asterisk per raw unit keeps the length equal to m_Text, which Window checks before it
  // applies the tag mask.
  if (m_InputType == InputType::Password) return std::u16string(m_Text.size(), m_AsteriskChar);
  return m_Text;
}

std::u16string GhostInputfield::SelectedText() const {
  if (!hasSelection()) return {};
  int a = std::min(m_StringPosition, m_StringSelectPosition), b = std::max(m_StringPosition, m_StringSelectPosition);
  // Cut from the raw text, so tags inside the selection come along.
  return m_Text.substr(a, b - a);
}

void GhostInputfield::ClampPositions() {
  int len = static_cast<int>(m_Text.size());
  // The prefix is clamped first because std::clamp needs its low bound at or below its high one.
  // With a prefix of 5 and 3 characters of text, both positions end up at 3.
  const int first = std::clamp(m_ReadOnlyPrefix, 0, len);
  m_StringPosition = std::clamp(m_StringPosition, first, len);
  m_StringSelectPosition = std::clamp(m_StringSelectPosition, first, len);
}

// --- content types

void GhostInputfield::SetContentType(ContentType type) {
  m_ContentType = type;
  // What each kind implies; Standard and Autocorrected leave the line type alone, Custom leaves everything.
  struct Implied {
    ContentType type;
    bool singleLine;
    InputType input;
    CharacterValidation validation;
  };
  static constexpr Implied kImplied[] = {
      {ContentType::Standard, false, InputType::Standard, CharacterValidation::None},
      {ContentType::Autocorrected, false, InputType::AutoCorrect, CharacterValidation::None},
      {ContentType::IntegerNumber, true, InputType::Standard, CharacterValidation::Integer},
      {ContentType::DecimalNumber, true, InputType::Standard, CharacterValidation::Decimal},
      {ContentType::Alphanumeric, true, InputType::Standard, CharacterValidation::Alphanumeric},
      {ContentType::Name, true, InputType::Standard, CharacterValidation::Name},
      {ContentType::EmailAddress, true, InputType::Standard, CharacterValidation::EmailAddress},
      {ContentType::Password, true, InputType::Password, CharacterValidation::None},
      {ContentType::Pin, true, InputType::Password, CharacterValidation::Digit},
  };
  for (const Implied& row : kImplied) {
    if (row.type != type) continue;
    // The members are written directly because SetLineType, SetInputType and
    // SetCharacterValidation can turn m_ContentType into Custom, which would undo the kind just
    // set.
    if (row.singleLine) m_LineType = LineType::SingleLine;
    m_InputType = row.input;
    m_CharacterValidation = row.validation;
    return;
  }
}

void GhostInputfield::SetLineType(LineType type) {
  m_LineType = type;
  // The number, name and address kinds are single-line by definition.
  if (m_ContentType != ContentType::Standard && m_ContentType != ContentType::Autocorrected) m_ContentType = ContentType::Custom;
}

void GhostInputfield::SetInputType(InputType type) {
  m_InputType = type;
  m_ContentType = ContentType::Custom;
}

void GhostInputfield::SetCharacterValidation(CharacterValidation validation) {
  m_CharacterValidation = validation;
  m_ContentType = ContentType::Custom;
}

// Returns the character to insert, possibly with its case changed, or 0 to refuse it. The number
// kinds also read the field's own selection, so text and pos should describe this field's current
// state, as Append passes them.
char16_t GhostInputfield::Validate(const std::u16string& text, int pos, char16_t ch) const {
  const int len = static_cast<int>(text.size());
  pos = std::clamp(pos, 0, len);
  switch (m_CharacterValidation) {
    case CharacterValidation::None:
    // Append runs inputValidator itself, so there is nothing to check here.
    case CharacterValidation::CustomValidator:
      return ch;
    case CharacterValidation::Integer:
    case CharacterValidation::Decimal: {
      // Nothing may be typed in front of a leading minus: in "-5" with the caret at 0, a 3 is
      // refused. If the selection covers the minus the character is accepted, since Insert deletes
      // the selection first.
      bool cursorBeforeDash = pos == 0 && len > 0 && text[0] == u'-';
      int selMin = std::min(m_StringPosition, m_StringSelectPosition);
      int selMax = std::max(m_StringPosition, m_StringSelectPosition);
      bool dashInSelection = len > 0 && text[0] == u'-' && selMin == 0 && selMax > 0;
      bool selectionAtStart = selMin == 0;
      if (!cursorBeforeDash || dashInSelection) {
        if (IsDigit(ch)) return ch;
        // Looking at the selection as well as pos matters after SelectAll, which puts the anchor
        // at the end: pos is then the text length, yet the minus will land at 0.
        if (ch == u'-' && (pos == 0 || selectionAtStart)) return ch;
        if (ch == u'.' && m_CharacterValidation == CharacterValidation::Decimal && text.find(u'.') == std::u16string::npos)
          return ch;
      }
      return 0;
    }
    case CharacterValidation::Digit:
      return IsDigit(ch) ? ch : 0;
    case CharacterValidation::Alphanumeric:
      return IsAsciiLetter(ch) || IsDigit(ch) ? ch : 0;
    case CharacterValidation::Name: {
      auto nearSpace = [&] {
        return (pos > 0 && (text[pos - 1] == u' ' || text[pos - 1] == u'\'')) ||
               (pos < len && (text[pos] == u' ' || text[pos] == u'\''));
      };
      if (IsLetterChar(ch)) {
        // Names get a capital at the start and after a space, and lower case inside a word: "Mc"
        // followed by D gives "Mcd". After an apostrophe the case is kept as typed, so "O'" takes
        // either B or b.
        if (IsLowerChar(ch) && (pos == 0 || text[pos - 1] == u' ')) return ToUpper(ch);
        if (IsUpperChar(ch) && pos > 0 && text[pos - 1] != u' ' && text[pos - 1] != u'\'') return ToLower(ch);
        return ch;
      }
      // One apostrophe per text, and not next to a space or another apostrophe. The space below
      // follows the same neighbour rule and cannot come first.
      if (ch == u'\'' && text.find(u'\'') == std::u16string::npos && !nearSpace()) return ch;
      if (ch == u' ' && pos != 0 && !nearSpace()) return ch;
      return 0;
    }
    case CharacterValidation::EmailAddress: {
      if (IsAsciiLetter(ch) || IsDigit(ch)) return ch;
      if (ch == u'@' && text.find(u'@') == std::u16string::npos) return ch;
      if (kEmailSpecials.find(ch) != std::u16string_view::npos) return ch;
      if (ch == u'.') {
        char16_t last = len > 0 ? text[std::clamp(pos, 0, len - 1)] : u' ';
        char16_t next = len > 0 ? text[std::clamp(pos + 1, 0, len - 1)] : u'\n';
        if (last != u'.' && next != u'.') return ch;
      }
      return 0;
    }
    case CharacterValidation::Regex:
      // The pattern sees the single typed character, not the text it would produce, so it works as
      // a character filter.
      return RegexIsMatch(m_RegexValue, std::u16string(1, ch)) ? ch : 0;
  }
  return 0;
}

// --- editing

void GhostInputfield::SetText(std::string_view utf8) { SetText(ToU16(utf8)); }

void GhostInputfield::SetText(std::u16string value) {
  // Setting the same text raises no event and leaves the caret and label alone. A new text is not
  // checked against the validation or the character limit.
  if (value == m_Text) return;
  m_Text = std::move(value);
  // The old scroll offset belongs to the old text, so the window search starts again from the
  // beginning.
  lastDrawStart_ = 0;
  int len = static_cast<int>(m_Text.size());
  // Positions that still fit are kept; if either is too large, both go to the end. This happens
  // before the event so that listeners find positions inside the new text.
  if (m_StringPosition > len || m_StringSelectPosition > len) m_StringPosition = m_StringSelectPosition = len;
  SendOnValueChanged();
  UpdateLabel();
}

void GhostInputfield::MoveTextEnd(bool shift) {
  m_StringSelectPosition = static_cast<int>(m_Text.size());
  if (!shift) m_StringPosition = m_StringSelectPosition;
  UpdateLabel();
}

void GhostInputfield::MoveTextStart(bool shift) {
  // UpdateLabel raises this 0 to the end of the read-only prefix when there is one.
  m_StringSelectPosition = 0;
  if (!shift) m_StringPosition = 0;
  UpdateLabel();
}

// In "ab, cd" position 4 steps back over the space and comma to 2, then over the word to 0. It
// walks raw units and does not skip tags.
int GhostInputfield::WordStart(int pos) const {
  // Back over separators, then over the word.
  int i = std::clamp(pos, 0, static_cast<int>(m_Text.size()));
  while (i > 0 && kWordSeparators.find(m_Text[i - 1]) != std::u16string_view::npos) --i;
  while (i > 0 && kWordSeparators.find(m_Text[i - 1]) == std::u16string_view::npos) --i;
  return i;
}

// Takes the word first and the separators after it, so it lands on the start of the next word: in
// "ab, cd" position 0 gives 4.
int GhostInputfield::WordEnd(int pos) const {
  int len = static_cast<int>(m_Text.size());
  int i = std::clamp(pos, 0, len);
  while (i < len && kWordSeparators.find(m_Text[i]) == std::u16string_view::npos) ++i;
  while (i < len && kWordSeparators.find(m_Text[i]) != std::u16string_view::npos) ++i;
  return i;
}

void GhostInputfield::MoveLeft(bool shift, bool ctrl) {
  if (hasSelection() && !shift) {
    // Without Shift a selection collapses to its left end and the caret takes no further step.
    m_StringPosition = m_StringSelectPosition = std::min(m_StringPosition, m_StringSelectPosition);
  } else {
    int v = VisibleIndex(m_StringSelectPosition);
    // Going through the visible index crosses a whole tag in one step. The test on v is needed
    // because StringIndex(-1) would return the end of the text.
    int p = ctrl ? WordStart(m_StringSelectPosition) : (v > 0 ? StringIndex(v - 1) : 0);
    m_StringSelectPosition = p;
    if (!shift) m_StringPosition = p;
  }
  UpdateLabel();
}

void GhostInputfield::MoveRight(bool shift, bool ctrl) {
  if (hasSelection() && !shift) {
    m_StringPosition = m_StringSelectPosition = std::max(m_StringPosition, m_StringSelectPosition);
  } else {
    // At the last character the next visible index does not exist, and StringIndex then returns
    // the text end, so the caret stays there.
    int p = ctrl ? WordEnd(m_StringSelectPosition) : StringIndex(VisibleIndex(m_StringSelectPosition) + 1);
    m_StringSelectPosition = p;
    if (!shift) m_StringPosition = p;
  }
  UpdateLabel();
}

// With force, input is switched on without Select or the activation steps: no other field is
// deselected, onSelect is not raised and m_OriginalText is not saved. Without it, the call has an
// effect just while input is already on.
void GhostInputfield::SetCaretVisible(bool force) {
  if (!force && !m_AllowInput) return;
  m_AllowInput = true;
  m_CaretVisible = true;
  m_BlinkStartTime = Clock::Get().unscaledTime();
  SetCaretActive();
}

void GhostInputfield::SetCaretActive() {
  if (!m_AllowInput) return;
  // With a positive rate Update blinks the caret from m_BlinkStartTime; otherwise it stays on.
  if (m_CaretBlinkRate <= 0) m_CaretVisible = true;
  RedrawCaret();
}

// Reads the raw text before the selection focus, so the result can be the closing bracket of a
// tag; 0 means there is nothing to the left.
char16_t GhostInputfield::GetLeftCharacter() const {
  int i = m_StringSelectPosition - 1;
  if (i < 0 || i >= static_cast<int>(m_Text.size())) return 0;
  return m_Text[i];
}

// onValidateInput takes precedence over the field's own validation, the CustomValidator kind
// included. Insert does not refresh the label, so callers follow up with UpdateLabel, as
// KeyPressed does.
void GhostInputfield::Append(char16_t c) {
  if (m_ReadOnly) return;
  if (onValidateInput) {
    c = onValidateInput(m_Text, m_StringPosition, c);
  } else if (m_CharacterValidation == CharacterValidation::CustomValidator) {
    if (!inputValidator) return;
    if (inputValidator(m_Text, m_StringPosition, c) == 0) return;
    // The validator received the text and anchor by reference and may have changed both, so they
    // are brought back into range and the focus joins the anchor. Insert is skipped because the
    // edit is already made.
    ClampPositions();
    m_StringSelectPosition = m_StringPosition;
    SendOnValueChanged();
    UpdateLabel();
    return;
  } else if (m_CharacterValidation != CharacterValidation::None) {
    c = Validate(m_Text, m_StringPosition, c);
  }
  if (c != 0) Insert(c);
}

// Each character passes the full validation and raises its own change event. Control characters
// other than tab, newline and carriage return are dropped.
void GhostInputfield::Append(std::u16string_view input) {
  for (char16_t c : input)
    if (c >= u' ' || c == u'\t' || c == u'\n' || c == u'\r') Append(c);
}

void GhostInputfield::DeleteSelection() {
  if (!hasSelection()) return;
  // Clamping keeps the read-only prefix out of the deletion: a selection from 0 to 8 with a prefix
  // of 5 removes units 5 to 7. No event is raised here; the callers do that.
  ClampPositions();
  int a = std::min(m_StringPosition, m_StringSelectPosition), b = std::max(m_StringPosition, m_StringSelectPosition);
  m_Text.erase(a, b - a);
  m_StringPosition = m_StringSelectPosition = a;
}

void GhostInputfield::Insert(char16_t c) {
  if (m_ReadOnly) return;
  // The selection goes before the limit is tested, so its room counts as free: a full field with a
  // limit of 5 and 2 characters selected still takes a new one. A limit of 0 or less means no
  // limit.
  DeleteSelection();
  if (m_CharacterLimit > 0) {
    size_t visible = m_RichText ? StripTags(m_Text).size() : m_Text.size();
    if (static_cast<int>(visible) >= m_CharacterLimit) return;
  }
  ClampPositions();
  m_Text.insert(m_Text.begin() + m_StringPosition, c);
  // Both positions move past the new character, which leaves no selection and puts the next one
  // after it.
  m_StringSelectPosition = ++m_StringPosition;
  SendOnValueChanged();
}

void GhostInputfield::Backspace() { Erase(true); }

void GhostInputfield::ForwardSpace() { Erase(false); }

void GhostInputfield::Erase(bool backwards) {
  if (m_ReadOnly) return;
  ClampPositions();
  if (hasSelection()) {
    DeleteSelection();
  } else if (backwards) {
    int p = m_StringPosition;
    // A closing tag ends the read-only ghost part: nothing before it is erased one by one.
    if (p <= 0 || m_Text[p - 1] == u'>') return;
    m_Text.erase(p - 1, 1);
    m_StringPosition = m_StringSelectPosition = p - 1;
  } else {
    int p = m_StringPosition;
    // With nothing to erase, the method leaves before the change event.
    if (p >= static_cast<int>(m_Text.size())) return;
    m_Text.erase(p, 1);
  }
  SendOnValueChanged();
  UpdateLabel();
}

void GhostInputfield::SelectAll() {
  // The anchor goes to the end and the focus to the start, so the caret is drawn at the left.
  // UpdateLabel then moves the focus behind any read-only prefix.
  m_StringPosition = static_cast<int>(m_Text.size());
  m_StringSelectPosition = 0;
  UpdateLabel();
}

// The order matters: positions are clamped before they are converted, ScrollToCaret needs the
// visible focus position, and RedrawCaret needs the window that ScrollToCaret chose.
void GhostInputfield::UpdateLabel() {
  ClampPositions();
  m_CaretPosition = VisibleIndex(m_StringPosition);
  m_CaretSelectPosition = VisibleIndex(m_StringSelectPosition);
  const bool empty = m_Text.empty();
  if (m_TextComponent) ScrollToCaret();
  if (m_Placeholder) m_Placeholder->SetActive(empty);
  if (!empty && m_AllowInput) {
    // Restarting the blink keeps the caret solid just after an edit or a move.
    m_CaretVisible = true;
    m_BlinkStartTime = Clock::Get().unscaledTime();
    SetCaretActive();
  }
  // Raised on each refresh while a selection exists, not just when it changes, so listeners must
  // cope with repeats.
  if (hasSelection() && m_AllowInput) onTextSelection.Invoke(m_Text, m_StringPosition, m_StringSelectPosition);
  RedrawCaret();
}

// The bounds count visible characters, with to excluded: "<b>Hello</b>" from 1 to 3 becomes
// "<b>el</b>".
std::u16string GhostInputfield::Window(const std::u16string& shown, int from, int to) const {
  // Tags stay whole (so colours and fonts still open and close); characters outside go.
  const bool tagged = shown.size() == m_Text.size();
  const std::vector<bool> mask = tagged ? TagMask() : std::vector<bool>(shown.size(), false);
  std::u16string out;
  int v = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    if (mask[i]) {
      out += shown[i];
      continue;
    }
    if (v >= from && v < to) out += shown[i];
    ++v;
  }
  return out;
}

void GhostInputfield::ScrollToCaret() {
  const std::u16string shown = DisplayText();
  const int visible = VisibleLength();
  // The whole text first, to measure where every character stands.
  drawStart_ = 0;
  drawEnd_ = visible;
  m_TextComponent->SetText(ToU8(shown + kZeroWidthSpace));  // the space keeps the caret measurable at the end
  // CharEdges sizes its result by the current window, which is why the window was widened to the
  // whole text above.
  const std::vector<float> edges = CharEdges();
  if (edges.size() < 2) return;
  // What the end marker itself takes (nothing in a real font) counts against the room.
  const float tail = std::max(0.f, m_TextComponent->preferredWidth() - (edges.back() - edges.front()));
  const float room = m_TextComponent->node()->size().x - tail;
  // When the whole text fits, the label keeps the full text set above and the window stays at its
  // full width.
  if (room <= 0 || edges.back() - edges.front() <= room) return;
  // Keep the last window while the caret is inside it; else move it just enough.
  const int caret = std::clamp(m_CaretSelectPosition, 0, visible);
  int from = std::clamp(lastDrawStart_, 0, visible);
  auto fits = [&](int a, int b) { return edges[static_cast<size_t>(b)] - edges[static_cast<size_t>(a)] <= room; };
  // With characters 10 wide, room for 50, 12 characters and the caret at 8, a start of 0 advances
  // to 3 and the window becomes 3 to 8. If the caret then moves to 1, the start drops to 1 and the
  // window grows to 6.
  if (caret < from) from = caret;
  while (from < caret && !fits(from, caret)) ++from;
  int to = caret;
  while (to < visible && fits(from, to + 1)) ++to;
  // Room left after the end: show more of the start.
  while (from > 0 && fits(from - 1, to)) --from;
  drawStart_ = lastDrawStart_ = from;
  drawEnd_ = to;
  // The marker is added just when the window reaches the end of the text.
  m_TextComponent->SetText(ToU8(Window(shown, from, to) + (to == visible ? std::u16string(1, kZeroWidthSpace) : u"")));
}

// --- activation

void GhostInputfield::ActivateInputField() {
  if (!m_TextComponent || !node() || !node()->activeInHierarchy() || !interactable) return;
  // Activation waits for the next Update, so input is not yet on when this returns.
  shouldActivateNextUpdate_ = true;
}

void GhostInputfield::Select() {
  if (selected == this) return;
  GhostInputfield* previous = selected;
  // The new owner is recorded before the listeners run, so they already see it. The previous field
  // raises onDeselect, then ends its edit, and after that this one raises onSelect.
  selected = this;
  if (previous) {
    previous->onDeselect.Invoke(previous->m_Text);
    previous->DeactivateInputField();
  }
  onSelect.Invoke(m_Text);
}

void GhostInputfield::ActivateInputFieldInternal() {
  Select();
  if (m_OnFocusSelectAll) {
    m_StringPosition = static_cast<int>(m_Text.size());
    m_StringSelectPosition = 0;
  }
  // Input must be on before SetCaretVisible(false), which would otherwise return at once. The
  // saved text is what Escape restores, and the cancel flag is cleared so that an earlier Escape
  // does not affect this edit.
  m_AllowInput = true;
  m_OriginalText = m_Text;
  m_WasCanceled = false;
  SetCaretVisible(false);
  UpdateLabel();
}

void GhostInputfield::DeactivateInputField() {
  if (!m_AllowInput) return;
  // Cleared first, so a listener that calls this method again returns at once, and the refreshes
  // below neither show the caret nor raise onTextSelection. The field stays in selected, but
  // Update ignores keys without this flag.
  m_AllowInput = false;
  m_CaretVisible = false;
  shouldActivateNextUpdate_ = false;
  if (m_Placeholder) m_Placeholder->SetActive(m_Text.empty());
  if (interactable) {
    // The text is restored before onEndEdit so that its listeners receive the final text. A field
    // that is not interactable skips the restore, the position reset and both events.
    if (m_WasCanceled && m_RestoreOriginalTextOnEscape) SetText(m_OriginalText);
    if (m_ResetOnDeActivation) m_StringPosition = m_StringSelectPosition = 0;
    onEndEdit.Invoke(m_Text);
    onEndTextSelection.Invoke(m_Text, m_StringPosition, m_StringSelectPosition);
  }
  UpdateLabel();
}

// --- keys

GhostInputfield::EditState GhostInputfield::KeyPressed(const KeyEvent& e) {
  if (!e.down) {
    // Shift is remembered between events for OnPointerDown, which uses it to extend the selection.
    if (e.key == Key::Shift) shiftHeld_ = false;
    return EditState::Continue;
  }
  const bool shift = e.shift, ctrl = e.ctrl;
  switch (e.key) {
    case Key::Shift:
      shiftHeld_ = true;
      return EditState::Continue;
    case Key::Control:
      return EditState::Continue;
    case Key::Backspace:
      Backspace();
      return EditState::Continue;
    case Key::Delete:
      ForwardSpace();
      return EditState::Continue;
    case Key::Home:
      MoveTextStart(shift);
      return EditState::Continue;
    case Key::End:
      MoveTextEnd(shift);
      return EditState::Continue;
    case Key::Left:
      MoveLeft(shift, ctrl);
      return EditState::Continue;
    case Key::Right:
      MoveRight(shift, ctrl);
      return EditState::Continue;
    case Key::Up:
      // One line: up goes to the start, down to the end.
      MoveTextStart(shift);
      return EditState::Continue;
    case Key::Down:
      MoveTextEnd(shift);
      return EditState::Continue;
    case Key::Return:
      if (!m_EndEditOnReturn) return EditState::Continue;
      // MultiLineSubmit finishes here just like a single line; MultiLineNewline alone inserts a
      // line break.
      if (m_LineType != LineType::MultiLineNewline) return EditState::Finish;
      Append(u'\n');
      UpdateLabel();
      return EditState::Continue;
    case Key::Escape:
      // This flag makes Update skip onSubmit and lets DeactivateInputField put the original text
      // back.
      m_WasCanceled = true;
      return EditState::Finish;
    default:
      break;
  }
  char32_t c32 = e.ch;
  if (e.key == Key::Space && c32 == 0) c32 = U' ';
  if (e.key == Key::Tab && c32 == 0) c32 = U'\t';
  // A character typed with Ctrl is never inserted; combinations other than the four below do
  // nothing.
  if (ctrl && c32 != 0) {
    char16_t k = ToUpper(static_cast<char16_t>(c32));
    if (k == u'A') {
      SelectAll();
      return EditState::Continue;
    }
    if (k == u'C') {
      if (m_InputType != InputType::Password) clipboard = SelectedText();
      return EditState::Continue;
    }
    if (k == u'V') {
      Append(clipboard);
      UpdateLabel();
      return EditState::Continue;
    }
    if (k == u'X') {
      // A password is not copied, but the selected part is still removed.
      if (m_InputType != InputType::Password) clipboard = SelectedText();
      if (hasSelection()) {
        DeleteSelection();
        SendOnValueChanged();
      }
      UpdateLabel();
      return EditState::Continue;
    }
    return EditState::Continue;
  }
  // A code point above 0xFFFF needs two UTF-16 units, while Append takes one, so it is ignored.
  if (c32 == 0 || c32 > 0xFFFF) return EditState::Continue;
  char16_t c = static_cast<char16_t>(c32);
  if (c == 127) return EditState::Continue;
  // Characters the label's font cannot draw are dropped. Tab and newline skip the test because
  // they need no glyph, and the line type decides about them below.
  if (c != u'\t' && c != u'\n') {
    Engine* eng = Engine::Get();
    if (eng && eng->text && m_TextComponent) {
      const std::string& font = m_TextComponent->font.empty() ? eng->text->DefaultFont() : m_TextComponent->font;
      if (!eng->text->HasCharacter(font, c)) return EditState::Continue;
    }
  }
  if (!multiLine() && (c == u'\t' || c == u'\r' || c == u'\n')) return EditState::Continue;
  Append(c);
  UpdateLabel();
  return EditState::Continue;
}

void GhostInputfield::Update() {
  // Activation comes before the key loop, so a field activated now already receives this frame's
  // keys.
  if (shouldActivateNextUpdate_) {
    shouldActivateNextUpdate_ = false;
    if (!m_AllowInput) ActivateInputFieldInternal();
  }
  if (selected == this && m_AllowInput) {
    for (const KeyEvent& e : Input::Get().keyEvents()) {
      if (KeyPressed(e) == EditState::Finish) {
        // onSubmit comes before the onEndEdit raised by deactivation. The break leaves this
        // frame's remaining keys unused, so they cannot change a finished edit.
        if (!m_WasCanceled) onSubmit.Invoke(m_Text);
        DeactivateInputField();
        break;
      }
    }
  }
  if (m_AllowInput && m_CaretBlinkRate > 0) {
    // The rate is in blinks per second: 0.85 gives a period of about 1.18 s, with the caret on for
    // the first 0.59 s. Redrawing just on a change avoids measuring the text in each frame.
    double period = 1.0 / m_CaretBlinkRate;
    double t = std::fmod(Clock::Get().unscaledTime() - m_BlinkStartTime, period);
    bool visible = t < period / 2;
    if (visible != m_CaretVisible) {
      m_CaretVisible = visible;
      RedrawCaret();
    }
  }
}

void GhostInputfield::OnDisable() { DeactivateInputField(); }

void GhostInputfield::OnDestroy() {
  // The static pointer would otherwise outlive the field, and the next Select would call into a
  // destroyed object.
  if (selected == this) selected = nullptr;
}

// --- pointer

std::vector<float> GhostInputfield::CharEdges() {
  std::vector<float> edges;
  if (!m_TextComponent) return edges;
  const TextLayout* layout = m_TextComponent->Layout();
  const TextMetrics metrics = TextMetrics::Current();
  const int visible = drawEnd_ - drawStart_;
  if (layout) {
    // The left edge of every code point, run by run, then the right end of the last run.
    float end = 0;
    for (const TextRun& run : layout->runs) {
      // Sprites get no edge because they do not stand for a character of m_Text.
      if (!run.sprite.empty()) continue;
      for (size_t b = 0; b < run.text.size(); ++b)
        if ((static_cast<unsigned char>(run.text[b]) & 0xC0) != 0x80)
          edges.push_back(run.x + metrics.Measure(std::string_view(run.text).substr(0, b), run.font, run.bold, run.size));
      end = run.x + run.width;
    }
    // The zero-width space adds an edge of its own, which the resize cuts off: "ab" plus the
    // marker yields four edges, and the three kept are the starts of a and b and the end of b.
    edges.push_back(end);
  }
  // One edge per visible character plus the end; fill in when the layout has fewer.
  edges.resize(static_cast<size_t>(visible) + 1, edges.empty() ? 0.0f : edges.back());
  return edges;
}

// Picks the gap nearest to the pointer. With edges 0, 10 and 20, x = 14 passes the first midpoint,
// 5, but not the second, 15, and gives 1. The window start is added because the edges cover just
// the drawn characters.
int GhostInputfield::VisibleAtPointer(Vec2 canvasPoint) {
  if (!m_TextComponent || !Engine::Get()) return VisibleLength();
  Vec2 local = Engine::Get()->NodeToCanvas(m_TextComponent->node()).Inverse().Apply(canvasPoint);
  auto edges = CharEdges();
  int v = 0;
  for (size_t i = 0; i + 1 < edges.size(); ++i)
    if (local.x > (edges[i] + edges[i + 1]) / 2) v = static_cast<int>(i) + 1;
  return v + drawStart_;
}

void GhostInputfield::OnPointerDown(const PointerEvent& e) {
  if (!interactable) return;
  Select();
  // Activation runs in the next Update, and with m_OnFocusSelectAll it selects everything,
  // replacing the position this click sets.
  if (!m_AllowInput) ActivateInputField();
  int pos = StringIndex(VisibleAtPointer(e.position));
  double now = Clock::Get().unscaledTime();
  // The initial -1 marks that no click has happened yet. Each click restarts the interval, so a
  // quick third click counts as a double click too.
  bool doubleClick = lastClickTime_ >= 0 && now - lastClickTime_ < m_DoubleClickDelay;
  lastClickTime_ = now;
  if (doubleClick) {
    // The word grows both ways from the click and stops at separators and tags, so a coloured part
    // is selected without its markup.
    int a = pos, b = pos;
    while (a > 0 && kWordSeparators.find(m_Text[a - 1]) == std::u16string_view::npos && !IsTagUnit(a - 1)) --a;
    while (b < static_cast<int>(m_Text.size()) && kWordSeparators.find(m_Text[b]) == std::u16string_view::npos &&
           !IsTagUnit(b))
      ++b;
    if (a == b && b < static_cast<int>(m_Text.size())) b = StringIndex(VisibleIndex(b) + 1);  // the character itself
    m_StringPosition = a;
    m_StringSelectPosition = b;
  } else {
    // Moves the focus to the click; with Shift held the anchor stays, which extends the selection.
    m_StringSelectPosition = pos;
    if (!shiftHeld_) m_StringPosition = pos;
  }
  UpdateLabel();
}

void GhostInputfield::OnBeginDrag(const PointerEvent& e) { OnDrag(e); }

void GhostInputfield::OnDrag(const PointerEvent& e) {
  if (!interactable || !m_AllowInput) return;
  // The anchor stays where the press put it, so dragging moves just the focus.
  m_StringSelectPosition = StringIndex(VisibleAtPointer(e.position));
  UpdateLabel();
}

void GhostInputfield::OnEndDrag(const PointerEvent&) {
  if (m_AllowInput) onEndTextSelection.Invoke(m_Text, m_StringPosition, m_StringSelectPosition);
}

// --- caret and selection geometry

void GhostInputfield::RedrawCaret() {
  if (!m_TextComponent || !m_TextComponent->node()) return;
  Node* host = m_TextComponent->node();
  // The two nodes are made on first use as children of the label's node, so they share the space
  // in which CharEdges measures.
  if (!caretNode_) {
    selectionNode_ = host->CreateChild("Selection");
    selectionNode_->AddComponent<Image>(m_SelectionColor);
    caretNode_ = host->CreateChild("Caret");
    caretNode_->AddComponent<Image>(Color(0, 0, 0, 1));
  }
  const bool show = m_AllowInput;
  if (!show) {
    caretNode_->SetActive(false);
    selectionNode_->SetActive(false);
    return;
  }
  auto edges = CharEdges();
  // Positions in the shown window; a selection end outside it sits at the window's edge.
  auto edgeAt = [&](int v) {
    return edges.empty() ? 0.0f : edges[static_cast<size_t>(std::clamp(v - drawStart_, 0, static_cast<int>(edges.size()) - 1))];
  };
  Rect r = host->localRect();
  float height = m_TextComponent->fontSize * 1.1f;
  float cy = r.y + r.h / 2;
  if (hasSelection()) {
    float x0 = edgeAt(std::min(m_CaretPosition, m_CaretSelectPosition));
    float x1 = edgeAt(std::max(m_CaretPosition, m_CaretSelectPosition));
    selectionNode_->SetActive(true);
    selectionNode_->anchorMin = selectionNode_->anchorMax = {0.5f, 0.5f};
    selectionNode_->pivot = {0, 0.5f};
    // The anchors sit at the host's centre, so the position is an offset from there: for a
    // rectangle from 0 to 800 an edge at 100 gives -300. The left pivot makes the width extend to
    // the right from that edge.
    selectionNode_->anchoredPosition = {x0 - (r.x + r.w / 2), cy - (r.y + r.h / 2)};
    selectionNode_->sizeDelta = {x1 - x0, height};
    if (auto* img = selectionNode_->GetComponent<Image>()) img->color = m_SelectionColor;
  } else {
    selectionNode_->SetActive(false);
  }
  // The caret node follows the blink state even while a selection is shown, and stands at the
  // focus end.
  caretNode_->SetActive(m_CaretVisible);
  caretNode_->anchorMin = caretNode_->anchorMax = {0.5f, 0.5f};
  caretNode_->pivot = {0.5f, 0.5f};
  caretNode_->anchoredPosition = {edgeAt(m_CaretSelectPosition) - (r.x + r.w / 2), cy - (r.y + r.h / 2)};
  caretNode_->sizeDelta = {static_cast<float>(std::max(1, m_CaretWidth)), height};
  if (auto* img = caretNode_->GetComponent<Image>()) img->color = m_CustomCaretColor ? m_CaretColor : m_TextComponent->color;
}

// Builds the node tree and links its parts to the component, so the field is ready to use on
// return. Wrapping is off on the label because ScrollToCaret and CharEdges treat the text as one
// line.
GhostInputfield* GhostInputfield::Create(Node* parent, const std::string& name) {
  Node* root = parent->CreateChild(name);
  root->sizeDelta = {900, 130};
  root->AddComponent<Image>(Color(1, 1, 1, 1), 24);
  Node* viewport = root->CreateChild("Text Area");
  viewport->Stretch(16);
  Node* placeholder = viewport->CreateChild("Placeholder");
  placeholder->Stretch();
  auto* ph = placeholder->AddComponent<Label>("", 60, Color(0.6f, 0.6f, 0.6f, 1));
  ph->wrap = false;
  Node* textNode = viewport->CreateChild("Text");
  textNode->Stretch();
  auto* label = textNode->AddComponent<Label>("", 60, Color(0.16f, 0.16f, 0.2f, 1));
  label->wrap = false;
  auto* field = root->AddComponent<GhostInputfield>();
  field->m_TextViewport = viewport;
  field->m_TextComponent = label;
  field->m_Placeholder = placeholder;
  return field;
}

}  // namespace mw
