/*
 * Plays small levels and checks what the word boxes and the lines between them do: letter reveals,
 * labels, frames, effects, key payment, selection and line meshes. A test plays a level first and
 * then fetches boxes by word id. It changes them through their own calls or through
 * GameManager::SetSolved, and lets time pass with Run before it looks at anything animated.
 * Solving a word starts a chain: its line grows, the neighbour's box opens, and the selection
 * moves on. The active word, the connections and the button lock are static, so every box in a
 * test sees the same ones.
 */
#include "board_fixture.h"
#include "core/level_ui.h"

#include <gmock/gmock.h>

#include "framework/uanim_object.h"
#include "support/printers.h"

namespace mw {
namespace {

using ::testing::ElementsAre;

// Effects are found by object name under board.texts, so these strings must match the names the
// effect objects carry. With another name the count would be 0.
class WordObjectTest : public BoardFixture {
 protected:
  int SparkCount() const { return CountNamed(board.texts, "Letter Sparkle"); }
  int BurstCount() const { return CountNamed(board.texts, "Solve Burst"); }
};

// --- letters

struct SolveCase {
  // Hidden positions are underscores, and the string has one character for each position of the
  // answer.
  std::u16string current;
  int count;
  SelectMode mode;
  // The first position to try in Selected mode. The Random and First calls here pass -1.
  int select;
  bool replace;
  std::u16string returned;
  // Differs from the returned text only when nothing is to be stored; then it equals the text the
  // case started with.
  std::u16string stored;
};
void PrintTo(const SolveCase& c, std::ostream* os) {
  const char* mode = c.mode == SelectMode::Random ? "random" : c.mode == SelectMode::First ? "first" : "selected";
  *os << c.count << " of " << Quoted(c.current) << ", " << mode << " from " << c.select
      << (c.replace ? ", stored" : ", returned only");
}

class SolveLettersTest : public WordObjectTest, public ::testing::WithParamInterface<SolveCase> {};

// The progress text is written straight into the word's data, so each case starts from its own mix
// of shown and hidden letters. The answer is "Cattle", so each case needs six characters.
TEST_P(SolveLettersTest, RevealsTheChosenPositions) {
  Play(MakeLevel("Cat", {{1, T::StartWord, {0, 0}, {2}, u"Pet"}, {2, T::NormalWord, {0, 3}, {1}, u"Cattle"}}));
  WordObject* wo = Word(2);
  const SolveCase& c = GetParam();
  wo->data.current = c.current;
  EXPECT_EQ(wo->SolveLetters(c.count, c.mode, c.select, c.replace), c.returned);
  EXPECT_EQ(wo->data.current, c.stored);
}

// In the last case three letters are asked for from index 5, but the answer ends there, so one
// letter is revealed. That completes the stored word, which then comes back in capitals: "Cattl_"
// turns into "CATTLE". The partial reveals keep the case of the answer, as in "Catt__".
INSTANTIATE_TEST_SUITE_P(
    Cases, SolveLettersTest,
    ::testing::Values(
        // The pointed position, stored.
        SolveCase{u"C_____", 1, SelectMode::Selected, 2, true, u"C_t___", u"C_t___"},
        // A negative start means the first position.
        SolveCase{u"______", 2, SelectMode::Selected, -1, true, u"Ca____", u"Ca____"},
        // First hidden letters, returned only.
        SolveCase{u"C_t___", 2, SelectMode::First, -1, false, u"Catt__", u"C_t___"},
        // Positions past the end are skipped.
        SolveCase{u"Cattl_", 3, SelectMode::Selected, 5, true, u"CATTLE", u"CATTLE"}));

TEST_F(WordObjectTest, SolveLettersOfTheSmallCatAnswer) {
  // The examples of the word box: C__ of CAT.
  Play(MakeLevel("Cat3", {{1, T::StartWord, {0, 0}, {2}, u"Pet"}, {2, T::NormalWord, {0, 3}, {1}, u"CAT"}}));
  WordObject* wo = Word(2);
  wo->data.current = u"C__";
  EXPECT_EQ(wo->SolveLetters(1, SelectMode::Selected, 2, true), u"C_T");
  EXPECT_EQ(wo->data.current, u"C_T");
  // Two letters are asked for but just one is hidden, so the result is the full word. Nothing is
  // stored, which is why index 1 is still unsolved below.
  EXPECT_EQ(wo->SolveLetters(2, SelectMode::First, -1, false), u"CAT");
  EXPECT_EQ(wo->data.current, u"C_T");
  EXPECT_THAT(wo->UnsolvedIDs(), ElementsAre(1));
}

// "E_e_____" hides six of eight letters, so three reveals must leave three underscores. If a
// position were drawn twice, or a shown one were drawn, more than three would stay hidden. The
// positions are random, so the test counts them and compares each shown letter with the answer.
TEST_F(WordObjectTest, RandomRevealTakesDistinctHiddenPositions) {
  Play(MakeLevel("Rand", {{1, T::StartWord, {0, 0}, {2}, u"Pet"}, {2, T::NormalWord, {0, 3}, {1}, u"Elephant"}}));
  WordObject* wo = Word(2);
  wo->data.current = u"E_e_____";
  const std::u16string out = wo->SolveLetters(3, SelectMode::Random, -1, true);
  int hidden = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == u'_') ++hidden;
    else EXPECT_EQ(out[i], u"Elephant"[i]) << i;
  }
  EXPECT_EQ(hidden, 3);
  // Three letters are still hidden, so the stored reveal must not solve the word.
  EXPECT_EQ(wo->data.state, WordState::Active);
}

TEST_F(WordObjectTest, RevealingTheLastLetterSolvesTheWord) {
  Play(SkyLevel());
  WordObject* wo = Word(2);
  // One hidden letter is left, at index 3. Storing it must do more than fill the text: the state
  // changes and the line to word 4 appears.
  wo->data.current = u"MOO_";
  wo->SolveLetters(1, SelectMode::Selected, 3, true);
  EXPECT_EQ(wo->data.state, WordState::Solved);
  EXPECT_EQ(wo->data.current, u"MOON");
  // Lines are keyed by the two word ids with a dash between them.
  ASSERT_NE(GameManager::connections.count("2-4"), 0u);
}

// --- labels and frames

TEST_F(WordObjectTest, LabelTextsByState) {
  Play(MakeLevel("Texts", {{1, T::StartWord, {0, 0}, {2, 3, 4}, u"Fruit"},
                           {2, T::NormalWord, {0, 3}, {1}, u"Apple"},
                           {3, T::PhantomWord, {3, 3}, {1}, u"Big Apple"},
                           {4, T::PhantomWord, {-3, 3}, {1}, u"BIG APPLE"}}));
  // An open normal word shows its progress in the case of the answer plus the length, so "_P___"
  // reads "_p___ (5)". A solved word shows the answer itself, whatever the progress text holds. A
  // phantom word gives no length away: its hidden tail shrinks to "...?", so "BIG A____" becomes
  // "Big A...?" for the answer "Big Apple".
  Word(2)->data.current = u"_P___";
  EXPECT_EQ(Word(2)->SetWordText(WordState::Active), "_p___ (5)");
  EXPECT_EQ(Word(2)->SetWordText(WordState::Solved), "Apple");
  EXPECT_EQ(Word(2)->SetWordText(WordState::Invisible), "");
  Word(3)->data.current = u"BIG A____";
  EXPECT_EQ(Word(3)->SetWordText(WordState::Active), "Big A...?");
  Word(4)->data.current = u"BIG A____";
  EXPECT_EQ(Word(4)->SetWordText(WordState::ActiveRE), "BIG A...?");
  Word(4)->UpdateWord(true);
  EXPECT_EQ(Word(4)->word->text(), "BIG A...?");
  EXPECT_EQ(Word(4)->word->color, Color(1, 1, 1, 1));
}

TEST_F(WordObjectTest, FramesFollowTypeStateAndTheShownClue) {
  Play(MakeLevel("Frames", {{1, T::StartWord, {0, 0}, {2, 3, 4, 5, 6}, u"Root"},
                            {2, T::NormalWord, {0, 3}, {1}, u"Leaf"},
                            {3, T::KeyWord, {3, 3}, {1}, u"Seed"},
                            {4, T::CluelessWord, {-3, 3}, {1}, u"Bark"},
                            {5, T::PhantomWord, {3, -3}, {1}, u"Twig"},
                            {6, T::CluelessWord, {-3, -3}, {1}, u"Stem"}}));
  // The start word's frame fields serve as the reference for the other boxes too, so the frames
  // must compare equal from box to box.
  WordObject* root = Word(1);
  EXPECT_EQ(root->frame(), root->wordboxStartWord);
  EXPECT_EQ(Word(2)->frame(), root->wordbox);
  EXPECT_EQ(Word(3)->frame(), root->wordboxKey);
  EXPECT_EQ(Word(4)->frame(), root->wordboxClueless);
  EXPECT_EQ(Word(5)->frame(), root->wordboxGhost);
  // The clue bought: the normal frame, open and solved.
  Word(6)->SetState(WordState::ActiveSH, false, true);
  EXPECT_EQ(Word(6)->frame(), root->wordbox);
  // Word 6 is still a clueless word by type, yet once its clue is shown it must also take the
  // normal solved frame. Word 4, solved below without its clue, keeps the clueless one.
  GameManager::SetSolved(6, false);
  EXPECT_EQ(Word(6)->frame(), root->wordboxSolved);
  for (int id : {2, 3, 4, 5}) GameManager::SetSolved(id, false);
  EXPECT_EQ(Word(2)->frame(), root->wordboxSolved);
  EXPECT_EQ(Word(3)->frame(), root->wordboxKeySolved);
  EXPECT_EQ(Word(4)->frame(), root->wordboxCluelessSolved);
  EXPECT_EQ(Word(5)->frame(), root->wordboxGhostSolved);
  // Every look is its own colour, so the types tell apart on the board.
  const std::vector<Color> looks = {root->wordboxStartWord.color, root->wordbox.color,
                                    root->wordboxSolved.color,    root->wordboxKey.color,
                                    root->wordboxKeySolved.color, root->wordboxClueless.color,
                                    root->wordboxCluelessSolved.color, root->wordboxGhost.color,
                                    root->wordboxGhostSolved.color};
  // Compares each pair once; nine looks make 36 comparisons.
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = i + 1; j < looks.size(); ++j) EXPECT_NE(looks[i], looks[j]) << i << " " << j;
  EXPECT_EQ(Word(2)->word->color, Color(1, 1, 1, 1));  // solved answers read in white
}

TEST_F(WordObjectTest, BoxFitsItsLabel) {
  Play(MakeLevel("Fit", {{1, T::StartWord, {0, 0}, {2, 3}, u"A"},
                         {2, T::NormalWord, {0, 3}, {1}, u"Extraordinarily"},
                         {3, T::CluelessWord, {3, 3}, {1}, u"Unbelievably"}}));
  Node* small = Word(1)->node();
  // The label "A" needs less room than the minimum, so the minimum width applies.
  EXPECT_FLOAT_EQ(small->sizeDelta.x, Word(1)->minWidth);
  EXPECT_FLOAT_EQ(small->sizeDelta.y, WordObject::kHeight);
  WordObject* big = Word(2);
  EXPECT_FLOAT_EQ(big->node()->sizeDelta.x, big->word->preferredWidth() + big->margin);
  WordObject* clueless = Word(3);
  // The width of a clueless box is its label plus margin, rounded up to a whole number of steps.
  // If the step were 10 and the label with margin needed 43, the box would be 50 wide. The three
  // checks below pin this: a multiple of the step, not below the need, and less than one step
  // above it.
  const float w = clueless->node()->sizeDelta.x;
  EXPECT_NEAR(std::fmod(w, WordObject::kCluelessStep), 0, 1e-3);
  EXPECT_GE(w, clueless->word->preferredWidth() + clueless->margin);
  EXPECT_LT(w, clueless->word->preferredWidth() + clueless->margin + WordObject::kCluelessStep);
  // The label is sized and placed with its box.
  EXPECT_EQ(big->word->node()->sizeDelta, big->node()->sizeDelta);
  EXPECT_NEAR(big->word->node()->anchoredPosition.x, big->node()->anchoredPosition.x, 1e-3);
}

// --- effects

TEST_F(WordObjectTest, OpeningPopsTheBoxInOverAboutEightTenthsOfASecond) {
  Play(SkyLevel());
  GameManager::SetSolved(2, true);
  // The line from 2 to 4 takes one second to grow, and the box of 4 opens after that. One time
  // step later the box is shown but still below half its size.
  Run(1.0 + kDt);
  WordObject* wo = Word(4);
  ASSERT_TRUE(wo->shown());
  const float full = BoardFactory::kBoxScale;
  EXPECT_LT(wo->node()->scale, 0.5f * full);
  Run(0.4);
  EXPECT_GT(wo->node()->scale, 0.5f * full);
  // The label has a node of its own, so it must follow the scale of the box during the pop as well
  // as at its end.
  EXPECT_NEAR(wo->word->node()->scale, wo->node()->scale, 1e-5);
  Run(0.5);
  EXPECT_FLOAT_EQ(wo->node()->scale, full);
}

TEST_F(WordObjectTest, RevealedLettersSparkleAndEffectsGoAfterFourSeconds) {
  Play(SkyLevel());
  WordObject* wo = Word(2);
  wo->SolveLetters(2, SelectMode::First, -1, true);
  // One sparkle for each revealed letter. The runs of 3.9 and then 0.2 seconds bracket the four
  // seconds an effect lives.
  EXPECT_EQ(SparkCount(), 2);
  Run(3.9);
  EXPECT_EQ(SparkCount(), 2);
  Run(0.2);
  EXPECT_EQ(SparkCount(), 0);
  // Restoring shows letters without effects.
  wo->data.current = u"MOO_";
  wo->UpdateWord(true);
  EXPECT_EQ(SparkCount(), 0);
}

TEST_F(WordObjectTest, SolveBurstSpreadsOneCopyPerStretchOfBoxWidth) {
  Play(SkyLevel());
  WordObject* wo = Word(2);
  GameManager::SetSolved(2, true);
  // expDensity is the stretch of width that one copy covers. A box 290 wide with a density of 100
  // would get 3 copies, since 2.9 rounds to 3.
  const int expected = static_cast<int>(std::lround(wo->node()->sizeDelta.x / wo->expDensity));
  // With a single copy expected, the count below would not show that the burst spreads.
  ASSERT_GT(expected, 1);
  EXPECT_EQ(BurstCount(), expected);
  Run(4.1);
  EXPECT_EQ(BurstCount(), 0);
}

TEST_F(WordObjectTest, KeyWordPaysItsKeysOnceDuringPlay) {
  Play(SkyLevel());
  GameManager::SetSolved(3, true);
  GameManager::SerializeProgress();  // as the keyboard does after the solve
  EXPECT_EQ(inventory->keys, 2);  // stored with the answer, the flight follows
  // The first seven characters are the first three lines, and the third is the key count. The file
  // must already hold the 2 keys while the flight is still to come.
  EXPECT_EQ(store->files["items.txt"].substr(0, 7), "0\n10\n2\n");
  // The keyboard has already marked the word solved when it reports the solve.
  GameManager::SetSolved(3, true);
  GameManager::SerializeProgress();
  Run(3);
  EXPECT_EQ(inventory->keys, 2);
  // The displayed count catches up with the stored one once the keys have landed.
  EXPECT_EQ(inventory->keysVisual, 2);
}

TEST_F(WordObjectTest, KeyWordRestoredFromTheProgressFilePaysNothing) {
  // Must be written before Play, which reads it. A word's line holds id, state and progress text,
  // so "3#2#STAR" restores word 3 as solved.
  WriteProgress("Sky Test", "0.2#0#0#500\n1#2#SUN\n3#2#STAR\n");
  Play(SkyLevel());
  EXPECT_EQ(Word(3)->data.state, WordState::Solved);
  Run(3);
  EXPECT_EQ(inventory->keys, 0);
  // Reported again later (a second check), still nothing.
  GameManager::SetSolved(3, true);
  EXPECT_EQ(inventory->keys, 0);
}

// --- selection

TEST_F(WordObjectTest, SelectionMovesTheGlow) {
  Play(SkyLevel());
  WordObject* a = Word(2);
  WordObject* b = Word(3);
  a->Select();
  // Long enough for the glow to fade in; its alpha is checked for exactly 1.
  Run(0.7);
  EXPECT_EQ(WordObject::activeWord, a);
  EXPECT_TRUE(a->wordGlow->node()->activeSelf());
  EXPECT_EQ(a->wordGlow->current.color.a, 1);
  b->Select();
  Run(0.7);
  EXPECT_EQ(WordObject::activeWord, b);
  // The old glow must be switched off as a node, not just faded out.
  EXPECT_FALSE(a->wordGlow->node()->activeSelf());
  EXPECT_TRUE(b->wordGlow->node()->activeSelf());
  EXPECT_EQ(Count("word_click"), 2);
}

TEST_F(WordObjectTest, TapsAreIgnoredWhileADragHoldsTheButtonLock) {
  Play(SkyLevel());
  MakeLevelUI(engine->sceneRoot());
  // Both clicks go to the same box, so the lock is the one thing that decides between them.
  CameraMove::btnLock = true;
  Word(2)->button->Click();
  EXPECT_EQ(WordObject::activeWord, nullptr);
  CameraMove::btnLock = false;
  Word(2)->button->Click();
  EXPECT_EQ(WordObject::activeWord, Word(2));
}

TEST_F(WordObjectTest, AfterASolveTheNearestOpenNeighbourIsSelected) {
  // 2 and 3 are neighbours of 1 at the same distance: the first listed wins.
  Play(MakeLevel("Near", {{1, T::StartWord, {0, 0}, {2, 3}, u"Hub"},
                          {2, T::NormalWord, {-3, 0}, {1, 4}, u"West"},
                          {3, T::NormalWord, {3, 0}, {1}, u"East"},
                          {4, T::NormalWord, {-3, 2}, {2}, u"North"}}));
  UIManager* ui = MakeLevelUI(engine->sceneRoot());
  // Called directly on the solved start word, so the search is tested without the delays of a
  // solve. Words 2 and 3 both lie 3 units away, and 2 comes first in the neighbour list.
  Word(1)->FocusToNearestNeighbour();
  // The panel closes over 0.3 seconds first; then the nearest neighbour is selected.
  EXPECT_FALSE(ui->keyboardOpen);
  Run(0.25);
  EXPECT_EQ(WordObject::activeWord, nullptr);
  Run(0.15);
  EXPECT_EQ(WordObject::activeWord, Word(2));
  EXPECT_TRUE(ui->keyboardOpen);
  // After solving West, its hidden neighbour North is nearer than anything else; the panel
  // closes again first.
  GameManager::SetSolved(2, true);
  // At 1.05 seconds West has lost the selection and North does not have it yet. The total of 1.4
  // seconds covers one second for the line to grow and 0.3 for the panel to close.
  Run(1.05);
  EXPECT_EQ(WordObject::activeWord, nullptr);
  Run(0.35);
  EXPECT_EQ(WordObject::activeWord, Word(4));
}

TEST_F(WordObjectTest, SolveWithNothingLeftToOpenClosesTheKeyboardAndSelectsNothing) {
  Play(MakeLevel("End", {{1, T::StartWord, {0, 0}, {2}, u"Cat"}, {2, T::NormalWord, {0, 3}, {1}, u"Dog"}}));
  UIManager* ui = MakeLevelUI(engine->sceneRoot());
  WordObject::SetActiveWord(Word(2));
  // Opened by hand, so that finding it closed at the end proves the solve closed it.
  ui->keyboardOpen = true;
  GameManager::SetSolved(2, true);
  Run(1.4);
  EXPECT_FALSE(ui->keyboardOpen);
  EXPECT_EQ(WordObject::activeWord, nullptr);
}

// --- lines

TEST(ConnectionGeometryTest, LineMeshOfTwoPoints) {
  // Each point gives two vertices, the right one first, at half the width to either side: a width
  // of 4 puts them at x = 2 and x = -2.
  const ConnectionObject::LineMesh m({{0, 0}, {0, 10}}, 4, 0.5f);
  ASSERT_EQ(m.verts.size(), 4u);
  // right of an upward line points along +x
  EXPECT_EQ(ConnectionObject::GetRight({0, 0}, {0, 10}), Vec2(1, 0));
  EXPECT_EQ(m.verts[0], Vec2(2, 0));
  EXPECT_EQ(m.verts[1], Vec2(-2, 0));
  EXPECT_EQ(m.verts[2], Vec2(2, 10));
  EXPECT_EQ(m.verts[3], Vec2(-2, 10));
  EXPECT_THAT(m.uv, ElementsAre(Vec2(0, 0), Vec2(0.5f, 0), Vec2(0, 5), Vec2(0.5f, 5)));
  // Two triangles share the diagonal from vertex 0 to vertex 3. Both run in the same direction, so
  // both face the same way.
  EXPECT_THAT(m.VertsToTris(), ElementsAre(0, 2, 3, 1, 0, 3));
}

TEST_F(WordObjectTest, ActiveLineGrowsOverOneSecondFromTheSolvedWord) {
  Play(SkyLevel());
  GameManager::SetSolved(2, true);
  ConnectionObject* line = GameManager::connections["2-4"];
  ASSERT_NE(line, nullptr);
  const Vec2 from = Word(2)->position(), to = Word(4)->position();
  // Vertices 2 and 3 are the pair at the far end of a two-point line, so their middle is the tip
  // on the line's axis.
  auto tip = [&] { return (line->meshFilter.verts[2] + line->meshFilter.verts[3]) / 2; };
  Run(0.5);
  const float half = Vec2::Distance(from, tip()) / Vec2::Distance(from, to);
  // The bounds are wide because the growth need not be linear; halfway through, the tip just has
  // to be clearly on its way.
  EXPECT_GT(half, 0.1f);
  EXPECT_LT(half, 0.9f);
  Run(0.6);
  EXPECT_NEAR(tip().x, to.x, 1e-2);
  EXPECT_NEAR(tip().y, to.y, 1e-2);
  EXPECT_FLOAT_EQ(line->width(), line->activeWidth);
  EXPECT_EQ(line->material(), line->activeLine);
  ASSERT_NE(line->meshRenderer, nullptr);
  // Two triangles of three indices each.
  EXPECT_EQ(line->meshRenderer->indices.size(), 6u);
}

}  // namespace
}  // namespace mw
