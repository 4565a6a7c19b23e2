/*
 * Drives the word keyboard the way a player does, by tapping keys and slots, and checks the tiles,
 * the selected word, lives, sounds and saved progress. Select shows a word; placed letters link a
 * key with a slot, and filling the last slot or calling CheckWord compares the entry with the
 * answer. Which slots are empty and which one is pointed at are static, so they have to stay in
 * step with the tiles through placing, rebuilding and destroying. Lists and word data change at
 * once while the tiles animate, so tests call Run before they look at what a flight, shake or
 * removal leaves behind. The last tests repeat the checks in the quiz, where lives and level
 * progress are left alone.
 */
#include "core/word_keyboard.h"

#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/keyboard_fixture.h"
#include "core/level_ui.h"
#include "economy/player_stats.h"
#include "framework/uanim_object.h"
#include "meta/quiz_manager.h"

namespace mw {
namespace {

using T = WordData::Type;

// --- the keys of a word

struct KeysCase {
  const char* name;
  std::u16string answer;
  std::u16string current;  // empty: nothing revealed
  int keys;
  std::vector<int> rows;
  friend void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }
};

class KeyboardSizeTest : public KeyboardFixture, public ::testing::WithParamInterface<KeysCase> {};

TEST_P(KeyboardSizeTest, KeyCountAndRowsFollowTheLettersAndTheRevealedOnes) {
  const auto& c = GetParam();
  WordData w = Word(41, c.answer);
  // An empty current in the case leaves what Word built, because an empty string would not match
  // the length of the answer.
  if (!c.current.empty()) w.current = c.current;
  // The returned string holds the keys in order, with a space for each row break, so it describes
  // the layout as well as the letters.
  const std::u16string keys = WordKeyboard::KeysFor(w, nullptr);
  EXPECT_EQ(Rows(keys), c.rows);
  int total = 0;
  for (int r : c.rows) total += r;
  EXPECT_EQ(total, c.keys);
  // Every missing letter has its key.
  std::u16string pool = keys;
  for (char16_t m : w.GetKeyboardLetters()) {
    auto at = pool.find(m);
    ASSERT_NE(at, std::u16string::npos) << ToU8(std::u16string(1, m));
    // Each match is taken out of the pool, so the second P of APPLE needs a second P key. The
    // ASSERT above also protects this line, since erasing at npos would throw.
    pool.erase(at, 1);
  }
  // The built keyboard is exactly that list, and the panel fits its rows and the word row.
  Select(w);
  EXPECT_EQ(KeyText(), keys);
  EXPECT_FLOAT_EQ(kb->panel->sizeDelta.y, WordKeyboard::PanelHeight(static_cast<int>(c.rows.size()), 1));
}

// Two revealed letters take two keys off the 16 of APPLE. Longer words get more keys instead of
// fewer decoys: 12 letters give 18 and 14 give 20, six extra in both. The space in ICE CREAM gets
// no key, and the last row may be shorter than the others, as in 7, 7, 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyboardSizeTest,
    ::testing::Values(KeysCase{"five_letters", u"APPLE", u"", 16, {8, 8}},
                      KeysCase{"five_letters_two_revealed", u"APPLE", u"AP___", 14, {7, 7}},
                      KeysCase{"twelve_letters", u"MOUNTAINEERS", u"", 18, {6, 6, 6}},
                      KeysCase{"fourteen_letters", u"CONSTELLATIONS", u"", 20, {7, 7, 6}},
                      KeysCase{"two_words", u"ICE CREAM", u"", 16, {8, 8}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(KeyboardFixture, TheLevelsOwnKeyboardSettingsAndAGivenCountWin) {
  WordData w = Word(42, u"APPLE");
  LevelData level;
  level.customExtraLetterSettings = true;
  level.minExtraLetters = 2;
  level.minKeyboardSize = 10;
  // The larger of the minimum size and missing letters plus extras wins: 5 + 2 = 7 is below 10, so
  // 10 keys; with a minimum of 4 it is 7.
  EXPECT_EQ(WordKeyboard::KeyCount(w, &level), 10);
  level.minKeyboardSize = 4;
  EXPECT_EQ(WordKeyboard::KeyCount(w, &level), 7);
  EXPECT_EQ(WordKeyboard::KeyCount(w, nullptr, 12), 12);
  EXPECT_EQ(WordKeyboard::KeyboardLetters(w, nullptr, 12).size(), 12u);
}

TEST(WordKeyboardDecoys, NeverPushALetterPastFourCopies) {
  for (std::u16string missing : {u"EEL", u"SEES", u"ASSESSES", u"TTTT", u""})
    for (int seed = 1; seed <= 300; ++seed) {
      const std::u16string keys = WordKeyboard::GetRandLetters(missing, 16, seed);
      ASSERT_EQ(keys.size(), 16u);
      ASSERT_EQ(keys.substr(0, missing.size()), missing);  // the missing letters come first
      for (char16_t c = u'A'; c <= u'Z'; ++c) {
        int inMissing = static_cast<int>(std::count(missing.begin(), missing.end(), c));
        int inKeys = static_cast<int>(std::count(keys.begin(), keys.end(), c));
        // A letter that the answer itself needs four times or more, such as the five S of
        // ASSESSES, must get no decoy copy. Letters below that may be filled up to four.
        if (inMissing >= 4)
          EXPECT_EQ(inKeys, inMissing) << "seed " << seed;
        else
          EXPECT_LE(inKeys, 4) << "seed " << seed;
      }
    }
}

TEST(WordKeyboardDecoys, AHugeKeyboardStopsWhenEveryLetterHasFourCopies) {
  Log::SetMuted(true);
  LogCapture logs;
  // 26 letters at four copies each allow 104 keys, so the 200 asked for can't be reached. The call
  // has to stop there with a warning rather than keep searching for a letter.
  const std::u16string keys = WordKeyboard::GetRandLetters(u"", 200, 3);
  // The capture records the warning although the log is muted; the mute is lifted before the
  // checks so it doesn't last beyond this call.
  Log::SetMuted(false);
  EXPECT_TRUE(logs.Contains(LogLevel::Warning, "no decoy letter left"));
  EXPECT_EQ(keys.size(), 26u * 4);
  for (char16_t c = u'A'; c <= u'Z'; ++c) EXPECT_EQ(std::count(keys.begin(), keys.end(), c), 4);
}

TEST(WordKeyboardDecoys, EnoughLettersAlreadyAddNothing) {
  // The count is a lower bound, not a cut: five missing letters stay five even when three are
  // asked for, since dropping one would make the word unsolvable.
  EXPECT_EQ(WordKeyboard::GetRandLetters(u"ABCDE", 3, 9), u"ABCDE");
}

TEST(WordKeyboardLayout, KeyOrderBreaksRowsEveryPeriodAndUsesEveryLetter) {
  const std::u16string letters = u"ABCDEFGHIJKLMNOPQRST";
  const std::u16string keys = WordKeyboard::KeyOrder(letters, 77);
  EXPECT_EQ(KeyboardFixture::Rows(keys), (std::vector<int>{7, 7, 6}));
  std::u16string a = letters, b;
  for (char16_t c : keys)
    if (c != u' ') b += c;
  // The input is already in alphabetical order, so sorting the shuffled keys without their breaks
  // is enough to show that none was lost or doubled.
  std::sort(b.begin(), b.end());
  EXPECT_EQ(a, b);
  // Neither an empty list nor a single key may produce a stray row break.
  EXPECT_EQ(WordKeyboard::KeyOrder(u"", 5), u"");
  EXPECT_EQ(WordKeyboard::KeyOrder(u"Q", 5), u"Q");
}

TEST_F(KeyboardFixture, TheSameWordGetsTheSameKeysEveryTime) {
  WordData w = Word(77, u"GARDEN");
  Select(w);
  const std::u16string first = KeyText();
  // Sets the same word up again and must give the same keys, so a player can't tell decoys apart
  // by reopening the word.
  kb->SetupWord(Selected(), true, true);
  EXPECT_EQ(KeyText(), first);
  EXPECT_EQ(WordKeyboard::KeysFor(w, nullptr), first);
  // A fresh keyboard in a new scene agrees too.
  EnterScene("GameWorld");
  Select(w);
  EXPECT_EQ(KeyText(), first);
}

// The node names matter to callers: the row break is told from a key by "SPLIT", and the check
// button is found in the scene by its name.
TEST_F(KeyboardFixture, KeyTilesAreNamedByLetterAndRowBreaksAreSplits) {
  Select(Word(5, u"CAT"));
  for (Letter* k : kb->keyboardLtrs) {
    if (k->letter() == u" ")
      EXPECT_EQ(k->node()->name, "SPLIT");
    else
      EXPECT_EQ(k->node()->name, "KL = " + ToU8(k->letter()));
  }
  ASSERT_EQ(kb->word.size(), 3u);
  EXPECT_EQ(kb->word[2]->node()->name, "WL = 2");
  EXPECT_EQ(engine->sceneRoot()->FindDeep("CheckButton"), kb->checkButton->node());
}

TEST_F(KeyboardFixture, TheWordRowFixesSpacesAndRevealedLetters) {
  WordData w = Word(6, u"Ice cream");
  w.current = u"I__ _R___";
  Select(w);
  EXPECT_EQ(WordText(), u"I__ _R___");
  EXPECT_EQ(WordKeyboard::emptyWordLetters, (std::vector<int>{1, 2, 4, 6, 7, 8}));
  // The space is marked solved like a revealed letter, so neither the pointer nor a key can use
  // it.
  EXPECT_TRUE(kb->word[3]->isSolved);
  EXPECT_EQ(kb->word[3]->type, LetterScaleType::Space);
  EXPECT_TRUE(kb->word[5]->isSolved);
  EXPECT_EQ(kb->word[5]->letter(), u"R");
  EXPECT_FALSE(kb->word[4]->isSolved);
}

// --- the remove-extras booster

TEST_F(KeyboardFixture, AfterRemovingExtrasOnlyTheMissingLettersStay) {
  WordData w = Word(8, u"APPLE");
  Select(w);
  auto extra = kb->GetExtraKeyboardLetters();
  EXPECT_EQ(extra.size(), 11u + 1u);  // eleven decoys and the row break
  // The extras leave the key list at once, which the next lines check before any time has passed;
  // their nodes live on until the removal has played out.
  kb->RemoveExtraLetters();
  std::u16string left;
  for (Letter* k : kb->keyboardLtrs)
    if (k->node()->name != "SPLIT") left += k->letter();
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, u"AELPP");
  // The first extra may be the row break. There is just one, so the second entry is then a real
  // key. The NodeRef turns false once its node is gone, where a raw pointer would dangle.
  NodeRef gone = extra[0]->node()->name == "SPLIT" ? extra[1]->node()->ref() : extra[0]->node()->ref();
  Run(0.5);
  EXPECT_FALSE(gone);
  // The state records the removal; every later keyboard of the word has no decoys.
  w.state = WordState::ActiveRE;
  std::u16string keys = WordKeyboard::KeysFor(w, nullptr);
  // The remaining keys may still be split into rows, so the breaks are dropped before comparing
  // letters.
  keys.erase(std::remove(keys.begin(), keys.end(), u' '), keys.end());
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, u"AELPP");
  w.state = WordState::ActiveRESH;
  EXPECT_EQ(WordKeyboard::KeyboardLetters(w, nullptr).size(), 5u);
}

// --- placing and taking back

TEST_F(KeyboardFixture, KeysFillThePointedSlotsAndThePointerWraps) {
  Select(Word(9, u"CATS"));
  // The pointed slot is recognised by its active marker image.
  auto pointed = [&](int pos) { return kb->word[pos]->imageAnim->node()->activeSelf(); };
  EXPECT_TRUE(pointed(0));
  // Tapping an empty slot moves the pointer without placing anything, so T lands in slot 2. The
  // pointer then goes to the next empty slot, 3, and from the end back to 0.
  Tap(kb->word[2]);
  EXPECT_TRUE(pointed(2));
  EXPECT_FALSE(pointed(0));
  TypeKeys(u"T");
  EXPECT_EQ(WordText(), u"__T_");
  EXPECT_TRUE(pointed(3));
  TypeKeys(u"S");
  EXPECT_EQ(WordText(), u"__TS");
  EXPECT_TRUE(pointed(0));  // wrapped to the first empty slot
  // Tapping a filled slot gives its letter back and points there.
  Tap(kb->word[2]);
  EXPECT_EQ(WordText(), u"___S");
  EXPECT_TRUE(pointed(2));
  // S alone is still placed, as T went back to its key.
  EXPECT_EQ(kb->BoundedLetterCount(), 1);
}

TEST_F(KeyboardFixture, TappingAPlacedKeyTakesItsLetterBack) {
  Select(Word(10, u"CAT"));
  Letter* c = FreeKey(u'C');
  Tap(c);
  ASSERT_EQ(c->partner(), kb->word[0]);
  // Key and slot refer to each other, and taking the letter back must clear both sides. A link
  // left on one side would keep a key blocked or a slot filled.
  EXPECT_EQ(kb->word[0]->partner(), c);
  Tap(c);
  EXPECT_EQ(c->partner(), nullptr);
  EXPECT_EQ(kb->word[0]->partner(), nullptr);
  EXPECT_EQ(WordText(), u"___");
  // The freed slot returns to its place in ascending order, not to the end of the list.
  EXPECT_EQ(WordKeyboard::emptyWordLetters, (std::vector<int>{0, 1, 2}));
}

TEST_F(KeyboardFixture, FixedTilesTakeNoLetters) {
  WordData w = Word(11, u"CAT");
  w.current = u"C__";
  Select(w);
  // The tap on the revealed C neither removes it nor points there, so A goes into slot 1.
  Tap(kb->word[0]);
  TypeKeys(u"A");
  EXPECT_EQ(WordText(), u"CA_");
  EXPECT_EQ(kb->word[0]->partner(), nullptr);
}

struct ApplyCase {
  T type;
  bool opens;
  friend void PrintTo(const ApplyCase& c, std::ostream* os) { *os << WordData::TypeName(c.type); }
};

class ApplyButtonTest : public KeyboardFixture, public ::testing::WithParamInterface<ApplyCase> {};

// For a key word the button stays shut whatever is placed, and the word is checked when its last
// slot is filled. The others can be checked early to reveal the letters that are right.
TEST_P(ApplyButtonTest, OpensForAPartialEntryExceptOnKeyWords) {
  Select(Word(12, u"GARDEN", GetParam().type));
  EXPECT_FALSE(kb->applyButtonOpen());
  TypeKeys(u"G");
  // Gives the button time to finish its animation, since its node is switched off at the end of
  // closing.
  Run(0.5);
  EXPECT_EQ(kb->applyButtonOpen(), GetParam().opens);
  EXPECT_EQ(kb->checkButton->node()->activeSelf(), GetParam().opens);
  TypeKeys(u"A");
  Run(0.5);
  EXPECT_EQ(kb->checkButton->node()->activeSelf(), GetParam().opens);
  kb->ClearBoundedLetters();
  Run(0.5);
  EXPECT_FALSE(kb->applyButtonOpen());
  EXPECT_FALSE(kb->checkButton->node()->activeSelf());
}

INSTANTIATE_TEST_SUITE_P(Types, ApplyButtonTest,
                         ::testing::Values(ApplyCase{T::NormalWord, true}, ApplyCase{T::CluelessWord, true},
                                           ApplyCase{T::KeyWord, false}));

struct RebuildApplyCase {
  const char* name;
  T type;
  std::u16string typed;
  bool rotate;  // a turned screen; otherwise the game coming back to the front
  bool opens;
  friend void PrintTo(const RebuildApplyCase& c, std::ostream* os) { *os << c.name; }
};

class RebuildApplyButtonTest : public KeyboardFixture, public ::testing::WithParamInterface<RebuildApplyCase> {};

// A rebuild that brings the placed letters back shows the apply button as it was before.
TEST_P(RebuildApplyButtonTest, KeepsTheApplyButtonAsItWas) {
  const RebuildApplyCase& c = GetParam();
  Select(Word(24, u"GARDEN", c.type));
  TypeKeys(c.typed);
  Run(0.5);
  ASSERT_EQ(kb->applyButtonOpen(), c.opens);
  // The second rebuild starts from letters that the first one restored, so it fails if the first
  // left them or the button only half restored.
  for (int turn = 0; turn < 2; ++turn) {
    if (c.rotate)
      kb->OrientationChange();
    else
      kb->Refresh();
    Run(0.5);
    EXPECT_EQ(WordText().substr(0, c.typed.size()), c.typed);
    EXPECT_EQ(kb->applyButtonOpen(), c.opens) << "rebuild " << turn;
    EXPECT_EQ(kb->checkButton->node()->activeSelf(), c.opens) << "rebuild " << turn;
    // An active node could still be shrunk to nothing, so the scale is checked too.
    EXPECT_FLOAT_EQ(kb->checkButton->node()->scale, c.opens ? 1.0f : 0.0f) << "rebuild " << turn;
  }
  // The restored letters still take the button down when they go back.
  if (c.opens) {
    // Shows that the restored letters are really linked again: clearing them has to bring the
    // button down as it would for letters typed by hand.
    kb->ClearBoundedLetters();
    Run(0.5);
    EXPECT_FALSE(kb->applyButtonOpen());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RebuildApplyButtonTest,
    ::testing::Values(RebuildApplyCase{"NormalWordTurned", T::NormalWord, u"GA", true, true},
                      RebuildApplyCase{"CluelessWordTurned", T::CluelessWord, u"G", true, true},
                      RebuildApplyCase{"KeyWordTurned", T::KeyWord, u"GA", true, false},
                      RebuildApplyCase{"NothingPlacedTurned", T::NormalWord, u"", true, false},
                      RebuildApplyCase{"NormalWordRefreshed", T::NormalWord, u"GA", false, true},
                      RebuildApplyCase{"KeyWordRefreshed", T::KeyWord, u"G", false, false}),
    [](const auto& p) { return std::string(p.param.name); });

// --- checks

TEST_F(KeyboardFixture, FillingTheLastSlotSolvesTheWordAtOnce) {
  Select(Word(13, u"CAT"));
  const size_t keysBefore = kb->keyboardLtrs.size();
  // No check is called here; placing the third letter triggers it.
  TypeKeys(u"CAT");
  EXPECT_EQ(Selected().state, WordState::Solved);
  EXPECT_EQ(Selected().current, u"CAT");
  EXPECT_EQ(LevelLoader::solvedWords(), 1);
  EXPECT_TRUE(Played("word_solve"));
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  // The progress of the level is saved with the solved word.
  auto file = store->Read(LevelLoader::GetProgressPath(LevelData::current->name));
  ASSERT_TRUE(file.has_value());
  // The saved line is id#state#letters, the form that GetSerializedLevelStats reads, with 2 for
  // solved.
  EXPECT_NE(file->find("13#2#CAT"), std::string::npos);
  Run(2);
  // The three used keys leave the list while the decoys and row breaks stay.
  EXPECT_EQ(kb->keyboardLtrs.size(), keysBefore - 3);
  for (Letter* l : kb->word) EXPECT_TRUE(l->isSolved);
  EXPECT_EQ(WordText(), u"CAT");
  EXPECT_TRUE(Played("keyboard_solve"));
}

TEST_F(KeyboardFixture, AKeyWordPlaysItsOwnSolveSound) {
  Select(Word(14, u"KEY", T::KeyWord));
  TypeKeys(u"KEY");
  EXPECT_EQ(Selected().state, WordState::Solved);
  EXPECT_TRUE(Played("keyword_solve"));
}

struct LifeCase {
  const char* name;
  T type;
  std::u16string current;
  std::u16string entry;  // '?' = a wrong key for that slot
  // Lives left after the entry; a test starts with 10, so 9 means that one was lost.
  int lives;
  std::u16string currentAfter;
  std::u16string rowAfter;  // letters on the word row once the flights and shakes are over
  friend void PrintTo(const LifeCase& c, std::ostream* os) { *os << c.name; }
};

class WrongEntryTest : public KeyboardFixture, public ::testing::WithParamInterface<LifeCase> {};

// A wrong full entry is forgiven if it uncovers at least one new letter. Otherwise it costs one
// life, and a key word costs one even when some letters are right.
TEST_P(WrongEntryTest, CostsALifeOnlyWhenNothingNewIsRevealed) {
  const auto& c = GetParam();
  WordData w = Word(15, u"CAT", c.type);
  if (!c.current.empty()) w.current = c.current;
  Select(w);
  TypeKeys(c.entry);
  EXPECT_EQ(ItemManager::LivesCount(), c.lives);
  EXPECT_EQ(Selected().current, c.currentAfter);
  EXPECT_NE(Selected().state, WordState::Solved);
  // The sound follows from the same decision, so the expected one is derived from the lives: below
  // 10 the loss, otherwise the partial solve.
  EXPECT_TRUE(Played(c.lives < 10 ? "lose_life" : "word_partial_solve"));
  // Wrong letters fly back and tiles shake first; the row, the links and the rotation are final
  // only after that.
  Run(2);
  EXPECT_EQ(WordText(), c.rowAfter);
  EXPECT_EQ(kb->BoundedLetterCount(), 0);  // every wrong letter went back to its key
  for (Letter* k : kb->keyboardLtrs) EXPECT_EQ(k->partner(), nullptr);
  for (Letter* l : kb->word) EXPECT_FLOAT_EQ(l->node()->rotation, 0);
}

// In normal_revealed_before the C was known already, so two wrong letters uncover nothing new and
// cost a life. In key_word_two_right C and T are right but stay hidden, so the player learns
// nothing from the lost life.
INSTANTIATE_TEST_SUITE_P(
    Cases, WrongEntryTest,
    ::testing::Values(LifeCase{"key_word_two_right", T::KeyWord, u"", u"C?T", 9, u"___", u"___"},
                      LifeCase{"normal_one_new_letter", T::NormalWord, u"", u"C??", 10, u"C__", u"C__"},
                      LifeCase{"normal_two_new_letters", T::NormalWord, u"", u"C?T", 10, u"C_T", u"C_T"},
                      LifeCase{"normal_nothing_right", T::NormalWord, u"", u"???", 9, u"___", u"___"},
                      LifeCase{"normal_revealed_before", T::NormalWord, u"C__", u"??", 9, u"C__", u"C__"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(KeyboardFixture, ThePartialCheckOfTheApplyButtonRevealsWithoutCost) {
  Select(Word(16, u"GARDEN"));
  TypeKeys(u"GA");
  // Without this tap the wrong letter would land in slot 2; placing it in slot 5 leaves a gap, so
  // the check has to cope with an entry that has holes.
  Tap(kb->word[5]);
  TypeKeys(u"?");
  kb->CheckWord();
  EXPECT_EQ(Selected().current, u"GA____");
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  Run(2);
  EXPECT_EQ(WordText(), u"GA____");
  // Slot 5 is empty again because its wrong letter went back, and slots 0 and 1 are fixed.
  EXPECT_EQ(WordKeyboard::emptyWordLetters, (std::vector<int>{2, 3, 4, 5}));
}

TEST_F(KeyboardFixture, WithoutLivesKeysAndChecksAreRefusedWithTheOffer) {
  Label* title = MessageTitle();
  Select(Word(17, u"CAT"));
  TypeKeys(u"C");
  EXPECT_EQ(title->text(), "");
  // The C is placed while there are lives, so the test can tell a refused key from one that
  // removes what is already there.
  ItemManager::SetLives(0, true);
  TypeKeys(u"A");
  EXPECT_EQ(WordText(), u"C__");
  EXPECT_EQ(title->text(), "No more Lives");
  // Cleared so that the message found next must come from CheckWord and not from the refused key.
  title->SetText("");
  kb->CheckWord();
  EXPECT_EQ(title->text(), "No more Lives");
  // C was right, but a refused check must not reveal it.
  EXPECT_EQ(Selected().current, u"___");
}

// --- updates after reveals

TEST_F(KeyboardFixture, ARevealedLetterFliesInFromItsKey) {
  Select(Word(18, u"APPLE"));
  const size_t keysBefore = kb->keyboardLtrs.size();
  const int pBefore = Count(KeyText(), u'P');
  // The reveal is written into the selected word first; SetupWord without a rebuild then compares
  // it with the row and moves a matching key over.
  Selected().current = u"_P___";
  bool landed = false;
  // The callback runs when the letter has landed. The slot, the empty list and the key list are
  // updated before that, so a tap during the flight can't use them again.
  kb->SetupWord(Selected(), false, true, std::nullopt, [&] { landed = true; });
  EXPECT_EQ(WordKeyboard::emptyWordLetters, (std::vector<int>{0, 2, 3, 4}));
  EXPECT_TRUE(kb->word[1]->isSolved);
  EXPECT_EQ(kb->keyboardLtrs.size(), keysBefore - 1);
  Run(2);
  EXPECT_TRUE(landed);
  EXPECT_EQ(WordText(), u"_P___");
  // Compared with the count before, because decoys may add further P keys to the two that APPLE
  // needs.
  EXPECT_EQ(Count(KeyText(), u'P'), pBefore - 1);
}

TEST_F(KeyboardFixture, ARevealedLetterWithoutAKeyIsLoggedAndStaysEmpty) {
  WordData w = Word(19, u"BOX", T::NormalWord, WordState::ActiveRE);
  Select(w);
  LogCapture logs;
  WordData other = w;
  other.answer = u"BIX";
  other.current = u"_I_";
  kb->UpdateKeyboard(other, std::nullopt, nullptr);
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "NOT FOUND: I"));
  // A slot without its letter must stay in the empty list, or the player could no longer fill it.
  EXPECT_EQ(WordKeyboard::emptyWordLetters, (std::vector<int>{0, 1, 2}));
}

TEST_F(KeyboardFixture, ALostPointerIsRepairedByOneRebuild) {
  Select(Word(20, u"CAT"));
  LogCapture logs;
  // A three-letter word has no seventh empty slot, so the next key finds no target. The keyboard
  // rebuilds itself once and then places the letter, so the tap isn't lost.
  WordKeyboard::letterPointer = 7;
  TypeKeys(u"C");
  EXPECT_TRUE(logs.Contains("Fixed -1"));
  EXPECT_EQ(WordText(), u"C__");
  Letter* key = kb->word[0]->partner();
  ASSERT_NE(key, nullptr);
  EXPECT_TRUE(key->node()->activeInHierarchy());
  // The tapped key belonged to the old keyboard. The slot must be linked to its counterpart among
  // the new tiles, as the old one is about to be freed.
  EXPECT_NE(std::find(kb->keyboardLtrs.begin(), kb->keyboardLtrs.end(), key), kb->keyboardLtrs.end());
  Frames(2);  // the old tiles are freed; nothing refers to them
  EXPECT_EQ(kb->word[0]->partner(), key);
}

TEST_F(KeyboardFixture, AnOrientationChangeKeepsThePlacedLetters) {
  UIManager* ui = MakeLevelUI(engine->sceneRoot());
  Select(Word(21, u"APPLE"));
  TypeKeys(u"AP");
  Letter* oldTile = kb->word[0];
  kb->OrientationChange();
  // oldTile is compared as an address and not read, since the rebuild has replaced the tile.
  EXPECT_NE(kb->word[0], oldTile);
  EXPECT_EQ(WordText(), u"AP___");
  EXPECT_EQ(kb->BoundedLetterCount(), 2);
  EXPECT_EQ(WordKeyboard::emptyWordLetters, (std::vector<int>{2, 3, 4}));
  // The hint is written again for the new layout.
  EXPECT_EQ(ui->hintText->text(), UIManager::HintText(Selected()));
  // Three more letters complete the word, so the two restored ones count as placed.
  TypeKeys(u"PLE");
  EXPECT_EQ(Selected().state, WordState::Solved);
}

TEST_F(KeyboardFixture, RefreshWithoutASelectionClosesItForcibly) {
  UIManager* ui = MakeLevelUI(engine->sceneRoot());
  ui->keyboardOpen = true;  // the panel was open, and nothing is selected any more
  // With no word to rebuild, the refresh has to close the panel, even though the flag still says
  // open.
  kb->Refresh();
  EXPECT_FALSE(ui->keyboardOpen);
  Frames(30);
  Select(Word(22, u"CAT"));
  ui->keyboardOpen = true;
  TypeKeys(u"C");
  // Regaining focus leads to the same refresh, but now with a selection, so the panel stays open
  // and the letter survives.
  engine->SetFocus(true);  // the game comes back: the keyboard is rebuilt with its letters
  EXPECT_EQ(WordText(), u"C__");
  EXPECT_TRUE(ui->keyboardOpen);
}

TEST_F(KeyboardFixture, TheBoardFindsTheKeyboardWhileItExists) {
  Select(Word(23, u"CAT"));
  ASSERT_EQ(WordKeyboard::wk, kb);
  Tap(kb->word[1]);
  // The pointer is a position in the list of empty slots, not in the word; this call turns it into
  // a slot index.
  EXPECT_EQ(WordKeyboard::GetEmptyLetterIndexAt(WordKeyboard::letterPointer), 1);
  TypeKeys(u"A");
  WordKeyboard::wk->ClearBoundedLetters();
  EXPECT_EQ(WordText(), u"___");
  engine->Destroy(kb->node());
  Frames(1);
  // Both are static and outlive the keyboard, so they are reset when it goes: a stale wk would
  // dangle, and an old pointer could lie beyond the next word.
  EXPECT_EQ(WordKeyboard::wk, nullptr);
  EXPECT_EQ(WordKeyboard::letterPointer, 0);
}

TEST_F(KeyboardFixture, LetterToStringJoinsTheLabels) {
  Select(Word(24, u"CAT"));
  TypeKeys(u"CA");
  // The third slot is empty and adds no letter, so the text ends with the dash after A.
  EXPECT_EQ(Letter::ToString(kb->word), "C-A-");
}

// --- the daily quiz

class QuizKeyboardTest : public KeyboardFixture {
 protected:
  // The quiz is created after the change to the Menu scene so that it belongs to that scene, and
  // it is then given the keyboard of the fixture.
  void SetUp() override {
    KeyboardFixture::SetUp();
    EnterScene("Menu");
    quiz = engine->sceneRoot()->CreateChild("Quiz")->AddComponent<QuizManager>();
    quiz->wordKeyboard = kb;
    quiz->keyboardSize = 14;
  }
  QuizManager* quiz = nullptr;
};

TEST_F(QuizKeyboardTest, ARightAnswerLiftsTheWordAndStoresNothing) {
  ASSERT_TRUE(WordKeyboard::InQuiz());
  WordData w(0, {0, 0}, {}, u"SUN", u"", T::KeyWord, std::nullopt, 5);
  Select(w);
  // In a level, zero lives would refuse the very first key.
  ItemManager::SetLives(0, true);  // the quiz needs no lives
  TypeKeys(u"SUN");
  EXPECT_EQ(PlayerStats::solvedQuizWords(), 1);
  EXPECT_TRUE(Played("keyword_solve"));
  // The quiz doesn't write the result into the word: it stays blank and unsolved although the row
  // shows SUN.
  EXPECT_EQ(Selected().current, u"___");
  EXPECT_NE(Selected().state, WordState::Solved);
  EXPECT_FALSE(quiz->wordActive);
  // 0.25 s is just past the 0.2 s delay, so the flag is seen false right after the solve and true
  // here.
  Run(0.25);
  EXPECT_TRUE(quiz->wordActive) << "the word is lifted 0.2 s after the solve";
  Run(2);
  EXPECT_EQ(QuizManager::progress(), 1) << "the letter sequence ran and filled a tick";
  EXPECT_EQ(WordText(), u"SUN");
  EXPECT_EQ(LevelLoader::solvedWords(), 0);
}

TEST_F(QuizKeyboardTest, AWrongAnswerShakesTheLettersAndCostsNothing) {
  WordData w(0, {0, 0}, {}, u"SUN", u"", T::KeyWord, std::nullopt, 5);
  Select(w);
  TypeKeys(u"???");
  EXPECT_EQ(PlayerStats::solvedQuizWords(), 0);
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  // Stops in the middle of the shake, when the tile is visibly turned; a second later it must
  // stand straight again.
  Run(0.2);
  EXPECT_NE(kb->word[0]->node()->rotation, 0);
  Run(1);
  EXPECT_FLOAT_EQ(kb->word[0]->node()->rotation, 0);
  EXPECT_EQ(Selected().current, u"___");
}

}  // namespace
}  // namespace mw
