/*
 * Checks the phantom word's panel from its letter keys through the entry field to the result of a
 * check. SelectPhantom puts a word on the board and sets the panel up for it, then a test enters
 * text by key presses or straight into the field, and Check compares it with the answer. The
 * outcome shows in the word's revealed text and state, the lives and gems, the sounds, and the
 * field, whose revealed prefix stands inside fixed style tags. Text typed by the player follows
 * those tags.
 */
#include "core/ghost_word.h"

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/keyboard_fixture.h"
#include "core/level_ui.h"
#include "framework/ghost_inputfield.h"
#include "framework/utf.h"
#include "framework/letter_layout.h"

namespace mw {
namespace {

using T = WordData::Type;

// These tags enclose the revealed prefix. They are part of what Field returns, whereas Visible
// strips them.
const std::u16string kOpen = u"<font=\"Curse Casual SDF\" material=\"CC H3\"><#E9AA21>";
const std::u16string kClose = u"</font></color>";

class GhostWordTest : public KeyboardFixture {
 protected:
  void BuildScene() override {
    board = engine->sceneRoot()->CreateChild("Board");
    gw = GhostWord::Create(engine->sceneRoot());
    kb = nullptr;
  }

  // Puts a phantom word with id 30 on the board and sets the panel up for it. The box must be
  // filled, registered and made active before SetupWord, since the tests then go through the
  // active word. A second call replaces the map entry, while the earlier box node stays under the
  // board.
  WordObject* SelectPhantom(std::u16string_view answer, std::u16string_view current = u"",
                            WordState state = WordState::Active) {
    WordData w = Word(30, answer, T::PhantomWord, state);
    // With no text given, the word keeps its fully hidden form, such as three underscores, a space
    // and five underscores for Big Apple.
    if (!current.empty()) w.current = std::u16string(current);
    // The running level's map holds the box, so GameManager::SetSolved finds it.
    Node* n = board->CreateChild("word: [30]");
    auto* wo = n->AddComponent<WordObject>();
    wo->data = w;
    GameManager::levelData[w.id] = wo;
    WordObject::activeWord = wo;
    gw->SetupWord(wo->data);
    Frames(2);  // the field activates and its caret is forced on
    return wo;
  }

  // The space key is not among keyboardLetters, so this gives 14 letters for a layout of 15 keys.
  std::u16string Keys() const {
    std::u16string s;
    for (Letter* k : gw->keyboardLetters) s += k->letter();
    return s;
  }
  // Presses the key of a letter; a letter without a key is typed as the key would.
  void Press(char16_t c) {
    for (Letter* k : gw->keyboardLetters)
      if (k->firstChar() == c) {
        k->button->Click();
        return;
      }
    gw->AppendCharacter(c);
  }
  // A failed ASSERT leaves only this helper, and the calling test runs on.
  void PressSpace() {
    Node* space = gw->letterLayoutGroup->node()->Find("KL = SPACE");
    ASSERT_NE(space, nullptr);
    space->GetComponent<Button>()->Click();
  }
  // Types through the keys; a space is the space key.
  void Type(std::u16string_view s) {
    // Keys carry capitals, so the letter is raised before the search. The case seen in the field
    // is therefore the panel's doing and not the test's.
    for (char16_t c : s) {
      if (c == u' ')
        PressSpace();
      else
        Press(ToUpper(c));
    }
  }
  std::u16string Field() const { return gw->inputfield->text(); }
  std::u16string Visible() const { return GhostInputfield::StripTags(Field()); }

  GhostWord* gw = nullptr;
};

// The eight letters of the answer hold P twice, which leaves seven distinct ones. Seven decoys
// bring that to 14 keys, and the space key goes in after the first half, at index 14 / 2 = 7.
TEST_F(GhostWordTest, BigAppleGetsItsLettersSevenDecoysAndASpaceKeyInTheMiddle) {
  SelectPhantom(u"Big Apple");
  const std::u16string keys = Keys();
  ASSERT_EQ(keys.size(), 14u);
  std::set<char16_t> distinct(keys.begin(), keys.end());
  EXPECT_EQ(distinct.size(), 14u);
  for (char16_t c : std::u16string(u"BIGAPLE")) EXPECT_TRUE(distinct.count(c)) << ToU8(std::u16string(1, c));
  int decoys = 0;
  for (char16_t c : keys)
    if (std::u16string(u"BIGAPLE").find(c) == std::u16string::npos) ++decoys;
  EXPECT_EQ(decoys, 7);
  Node* layout = gw->letterLayoutGroup->node();
  ASSERT_EQ(layout->childCount(), 15u);
  EXPECT_EQ(layout->child(7)->name, "KL = SPACE");
  EXPECT_EQ(layout->child(0)->name, "KL = " + ToU8(keys.substr(0, 1)));
  EXPECT_EQ(keys, GhostWord::KeyboardOrder(Selected()));
}

TEST_F(GhostWordTest, TheSameWordGetsTheSameKeysInTheSameOrder) {
  SelectPhantom(u"Big Apple");
  const std::u16string first = Keys();
  // Building the keys again for the same word must not reshuffle them.
  gw->Initialize(Selected());
  EXPECT_EQ(Keys(), first);
}

TEST_F(GhostWordTest, AfterRemovingExtrasOnlyTheAnswersCharactersAreKeys) {
  // In this state the decoys are already gone when the panel is set up. Seven letters remain, so
  // the space key moves to index 7 / 2 = 3.
  SelectPhantom(u"Big Apple", u"", WordState::ActiveRE);
  std::u16string keys = Keys();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, u"ABEGILP");
  EXPECT_EQ(gw->letterLayoutGroup->node()->child(3)->name, "KL = SPACE");
}

TEST_F(GhostWordTest, TheRemoveExtrasBoosterShrinksTheDecoysAwayAndKeepsTheSpaceKey) {
  SelectPhantom(u"Big Apple");
  gw->RemoveExtraLetters();
  // The list of letters must shrink at once, without waiting for the animation of the decoys.
  std::u16string keys = Keys();
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, u"ABEGILP");
  Run(0.5);
  Node* layout = gw->letterLayoutGroup->node();
  // By now the shrunken keys have left the layout: seven letters and the space key remain.
  EXPECT_EQ(layout->childCount(), 8u);
  EXPECT_NE(layout->Find("KL = SPACE"), nullptr);
}

TEST_F(GhostWordTest, EachWordOfTheEntryStartsWithACapital) {
  SelectPhantom(u"Big Apple");
  Type(u"big a");
  EXPECT_EQ(Field(), u"Big A");
  EXPECT_TRUE(Played("word_click"));
}

// A space is refused as the first character but accepted once a letter stands before it.
TEST_F(GhostWordTest, TheSpaceKeyTypesNothingInAnEmptyField) {
  SelectPhantom(u"Big Apple");
  PressSpace();
  EXPECT_EQ(Field(), u"");
  Type(u"b");
  PressSpace();
  EXPECT_EQ(Field(), u"B ");
}

struct PrefixTextCase {
  const char* name;
  std::u16string current;
  std::u16string text;  // what the field starts with
};
// GoogleTest finds this function by the argument's type and prints the case name instead of the
// raw bytes of the struct.
void PrintTo(const PrefixTextCase& c, std::ostream* os) { *os << c.name; }

// DefaultInputFieldText is static and needs only the word's data, so these cases run without a
// scene.
class DefaultTextTest : public ::testing::TestWithParam<PrefixTextCase> {};

// The prefix ends at the first hidden letter and takes its spelling from the answer, so BIG A____
// gives Big A. A space at its end is dropped, and with nothing revealed the text is empty, without
// even the tags.
TEST_P(DefaultTextTest, TheRevealedPrefixInTheFixedStyle) {
  WordData w(30, {0, 0}, {}, u"Big Apple", u"", T::PhantomWord);
  w.current = GetParam().current;
  EXPECT_EQ(GhostWord::DefaultInputFieldText(w), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, DefaultTextTest,
                         ::testing::Values(PrefixTextCase{"nothing", u"___ _____", u""},
                                           PrefixTextCase{"big_a", u"BIG A____", kOpen + u"Big A" + kClose},
                                           PrefixTextCase{"trailing_space", u"BIG _____", kOpen + u"Big" + kClose},
                                           PrefixTextCase{"all", u"BIG APPLE", kOpen + u"Big Apple" + kClose}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GhostWordTest, AnEntryThatAddsNothingCostsALifeAndKeepsThePrefix) {
  SelectPhantom(u"Big Apple", u"BIG A____");
  EXPECT_EQ(Field(), kOpen + u"Big A" + kClose);
  Type(u"x");
  EXPECT_EQ(Visible(), u"Big Ax");
  // The prefix already covers five characters and x does not match the sixth, so the entry gains
  // nothing and costs one of the ten lives.
  gw->Check();
  EXPECT_EQ(ItemManager::LivesCount(), 9);
  EXPECT_EQ(Selected().current, u"BIG A____");
  EXPECT_TRUE(Played("lose_life"));
  // The entry stays with the caret after it; the next letter goes on its end.
  Type(u"b");
  // New letters go behind the closing tags and stay lower case, because they continue the word
  // that the prefix began.
  EXPECT_EQ(Field(), kOpen + u"Big A" + kClose + u"xb");
}

TEST_F(GhostWordTest, CheckingNothingBeyondThePrefixCostsNothing) {
  // The first case has an empty field, the second only the revealed prefix. Neither holds anything
  // the player typed, so no life may be taken.
  for (std::u16string_view current : {std::u16string_view(u"___ _____"), std::u16string_view(u"BIG A____")}) {
    SelectPhantom(u"Big Apple", current);
    const int lives = ItemManager::LivesCount();
    gw->Check();
    EXPECT_EQ(ItemManager::LivesCount(), lives) << ToU8(std::u16string(current));
    EXPECT_FALSE(Played("lose_life"));
    EXPECT_EQ(Selected().current, current);
  }
}

TEST_F(GhostWordTest, LettersAfterTheRevealedPrefixContinueItsWord) {
  SelectPhantom(u"Big Apple", u"BIG A____");
  // This route bypasses AppendCharacter, so the field itself has to lower the capital P. The
  // second p comes through the key, and both must end up alike.
  gw->inputfield->Append(u'P');  // a desktop key goes straight to the field
  gw->inputfield->UpdateLabel();
  Type(u"p");
  EXPECT_EQ(Visible(), u"Big App");
}

TEST_F(GhostWordTest, AnEntryThatGoesFurtherRevealsTheLongerPrefixForFree) {
  SelectPhantom(u"Big Apple", u"BIG A____");
  Type(u"pp");
  EXPECT_EQ(Visible(), u"Big App");
  gw->Check();
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  // Seven matching characters against five revealed before: the gain is kept, no life is lost, and
  // the longer prefix moves inside the style tags.
  EXPECT_EQ(Selected().current, u"BIG APP__");
  EXPECT_EQ(Field(), kOpen + u"Big App" + kClose);
  auto file = store->Read(LevelLoader::GetProgressPath(LevelData::current->name));
  ASSERT_TRUE(file.has_value());
  // Check also saves the progress. The row holds the id, the state 1 for active, and the new
  // revealed text.
  EXPECT_NE(file->find("30#1#BIG APP__"), std::string::npos);
}

TEST_F(GhostWordTest, BackspaceCannotEnterTheRevealedPrefix) {
  SelectPhantom(u"Big Apple", u"BIG A____");
  Type(u"pp");
  // Two presses remove the typed letters. The other two must do nothing, leaving both the prefix
  // and its closing tag whole.
  for (int i = 0; i < 4; ++i) gw->Backspace();
  EXPECT_EQ(Field(), kOpen + u"Big A" + kClose);
}

// GhostWordTest is already a test fixture, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class RightAnswerTest : public GhostWordTest, public ::testing::WithParamInterface<std::u16string> {};

TEST_P(RightAnswerTest, InAnyCaseSolvesAndPaysThreeGems) {
  SelectPhantom(u"Big Apple");
  // Setting the text directly keeps the case, outer spaces and tags of each entry, which the keys
  // would have changed or could not type.
  gw->inputfield->SetText(GetParam());
  gw->Check();
  EXPECT_EQ(Selected().state, WordState::Solved);
  EXPECT_EQ(LevelLoader::solvedWords(), 1);
  EXPECT_EQ(ItemManager::GemCount(), 3);
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  EXPECT_TRUE(Played("word_solve"));
  EXPECT_EQ(Field(), kOpen + u"Big Apple" + kClose);
}

INSTANTIATE_TEST_SUITE_P(Entries, RightAnswerTest,
                         ::testing::Values(std::u16string(u"big apple"), std::u16string(u"BIG APPLE"),
                                           std::u16string(u"  Big Apple  "),
                                           std::u16string(u"<b>BIG</b> apple")));

TEST_F(GhostWordTest, TheGemsFlyToTheCounterAndAreCreditedAtOnce) {
  Node* counter = engine->sceneRoot()->CreateChild("GemsCounter");
  // The counter has to be in place before the solve, as it is where the gems fly to.
  MakeLevelUI(engine->sceneRoot())->gemsTransform = counter;
  SelectPhantom(u"Sun");
  Type(u"sun");
  gw->Check();
  // No time passes between the check and this line, so the credit cannot depend on the flight
  // having ended. The item file must hold it by now too, with the gem count on its first line.
  EXPECT_EQ(ItemManager::GemCount(), 3);
  auto file = store->Read(ItemManager::ItemFilePath());
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->substr(0, 2), "3\n");
}

TEST_F(GhostWordTest, AnEntryPastTheAnswersEndThatCoversItAllSolvesTheWord) {
  SelectPhantom(u"Big Apple");
  // The first nine characters match the whole answer, so the extra s does not spoil it.
  gw->inputfield->SetText(u"Big Apples");
  gw->Check();
  EXPECT_EQ(Selected().state, WordState::Solved);
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  EXPECT_EQ(ItemManager::GemCount(), 3);
}

TEST_F(GhostWordTest, AnAcceptedSpellingSolvesTheWordAndShowsTheAnswer) {
  WordObject* wo = SelectPhantom(u"Whodunit");
  // The list is filled after the panel was set up, so Check must read it from the word at the time
  // of the check. Compared with the answer alone, the entry would match just the first six
  // letters, Whodun.
  wo->data.accepted = {u"Whodunnit"};
  gw->inputfield->SetText(u" whodunnit ");
  gw->Check();
  EXPECT_EQ(Selected().state, WordState::Solved);
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  EXPECT_EQ(ItemManager::GemCount(), 3);
  EXPECT_EQ(Field(), kOpen + u"Whodunit" + kClose);
}

TEST_F(GhostWordTest, AWrongEntryStaysWrongWhenTheWordHasAcceptedSpellings) {
  WordObject* wo = SelectPhantom(u"Double-decker");
  wo->data.accepted = {u"Double decker"};
  // Bus differs from the answer and from the accepted spelling at the first letter, so it reveals
  // nothing and costs a life.
  gw->inputfield->SetText(u"Bus");
  gw->Check();
  EXPECT_EQ(Selected().state, WordState::Active);
  EXPECT_EQ(ItemManager::LivesCount(), 9);
}

TEST_F(GhostWordTest, WithoutLivesThePlayersCheckIsRefusedButTheBoostersIsNot) {
  Label* title = MessageTitle();
  SelectPhantom(u"Big Apple");
  ItemManager::SetLives(0, true);
  Type(u"big");
  gw->Check();
  EXPECT_EQ(title->text(), "No more Lives");
  // The entry big would have revealed three letters, so the unchanged text shows that the refusal
  // comes before any comparison.
  EXPECT_EQ(Selected().current, u"___ _____");
  // The reveal booster passes the revealed form; it can only reveal.
  title->SetText("");
  // Text passed as an argument skips the check for lives. The title was emptied first so that a
  // new refusal would show, and the lives must stay at 0 rather than go below.
  gw->Check(u"B__ _____");
  EXPECT_EQ(title->text(), "");
  EXPECT_EQ(Selected().current, u"B__ _____");
  EXPECT_EQ(ItemManager::LivesCount(), 0);
}

TEST_F(GhostWordTest, AWrongAnswerShakesTheTextArea) {
  SelectPhantom(u"Big Apple");
  Type(u"x");
  gw->Check();
  Node* area = gw->inputfield->m_TextViewport;
  // Eight frames fall in the middle of the shake; afterwards the rotation must return to exactly
  // zero, or the text would stay tilted.
  Frames(8);
  EXPECT_NE(area->rotation, 0);
  Run(0.4);
  EXPECT_FLOAT_EQ(area->rotation, 0);
}

TEST_F(GhostWordTest, ASolvedWordShowsItsAnswerAndKeepsNoNewKeys) {
  SelectPhantom(u"Big Apple", u"BIG APPLE", WordState::Solved);
  EXPECT_EQ(Field(), kOpen + u"Big Apple" + kClose);
  EXPECT_TRUE(gw->keyboardLetters.empty());
}

TEST_F(GhostWordTest, TheFieldTakesInputAFrameAfterSetUpAndStopsWhenDisabled) {
  SelectPhantom(u"Big Apple");
  EXPECT_TRUE(gw->inputfield->m_AllowInput);
  // A blinking caret may be in its off phase at this frame, so a positive blink rate is accepted
  // as well.
  EXPECT_TRUE(gw->inputfield->m_CaretVisible || gw->inputfield->m_CaretBlinkRate > 0);
  gw->node()->SetActive(false);
  // Disabling the panel must stop the input at once, without waiting for another frame.
  EXPECT_FALSE(gw->inputfield->m_AllowInput);
}

TEST_F(GhostWordTest, TheCheckControlRunsTheCheck) {
  SelectPhantom(u"Sun");
  Type(u"sun");
  Node* check = engine->sceneRoot()->FindDeep("GhostCheck");
  ASSERT_NE(check, nullptr);
  // Clicking the button instead of calling Check proves that the control is wired to it.
  check->GetComponent<Button>()->Click();
  EXPECT_EQ(Selected().state, WordState::Solved);
}

}  // namespace
}  // namespace mw
