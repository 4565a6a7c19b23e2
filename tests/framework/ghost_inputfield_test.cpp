/*
 * Drives one input field through direct calls, queued key events and pointer presses, and checks
 * its text, caret, selection and events. The shared fixture gives each test a new engine and
 * field; Type edits the field at once, while Key and Activate run an engine frame because input
 * and activation are handled there. Several cases start with ghost letters wrapped in rich-text
 * tags, where string positions count the tag characters and caret positions count visible letters
 * only. Parameterised fixtures on the same base run the tables for character limits and validation
 * kinds.
 */
#include "framework/ghost_inputfield.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/process_state.h"
#include "framework/utf.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "support/printers.h"

namespace mw {
namespace {

// A power of two, so frame times add up without rounding: 16 frames are exactly 0.25 s, which the
// blink test relies on at its half-second edge.
constexpr double kDt = 1.0 / 64;

// The revealed-letters part the word entry writes in front of the typed letters.
std::u16string Ghost(std::u16string_view letters) {
  return u"<font=\"Curse Casual SDF\" material=\"CC H3\"><#E9AA21>" + std::u16string(letters) + u"</font></color>";
}

class GhostInputfieldTest : public ::testing::Test {
 protected:
  // Clock and process state are reset before the field is created, so nothing from an earlier test
  // leaks into it. The closing frame lets the new field run once before a test touches it.
  void SetUp() override {
    Clock::Get().Reset();
    engine.SetScreenSize(1080, 1920);
    ResetProcessState();
    field = GhostInputfield::Create(engine.sceneRoot());
    Frames(1);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kDt);
  }
  // Goes straight to Append, past the key queue, so it works without focus. The label is refreshed
  // once after the last character; checks on the caret or the drawn text depend on that call.
  void Type(std::u16string_view s) {
    for (char16_t c : s) field->Append(c);
    field->UpdateLabel();
  }
  // Activation happens on the next frame.
  void Activate() {
    field->ActivateInputField();
    Frames(1);
  }
  // Queues one key-down event and runs the frame that delivers it. Named keys such as Left or
  // Space leave ch at 0; letters must pass the character.
  void Key(Key k, char32_t ch = 0, bool shift = false, bool ctrl = false) {
    InputEvent e(InputEvent::KeyDown);
    e.key.key = k;
    e.key.ch = ch;
    e.key.shift = shift;
    e.key.ctrl = ctrl;
    engine.QueueInput(e);
    Frames(1);
  }
  // Looks the node up by name on each call, so the result is null if the text node has no caret.
  Node* Caret() { return field->m_TextComponent->node()->Find("Caret"); }

  Engine engine;
  GhostInputfield* field = nullptr;
};

// The first two calls remove E and D. The third finds the closing tag before the caret and is
// refused, so the revealed letters cannot be deleted one by one.
TEST_F(GhostInputfieldTest, BackspaceStopsAtTheGhostPart) {
  field->SetText(Ghost(u"ABC") + u"DE");
  field->MoveTextEnd(false);
  field->Backspace();
  EXPECT_EQ(field->text(), Ghost(u"ABC") + u"D");
  field->Backspace();
  EXPECT_EQ(field->text(), Ghost(u"ABC"));
  field->Backspace();
  EXPECT_EQ(field->text(), Ghost(u"ABC"));
  EXPECT_EQ(GhostInputfield::StripTags(field->text()), u"ABC");
}

TEST_F(GhostInputfieldTest, BackspaceAtTheStartDoesNothing) {
  field->SetText(u"AB");
  field->MoveTextStart(false);
  field->Backspace();
  EXPECT_EQ(field->text(), u"AB");
}

// Inherits the field fixture and adds the parameter, so the same body runs for plain, ghost and
// nested-tag text.
class CharacterLimitTest : public GhostInputfieldTest, public ::testing::WithParamInterface<std::u16string> {};

TEST_P(CharacterLimitTest, CountsVisibleCharactersOnlyHoweverLongTheTags) {
  // ABC uses three of the five places in every case, so D and E fit and F is dropped.
  field->m_CharacterLimit = 5;
  field->SetText(GetParam());
  field->MoveTextEnd(false);
  Type(u"DEF");
  EXPECT_EQ(GhostInputfield::StripTags(field->text()), u"ABCDE");
}

INSTANTIATE_TEST_SUITE_P(Tags, CharacterLimitTest,
                         ::testing::Values(std::u16string(u"ABC"), Ghost(u"ABC"),
                                           u"<color=#123456><size=80%><nobr>ABC</nobr></size></color>"));

// With rich text off, <b> is three ordinary characters, which leaves room for X and Y but not Z.
TEST_F(GhostInputfieldTest, RichTextOffCountsTheTagsToo) {
  field->m_RichText = false;
  field->m_CharacterLimit = 5;
  field->SetText(u"<b>");
  field->MoveTextEnd(false);
  Type(u"XYZ");
  EXPECT_EQ(field->text(), u"<b>XY");
}

TEST_F(GhostInputfieldTest, SelectAllThenTypingReplacesEverythingGhostIncluded) {
  field->SetText(Ghost(u"BIG A") + u"x");
  // A selection overrides the ghost protection: the whole string, tags included, is replaced by
  // the first typed character.
  field->SelectAll();
  EXPECT_EQ(field->GetLeftCharacter(), 0);  // the focus is at the start
  Type(u"B");
  EXPECT_EQ(field->text(), u"B");
}

TEST_F(GhostInputfieldTest, LeftCharacterIsZeroOnAnEmptyFieldAndTheSpaceAfterOne) {
  EXPECT_EQ(field->GetLeftCharacter(), 0);
  Type(u"A ");
  EXPECT_EQ(field->GetLeftCharacter(), u' ');
  // After the ghost part the character before the caret is the tag's end.
  field->SetText(Ghost(u"AB"));
  field->MoveTextEnd(false);
  EXPECT_EQ(field->GetLeftCharacter(), u'>');
}

TEST_F(GhostInputfieldTest, AppendWorksUnfocusedAndTheCaretWaitsForAForce) {
  ASSERT_FALSE(field->isFocused());
  Type(u"HI");
  EXPECT_EQ(field->text(), u"HI");
  EXPECT_FALSE(field->m_CaretVisible);
  ASSERT_NE(Caret(), nullptr);
  EXPECT_FALSE(Caret()->activeSelf());
  field->SetCaretVisible(false);  // not forced, not accepting input: nothing
  EXPECT_FALSE(field->m_AllowInput);
  // Forcing also turns on m_AllowInput, so a field that was never activated starts to accept
  // input.
  field->SetCaretVisible(true);
  EXPECT_TRUE(field->m_AllowInput);
  EXPECT_TRUE(field->m_CaretVisible);
  EXPECT_TRUE(Caret()->activeSelf());
}

TEST_F(GhostInputfieldTest, ActivationWaitsForTheNextFrameAndSelectsAllByDefault) {
  field->SetText(u"WORD");
  field->ActivateInputField();
  EXPECT_FALSE(field->isFocused());
  Frames(1);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(GhostInputfield::selected, field);
  // The selection is anchored at the end and its moving end is at 0, which is why the left
  // character is 0 after a select-all.
  EXPECT_EQ(field->m_StringPosition, 4);
  EXPECT_EQ(field->m_StringSelectPosition, 0);
  EXPECT_TRUE(Caret()->activeSelf());
}

TEST_F(GhostInputfieldTest, DeactivationResetsTheCaretAndEndsTheEdit) {
  std::vector<std::u16string> ended;
  field->onEndEdit.AddListener([&](const std::u16string& t) { ended.push_back(t); });
  field->m_OnFocusSelectAll = false;
  field->SetText(u"ABC");
  Activate();
  field->MoveTextEnd(false);
  // Unlike activation this takes effect at once: the checks below pass without running a frame,
  // and the caret has gone from 3 back to 0.
  field->DeactivateInputField();
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(field->m_StringPosition, 0);
  EXPECT_EQ(ended, std::vector<std::u16string>{u"ABC"});
  EXPECT_FALSE(Caret()->activeSelf());
}

TEST_F(GhostInputfieldTest, HardwareKeysTypeAndEditWhileFocused) {
  field->m_OnFocusSelectAll = false;
  Activate();
  Key(Key::Letter, U'H');
  Key(Key::Letter, U'I');
  Key(Key::Space);
  Key(Key::Letter, U'X');
  EXPECT_EQ(field->text(), u"HI X");
  // Two steps left go from 4 to 2, just before the space, so Delete removes the space and not a
  // letter.
  Key(Key::Left);
  Key(Key::Left);
  Key(Key::Delete);
  EXPECT_EQ(field->text(), u"HIX");
  Key(Key::End);
  Key(Key::Backspace);
  EXPECT_EQ(field->text(), u"HI");
  Key(Key::Letter, 127);  // DEL is never typed
  EXPECT_EQ(field->text(), u"HI");
}

TEST_F(GhostInputfieldTest, KeysAreIgnoredWithoutFocus) {
  Key(Key::Letter, U'Q');
  EXPECT_EQ(field->text(), u"");
}

// The visible text is ABCD, so the caret index goes 4, 3, 2, 1 on the way left and back to 3 after
// two steps right, however many tag characters lie between.
TEST_F(GhostInputfieldTest, ArrowsSkipTheTagsOfTheGhostPart) {
  field->SetText(Ghost(u"AB") + u"CD");
  field->MoveTextEnd(false);
  field->MoveLeft(false, false);  // before D
  field->MoveLeft(false, false);  // before C, after the closing tags
  EXPECT_EQ(field->GetLeftCharacter(), u'>');
  field->Backspace();  // into the ghost part: refused
  EXPECT_EQ(GhostInputfield::StripTags(field->text()), u"ABCD");
  field->MoveLeft(false, false);  // before B, inside the ghost part
  EXPECT_EQ(field->m_CaretSelectPosition, 1);
  field->MoveRight(false, false);
  field->MoveRight(false, false);
  EXPECT_EQ(field->m_CaretSelectPosition, 3);
}

TEST_F(GhostInputfieldTest, ShiftAndCtrlMoveTheSelectionByCharactersAndWords) {
  field->SetText(u"ONE TWO THREE");
  field->MoveTextEnd(false);
  // THREE starts at 8 in a string of 13, so the word step selects 8 to 13 and the next single step
  // widens it to 7.
  field->MoveLeft(true, true);
  EXPECT_EQ(field->SelectedText(), u"THREE");
  field->MoveLeft(true, false);
  EXPECT_EQ(field->SelectedText(), u" THREE");
  // With a selection, a plain left step only collapses it: the caret lands on 7, not 6. The word
  // step after it then goes to 8, the start of THREE.
  field->MoveLeft(false, false);  // collapses to the left end
  EXPECT_FALSE(field->hasSelection());
  EXPECT_EQ(field->m_StringPosition, 7);
  field->MoveRight(false, true);
  EXPECT_EQ(field->m_StringPosition, 8);
}

TEST_F(GhostInputfieldTest, ClipboardKeysCopyCutAndPaste) {
  field->m_OnFocusSelectAll = false;
  field->SetText(u"ABC");
  Activate();
  Key(Key::Letter, U'a', false, true);  // Ctrl+A
  Key(Key::Letter, U'c', false, true);
  EXPECT_EQ(GhostInputfield::clipboard, u"ABC");
  Key(Key::Letter, U'x', false, true);
  EXPECT_EQ(field->text(), u"");
  // The first paste leaves the caret behind the pasted text, so the second one appends to it.
  Key(Key::Letter, U'v', false, true);
  Key(Key::Letter, U'v', false, true);
  EXPECT_EQ(field->text(), u"ABCABC");
}

TEST_F(GhostInputfieldTest, PasswordsAreNotCopiedAndShowAsterisks) {
  field->SetContentType(GhostInputfield::ContentType::Password);
  field->SetText(u"pin");
  field->SelectAll();
  // The clipboard is static and shared by all fields, so it gets a known value first; a refused
  // copy must leave that value in place.
  GhostInputfield::clipboard = u"old";
  field->m_AllowInput = true;
  field->KeyPressed({Key::Letter, U'c', true, false, true});
  EXPECT_EQ(GhostInputfield::clipboard, u"old");
  EXPECT_EQ(field->DisplayText(), u"***");
}

TEST_F(GhostInputfieldTest, ReturnSubmitsAndEscapeRestoresTheOriginalText) {
  std::vector<std::u16string> submitted;
  field->onSubmit.AddListener([&](const std::u16string& t) { submitted.push_back(t); });
  field->m_OnFocusSelectAll = false;
  field->SetText(u"AB");
  Activate();
  field->MoveTextEnd(false);
  Key(Key::Letter, U'C');
  Key(Key::Return);
  EXPECT_EQ(submitted, std::vector<std::u16string>{u"ABC"});
  EXPECT_FALSE(field->isFocused());

  // The second activation takes ABC as the text to restore. Escape therefore drops D but keeps the
  // C that was already submitted, and it does not submit again.
  Activate();
  field->MoveTextEnd(false);
  Key(Key::Letter, U'D');
  Key(Key::Escape);
  EXPECT_EQ(field->text(), u"ABC");
  EXPECT_EQ(submitted.size(), 1u);
  EXPECT_FALSE(field->isFocused());
}

TEST_F(GhostInputfieldTest, ReadOnlyRefusesEveryEdit) {
  field->SetText(u"AB");
  field->MoveTextEnd(false);
  field->m_ReadOnly = true;
  Type(u"C");
  field->Backspace();
  field->ForwardSpace();
  EXPECT_EQ(field->text(), u"AB");
}

TEST_F(GhostInputfieldTest, ValueChangedFiresForEveryChange) {
  std::vector<std::u16string> seen;
  field->onValueChanged.AddListener([&](const std::u16string& t) { seen.push_back(t); });
  // Append reports each character by itself, so typing two letters gives two events, A and then
  // AB.
  Type(u"AB");
  field->Backspace();
  field->SetText(u"A");  // unchanged: no event
  field->SetText(u"Z");
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"A", u"AB", u"A", u"Z"}));
}

TEST_F(GhostInputfieldTest, SettingAShorterTextMovesTheCaretToItsEnd) {
  field->SetText(u"ABCDEF");
  field->MoveTextEnd(false);
  // Both ends of the selection were at 6, beyond the new text, and must be pulled back to its
  // length or later edits would index outside the string.
  field->SetText(u"AB");
  EXPECT_EQ(field->m_StringPosition, 2);
  EXPECT_EQ(field->m_StringSelectPosition, 2);
}

TEST_F(GhostInputfieldTest, OnValidateInputDecidesTheCharacter) {
  // A zero result drops the character; any other result is inserted in its place. So a becomes A,
  // x vanishes and b becomes B.
  field->onValidateInput = [](const std::u16string&, int, char16_t c) -> char16_t { return c == u'x' ? 0 : ToUpper(c); };
  Type(u"axb");
  EXPECT_EQ(field->text(), u"AB");
}

TEST_F(GhostInputfieldTest, CustomValidatorChangesTheTextItself) {
  field->SetCharacterValidation(GhostInputfield::CharacterValidation::CustomValidator);
  EXPECT_EQ(field->m_ContentType, GhostInputfield::ContentType::Custom);
  // This kind of validator edits the text and moves the position by reference. The field must not
  // insert the returned character as well, or each letter would appear three times instead of
  // twice.
  field->inputValidator = [](std::u16string& text, int& pos, char16_t c) -> char16_t {
    if (c == u'-') return 0;
    text.insert(text.begin() + pos, c);
    text.insert(text.begin() + pos + 1, c);
    pos += 2;
    return c;
  };
  Type(u"a-b");
  EXPECT_EQ(field->text(), u"aabb");
  EXPECT_EQ(field->m_StringSelectPosition, 4);
}

// The regex comes last with a default, so cases of the other kinds can leave it out of their
// initialiser.
struct ValidationCase {
  GhostInputfield::CharacterValidation kind;
  std::u16string typed;
  std::u16string expected;
  std::u16string regex = u"";
};
// Found by GoogleTest through the namespace of the type, so a failing case is named by its kind
// and typed text instead of raw bytes.
void PrintTo(const ValidationCase& c, std::ostream* os) {
  using V = GhostInputfield::CharacterValidation;
  switch (c.kind) {
    case V::Digit: *os << "Digit"; break;
    case V::Integer: *os << "Integer"; break;
    case V::Decimal: *os << "Decimal"; break;
    case V::Alphanumeric: *os << "Alphanumeric"; break;
    case V::Name: *os << "Name"; break;
    case V::Regex: *os << "Regex"; break;
    case V::EmailAddress: *os << "EmailAddress"; break;
    default: *os << "validation " << static_cast<int>(c.kind);
  }
  if (!c.regex.empty()) *os << " " << Quoted(c.regex);
  *os << " typing " << Quoted(c.typed);
}

class ValidationTest : public GhostInputfieldTest, public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationTest, StandardKinds) {
  const auto& c = GetParam();
  // The pattern has to be in place before typing, because each character is checked as it is
  // appended.
  field->m_RegexValue = c.regex;
  field->SetCharacterValidation(c.kind);
  Type(c.typed);
  EXPECT_EQ(field->text(), c.expected);
}

using V = GhostInputfield::CharacterValidation;
// Refused characters are skipped and typing goes on: Decimal keeps the first point of -1.2.3 and
// drops the second, giving -1.23. Name also changes case and drops the doubled space. The ^\d$
// case shows that a pattern is tested against one character at a time, since the whole result 12
// would not match it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, ValidationTest,
    ::testing::Values(ValidationCase{V::Digit, u"a1-2.", u"12"},
                      ValidationCase{V::Integer, u"-1-2.3", u"-123"},
                      ValidationCase{V::Decimal, u"-1.2.3", u"-1.23"},
                      ValidationCase{V::Alphanumeric, u"a_B 9!", u"aB9"},
                      ValidationCase{V::Name, u"jOHN  o'neil", u"John O'neil"},
                      ValidationCase{V::EmailAddress, u"a@b@c..d", u"a@bc.d"},
                      ValidationCase{V::Regex, u"abcxyz", u"abc", u"[a-c]"},
                      ValidationCase{V::Regex, u"a1b2", u"12", u"^\\d$"},
                      ValidationCase{V::Regex, u"xyq", u"xq", u"x|q"}));

// A pattern without anchors may match anywhere, as a.c does inside xxabcxx; ^ and $ tie it to the
// ends. The b+ needs at least one b, so ac fails.
TEST(GhostInputfieldRegex, MatchesTheUsualPieces) {
  EXPECT_TRUE(GhostInputfield::RegexIsMatch(u"^ab+c?$", u"abbb"));
  EXPECT_FALSE(GhostInputfield::RegexIsMatch(u"^ab+c?$", u"ac"));
  EXPECT_TRUE(GhostInputfield::RegexIsMatch(u"[^0-9]", u"x"));
  EXPECT_FALSE(GhostInputfield::RegexIsMatch(u"[^0-9]", u"5"));
  EXPECT_TRUE(GhostInputfield::RegexIsMatch(u"a.c", u"xxabcxx"));
  EXPECT_TRUE(GhostInputfield::RegexIsMatch(u"\\w+", u"_"));
}

TEST_F(GhostInputfieldTest, ContentTypesSetTheirKinds) {
  field->SetContentType(GhostInputfield::ContentType::Pin);
  EXPECT_EQ(field->m_InputType, GhostInputfield::InputType::Password);
  EXPECT_EQ(field->m_CharacterValidation, V::Digit);
  EXPECT_EQ(field->m_LineType, GhostInputfield::LineType::SingleLine);
  field->SetContentType(GhostInputfield::ContentType::EmailAddress);
  EXPECT_EQ(field->m_CharacterValidation, V::EmailAddress);
  // Changing one setting by hand means the field no longer follows its preset, so the content type
  // falls back to Custom.
  field->SetInputType(GhostInputfield::InputType::Standard);
  EXPECT_EQ(field->m_ContentType, GhostInputfield::ContentType::Custom);
}

TEST_F(GhostInputfieldTest, TheCaretBlinksFromItsStart) {
  field->m_CaretBlinkRate = 1;  // on for half a second, off for half a second
  field->SetText(u"A");
  field->SetCaretVisible(true);
  Frames(16);  // 0.25 s
  EXPECT_TRUE(field->m_CaretVisible);
  Frames(16);  // 0.5 s
  EXPECT_FALSE(field->m_CaretVisible);
  EXPECT_FALSE(Caret()->activeSelf());
  Frames(32);  // 1.0 s
  EXPECT_TRUE(field->m_CaretVisible);
  field->m_CaretBlinkRate = 0;  // steady
  field->SetCaretActive();
  // 40 frames are 0.625 s, long enough to reach the hidden half of the former one-second cycle, so
  // a caret that still blinked would be caught.
  Frames(40);
  EXPECT_TRUE(field->m_CaretVisible);
}

TEST_F(GhostInputfieldTest, APressPlacesTheCaretAndADoubleClickSelectsAWord) {
  field->m_OnFocusSelectAll = false;
  field->SetText(u"ONE TWO");
  Activate();
  Rect r = engine.CanvasRect(field->m_TextComponent->node());
  PointerEvent e;
  e.position = {r.x + 2, r.center().y};
  field->OnPointerDown(e);
  EXPECT_EQ(field->m_StringPosition, 0);
  e.position = {r.xMax() - 2, r.center().y};
  // 40 frames are 0.625 s. Without the wait this press would pair with the first one and select a
  // word instead of placing the caret.
  Frames(40);  // past the double-click delay
  field->OnPointerDown(e);
  EXPECT_EQ(field->m_StringPosition, 7);
  // No frame runs between these two presses, so the clock has not moved and they count as a double
  // click.
  field->OnPointerDown(e);  // at once again: the word under the pointer
  EXPECT_EQ(field->SelectedText(), u"TWO");
}

TEST_F(GhostInputfieldTest, TheCaretFollowsEveryTypedLetterAfterTheGhostPart) {
  field->SetText(Ghost(u"Big A"));
  field->MoveTextEnd(false);
  field->SetCaretVisible(true);
  float before = Caret()->anchoredPosition.x;
  Type(u"p");
  float after = Caret()->anchoredPosition.x;
  EXPECT_GT(after, before);
  Type(u"p");
  EXPECT_GT(Caret()->anchoredPosition.x, after);
  field->MoveTextStart(false);
  EXPECT_LT(Caret()->anchoredPosition.x, before);
}

TEST_F(GhostInputfieldTest, TheLabelShowsTheTextWithAZeroWidthSpaceAndThePlaceholderOnlyWhenEmpty) {
  EXPECT_TRUE(field->m_Placeholder->activeSelf());
  Type(u"A");
  // The label holds UTF-8 while the field holds UTF-16, and the zero-width space exists only in
  // the label, never in the field's text.
  EXPECT_EQ(field->m_TextComponent->text(), "A\u200B");
  EXPECT_FALSE(field->m_Placeholder->activeSelf());
}


TEST_F(GhostInputfieldTest, AReadOnlyPrefixKeepsTheCaretAndTheSelectionAfterIt) {
  field->m_OnFocusSelectAll = false;
  field->SetText(Ghost(u"Big A"));
  // The prefix is measured in string positions, so it includes the tags: 71 characters here for
  // five visible letters.
  field->m_ReadOnlyPrefix = static_cast<int>(Ghost(u"Big A").size());
  Activate();
  Type(u"x");
  // Home, a press at the field's left end and select-all all stop at the prefix.
  field->MoveTextStart(false);
  // The p lands before the x but after the prefix, which shows that Home stopped there and not at
  // 0.
  Type(u"p");
  EXPECT_EQ(field->text(), Ghost(u"Big A") + u"px");
  Rect r = engine.CanvasRect(field->m_TextComponent->node());
  PointerEvent e;
  e.position = {r.x + 2, r.center().y};
  field->OnPointerDown(e);
  field->UpdateLabel();
  EXPECT_EQ(field->m_StringPosition, field->m_ReadOnlyPrefix);
  // Only px is selected, so typing q replaces those two letters and leaves the prefix whole.
  field->SelectAll();
  Type(u"q");
  EXPECT_EQ(field->text(), Ghost(u"Big A") + u"q");
}

TEST_F(GhostInputfieldTest, WithoutEndEditOnReturnReturnLeavesTheFieldAsItIs) {
  field->m_OnFocusSelectAll = false;
  field->m_EndEditOnReturn = false;
  int submits = 0;
  field->onSubmit.AddListener([&](const std::u16string&) { ++submits; });
  Activate();
  Type(u"ab");
  // Return must neither submit, drop the focus nor add a line break; position 2 and the later abc
  // show that typing simply continues.
  Key(Key::Return);
  EXPECT_EQ(submits, 0);
  EXPECT_TRUE(field->isFocused());
  EXPECT_EQ(field->m_StringPosition, 2);
  Key(Key::Letter, U'c');
  EXPECT_EQ(field->text(), u"abc");
}

TEST_F(GhostInputfieldTest, ALongEntryScrollsToKeepTheCaretInViewAndShowsOnlyWhatFits) {
  field->m_OnFocusSelectAll = false;
  Activate();
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMN";
  Type(letters);
  Label* label = field->m_TextComponent;
  const float room = label->node()->size().x;
  // The end is in view, the start scrolled out, and what is drawn fits the field.
  EXPECT_GT(field->drawStart(), 0);
  // The drawn part runs from drawStart up to but not including drawEnd, so drawEnd equals the
  // length, 40, when the last letter shows.
  EXPECT_EQ(field->drawEnd(), static_cast<int>(letters.size()));
  EXPECT_LE(label->preferredWidth(), room + 1);
  const Rect caret = engine.CanvasRect(Caret());
  const Rect area = engine.CanvasRect(label->node());
  // One unit of slack on each side allows for the caret's own width and rounding at the edge of
  // the field.
  EXPECT_GE(caret.x, area.x - 1);
  EXPECT_LE(caret.xMax(), area.xMax() + 1);
  // Back at the start: the start shows again.
  field->MoveTextStart(false);
  EXPECT_EQ(field->drawStart(), 0);
  EXPECT_LT(field->drawEnd(), static_cast<int>(letters.size()));
  EXPECT_LE(label->preferredWidth(), room + 1);
  // A short entry is drawn whole.
  field->SetText(u"SHORT");
  EXPECT_EQ(field->drawStart(), 0);
  EXPECT_EQ(field->drawEnd(), 5);
}

}  // namespace
}  // namespace mw
