/*
 * Checks which boosters a word is offered and what using one does to the word, the inventory, the
 * keyboard and the saved progress. A table test asks the static offer rule about bare words, while
 * the other tests play a small level on a real engine. There a test stocks an item or gems,
 * selects a word, which makes it the active word and fills its keyboard, and then calls the
 * booster. Word data, stock and progress file change at once, so they can be checked right after
 * the call; letters and row positions need time to run first.
 */
#include "board_fixture.h"
#include "core/level_ui.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cctype>

#include "core/ghost_word.h"
#include "core/letter.h"
#include "core/word_keyboard.h"
#include "framework/uanim_object.h"
#include "platform/services/adverts.h"
#include "services/ad_manager.h"
#include "support/analytics_recorder.h"
#include "support/bare_panels.h"

namespace mw {
namespace {

using Offer = BoosterPanel::Offer;

// --- what is offered

struct OfferCase {
  const char* name;
  WordData::Type type;
  std::u16string answer;
  // Underscores mark hidden letters, and Reveal50 depends on their number: five hidden letters are
  // too few for it and six are enough.
  std::u16string current;
  WordState state;
  // A hint of "0" counts as no clue, so a clueless word with that hint is not offered the clue
  // booster.
  std::u16string hint;
  bool tutorial;
  // Filled by position, so reordering the bools of Offer would change what the table means without
  // a compile error. The empty braces of the solved and tutorial rows stand for no booster.
  Offer want;
};
// Found by GoogleTest through the parameter's namespace, so a failure names the case instead of
// dumping its bytes.
void PrintTo(const OfferCase& c, std::ostream* os) { *os << c.name; }

// Needs no engine or scene: the offer follows from the word's data and the tutorial flag alone.
class BoosterOfferTest : public ::testing::TestWithParam<OfferCase> {};

TEST_P(BoosterOfferTest, FitsTheWord) {
  const OfferCase& c = GetParam();
  WordObject wo;
  wo.data = WordData(7, {0, 0}, {}, c.answer, c.hint, c.type);
  // The progress is set after construction because the constructor call above passes only the
  // word's fixed description.
  wo.data.current = c.current;
  wo.data.state = c.state;
  EXPECT_EQ(BoosterPanel::OfferFor(wo, c.tutorial), c.want) << c.name;
}

using T = WordData::Type;
using S = WordState;
// r1, r1kw, r50, re, rc
INSTANTIATE_TEST_SUITE_P(
    Table, BoosterOfferTest,
    ::testing::Values(
        OfferCase{"key word", T::KeyWord, u"Star", u"____", S::Active, u"h", false, {false, true, false, true, false}},
        OfferCase{"key word, extras gone", T::KeyWord, u"Star", u"____", S::ActiveRE, u"h", false,
                  {false, true, false, false, false}},
        OfferCase{"5 hidden", T::NormalWord, u"Apple", u"_____", S::Active, u"h", false, {true, false, false, true, false}},
        OfferCase{"6 hidden", T::NormalWord, u"Banana", u"______", S::Active, u"h", false, {true, false, true, true, false}},
        OfferCase{"nothing hidden", T::NormalWord, u"Apple", u"APPLE", S::Active, u"h", false,
                  {false, false, false, true, false}},
        OfferCase{"clueless", T::CluelessWord, u"Planet", u"______", S::Active, u"h", false, {true, false, true, true, true}},
        OfferCase{"clueless without a clue", T::CluelessWord, u"Planet", u"______", S::Active, u"0", false,
                  {true, false, true, true, false}},
        OfferCase{"clue shown", T::CluelessWord, u"Moon", u"____", S::ActiveSH, u"h", false,
                  {true, false, false, true, false}},
        OfferCase{"clue shown, extras gone", T::CluelessWord, u"Moon", u"____", S::ActiveRESH, u"h", false,
                  {true, false, false, false, false}},
        OfferCase{"clue hidden, extras gone", T::CluelessWord, u"Moon", u"____", S::ActiveRE, u"h", false,
                  {true, false, false, false, true}},
        OfferCase{"phantom", T::PhantomWord, u"Big Dipper", u"___ ______", S::Active, u"h", false,
                  {true, false, false, true, false}},
        OfferCase{"solved", T::NormalWord, u"Banana", u"BANANA", S::Solved, u"h", false, {}},
        OfferCase{"tutorial", T::NormalWord, u"Banana", u"______", S::Active, u"h", true, {}}),
    [](const ::testing::TestParamInfo<OfferCase>& p) {
      std::string n;
      // GoogleTest accepts only letters, digits and underscores in a test name, so "key word,
      // extras gone" becomes "key_word__extras_gone". Two case names must not become equal this
      // way. The cast is needed because isalnum is undefined for negative char values.
      for (const char* c = p.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

class BoosterPanelTest : public BoardFixture {
 protected:
  std::shared_ptr<LevelData> Level() {
    // The five other words all touch the start word, so each can be selected without solving
    // another first. Banana and Cabbage have six and seven letters, enough for Reveal50, and
    // Pepper brings a clue of its own.
    return MakeLevel("Boost", {{1, T::StartWord, {0, 0}, {2, 3, 4, 5, 6}, u"Food"},
                               {2, T::NormalWord, {-3, 0}, {1}, u"Banana"},
                               {3, T::NormalWord, {3, 0}, {1}, u"Cabbage"},
                               {4, T::KeyWord, {0, 3}, {1}, u"Salt"},
                               {5, T::CluelessWord, {0, -3}, {1}, u"Pepper", u"Hot and black."},
                               {6, T::PhantomWord, {3, 3}, {1}, u"Ice Cream"}});
  }
  void SetUp() override {
    BoardFixture::SetUp();
    // The level scene's letter keyboard, phantom-word entry, shop and dialogs beside the board.
    engine->RegisterScene("GameWorld", [this](Node& root) {
      // Runs again at every load of the scene, so these pointers follow the newest scene after a
      // second Play.
      board = BoardFactory::Build(&root);
      boosters = BoosterPanel::Build(&root);
      cleared = BuildLevelClearedPanel(&root);
      board.gameManager->levelClearedPanel = cleared;
      keyboard = WordKeyboard::Create(&root);
      ghost = GhostWord::Create(&root);
    });
    Play(Level());
    // These two hang on the scene root, which exists only once Play has loaded the scene. The
    // scene builder does not make them, so a test that plays again must not use them afterwards.
    shop = MakeBareShop(engine->sceneRoot());
    messages = MakeBareMessages(engine->sceneRoot());
  }
  // Selects the word and shows its keys, as the word panel does when it opens.
  void Select(int32_t id) {
    WordObject::SetActiveWord(Word(id));
    // A phantom word has its own entry and the other types share the letter keyboard. The null
    // checks let Select work in a scene that builds neither, such as the tutorial.
    if (Word(id)->data.type == T::PhantomWord) {
      if (GhostWord::gw) GhostWord::gw->SetupWord(Word(id)->data);
    } else if (WordKeyboard::wk) {
      WordKeyboard::wk->SetupWord(Word(id)->data, true, true);
    }
    // Long enough for the row's 0.3 s change, so positions and shown boosters can be read right
    // after Select.
    Run(0.35);
  }
  // Places a free key on the word row, as a player's tap does.
  void PlaceAKey() {
    // Row breaks sit among the keys under the name SPLIT, and a key with a partner is already
    // placed, so both are passed over. Without a free key nothing is clicked.
    for (Letter* k : keyboard->keyboardLtrs)
      if (k->node()->name != "SPLIT" && !k->partner()) {
        k->button->Click();
        return;
      }
  }
  // Keys the selected word does not need (row breaks aside).
  int Decoys() const {
    int n = 0;
    for (Letter* k : keyboard->GetExtraKeyboardLetters()) n += k->node()->name != "SPLIT";
    return n;
  }
  std::u16string KeyboardWord() const {
    // An empty box becomes an underscore, which makes the row comparable with the word's current
    // text.
    std::u16string s;
    for (Letter* l : keyboard->word) s += l->letter().empty() ? std::u16string(u"_") : l->letter();
    return s;
  }
  std::u16string GhostKeys() const {
    std::u16string s;
    for (Letter* k : ghost->keyboardLetters) s += k->letter();
    // Sorted so that the order of the keys on screen does not matter. Ice Cream needs each of its
    // letters once, which gives ACEIMR when no decoys are left.
    std::sort(s.begin(), s.end());
    return s;
  }
  std::string StoredLine(int32_t id) const {
    const std::string file = ProgressFile("Boost");
    const std::string head = std::to_string(id) + "#";
    // The leading line break ties the id to the start of a line, so word 2 does not match inside
    // "12#", and the header line is never taken for a word. A result such as "2#1#B_n___" holds
    // id, state and letters; the states seen here are 1 active, 2 solved, 3 extras removed and 4
    // clue shown. On a last line without a break the length overshoots and substr stops at the end
    // of the file.
    const size_t at = file.find("\n" + head);
    return at == std::string::npos ? "<none>" : file.substr(at + 1, file.find('\n', at + 1) - at - 1);
  }
  static int Hidden(const WordObject* wo) {
    int c = 0, l = 0;
    wo->data.GetCorrectCount(c, l);
    // Letters in total minus correct ones: an untouched Banana gives 6 - 0 = 6.
    return l - c;
  }
  std::vector<std::string> ShownBoosters() const {
    std::vector<std::string> out;
    // Listed from left to right as the row lays them out, with the clue before RemoveExtra.
    // Offer's fields have these two the other way round.
    for (UAnimObject* f : {boosters->r1AO, boosters->r1kwAO, boosters->r50AO, boosters->rcAO, boosters->reAO})
      if (f->node()->activeSelf()) out.push_back(f->node()->name);
    return out;
  }
  AnalyticsRecorder analytics;
  WordKeyboard* keyboard = nullptr;
  GhostWord* ghost = nullptr;
  Store* shop = nullptr;
  MessageManager* messages = nullptr;
};

TEST_F(BoosterPanelTest, KeyWordShowsItsTwoBoostersSpreadAcrossTheHolder) {
  Select(4);
  EXPECT_THAT(ShownBoosters(), ::testing::ElementsAre("Booster: RevealOneKW", "Booster: RemoveExtra"));
  // The values fit a width of 900 cut into equal slots with a booster in the middle of each: two
  // slots of 450 put the centres at 225 either side, four slots of 225 put the outer ones at
  // 337.5.
  EXPECT_NEAR(boosters->r1kwAO->node()->anchoredPosition.x, -225, 1e-3);
  EXPECT_NEAR(boosters->reAO->node()->anchoredPosition.x, 225, 1e-3);
  EXPECT_TRUE(boosters->revealOneKW->interactable);
  Select(5);
  EXPECT_THAT(ShownBoosters(), ::testing::ElementsAre("Booster: RevealOne", "Booster: Reveal50", "Booster: RevealClue",
                                                      "Booster: RemoveExtra"));
  EXPECT_NEAR(boosters->r1AO->node()->anchoredPosition.x, -337.5, 1e-3);
  EXPECT_NEAR(boosters->reAO->node()->anchoredPosition.x, 337.5, 1e-3);
  // No advert service runs in this test, so the clue shows its price in gems.
  EXPECT_EQ(boosters->revealClueTxt->text(), "<sprite name=gems>5");
}

TEST_F(BoosterPanelTest, AFittedHolderKeepsTheShownBoostersTogetherClearOfItsRightEdge) {
  // With a slot width set, the holder's width follows the number of shown boosters instead of
  // being shared out among them.
  boosters->slotWidth = 180;
  boosters->rightEdge = 250;
  Node* holder = boosters->holder;
  // Two boosters: one slot each, around the middle.
  Select(4);
  EXPECT_NEAR(holder->sizeDelta.x, 360, 1e-3);
  EXPECT_NEAR(holder->anchoredPosition.x, 0, 1e-3);
  EXPECT_NEAR(boosters->r1kwAO->node()->anchoredPosition.x, -90, 1e-3);
  EXPECT_NEAR(boosters->reAO->node()->anchoredPosition.x, 90, 1e-3);
  // Four: 720 wide, moved left just so far that the group ends at the right edge.
  Select(5);
  EXPECT_NEAR(holder->sizeDelta.x, 720, 1e-3);
  // Half of 720 is 360, which passes the edge at 250 by 110. The pair above reaches only 180 and
  // so stays centred. Booster positions are relative to the holder and do not include this shift.
  EXPECT_NEAR(holder->anchoredPosition.x, -110, 1e-3);
  EXPECT_NEAR(boosters->r1AO->node()->anchoredPosition.x, -270, 1e-3);
  EXPECT_NEAR(boosters->rcAO->node()->anchoredPosition.x, 90, 1e-3);
  EXPECT_NEAR(boosters->reAO->node()->anchoredPosition.x, 270, 1e-3);
  // A solved word shows none: the holder shrinks away with them.
  Select(1);
  EXPECT_TRUE(ShownBoosters().empty());
  EXPECT_NEAR(holder->sizeDelta.x, 0, 1e-3);
}

TEST_F(BoosterPanelTest, TutorialOffersNoBooster) {
  // Only the scene's name tells the row that this is a tutorial; the level is the same one the
  // other tests play.
  engine->RegisterScene("Tutorial", [this](Node& root) {
    board = BoardFactory::Build(&root);
    boosters = BoosterPanel::Build(&root);
  });
  LevelData::current = Level();
  engine->LoadScene("Tutorial");
  Frames(2);
  // Cabbage with seven hidden letters would be offered RevealOne, Reveal50 and RemoveExtra in a
  // normal level.
  Select(3);
  EXPECT_TRUE(ShownBoosters().empty());
}

TEST_F(BoosterPanelTest, RevealHalfRevealsThreeOfSixOrSevenHiddenLetters) {
  for (int32_t id : {2, 3}) {
    // Stocked anew for each word, so both rounds go from 2 to 1.
    ItemManager::SetReveal50(2, true);
    Select(id);
    const int before = Hidden(Word(id));
    ASSERT_EQ(before, id == 2 ? 6 : 7);
    // A placed key and a moved pointer give the booster something to undo; without them the checks
    // for zero further down would prove nothing.
    PlaceAKey();
    ASSERT_EQ(keyboard->PlacedLetterCount(), 1);
    WordKeyboard::letterPointer = 2;
    boosters->Reveal50();
    // Half of the hidden letters, rounded down: 3 of 6, and also 3 of 7.
    EXPECT_EQ(Hidden(Word(id)), before - 3) << id;
    EXPECT_EQ(inventory->reveal50, 1);
    Run(2);  // the revealed keys fly into their boxes
    // The placed key went back, the pointer starts again and the row shows the revealed letters.
    EXPECT_EQ(keyboard->PlacedLetterCount(), 0);
    EXPECT_EQ(WordKeyboard::letterPointer, 0);
    // The word's text keeps the spelling of the answer while keys may differ in case, so both
    // sides are raised to capitals.
    EXPECT_EQ(ToUpper(KeyboardWord()), ToUpper(Word(id)->data.current));
    EXPECT_EQ(StoredLine(id), std::to_string(id) + "#1#" + ToU8(Word(id)->data.current));
  }
}

TEST_F(BoosterPanelTest, RevealOneRevealsThePointedPosition) {
  ItemManager::SetRevealOne(3, true);
  Select(2);
  // The pointer counts empty boxes from zero, not letters of the word. In an untouched Banana, 2
  // is the first n.
  WordKeyboard::letterPointer = 2;  // the third empty box
  boosters->RevealOne(false);
  EXPECT_EQ(Word(2)->data.current, u"__n___");
  EXPECT_EQ(inventory->revealOne, 2);
  EXPECT_EQ(Count("booster_click"), 1);
  Run(2);  // the revealed key flies into its box
  EXPECT_EQ(ToUpper(KeyboardWord()), u"__N___");
  // No pointed position: the first hidden letter.
  WordKeyboard::letterPointer = -1;
  boosters->RevealOne(false);
  EXPECT_EQ(Word(2)->data.current, u"B_n___");
  EXPECT_EQ(StoredLine(2), "2#1#B_n___");
}

TEST_F(BoosterPanelTest, RevealOneOnTheLastLetterSolvesAKeyWordWithItsSound) {
  ItemManager::SetRevealOneKW(1, true);
  Select(4);
  // Written straight into the word, so the keyboard, filled by Select from four hidden letters,
  // has to be set up again to show the three known ones.
  Word(4)->data.current = u"SAL_";
  keyboard->SetupWord(Word(4)->data, true, true);
  WordKeyboard::letterPointer = 0;  // the one empty box, the fourth
  // True spends the key-word item, which is stocked apart from the ordinary RevealOne.
  boosters->RevealOne(true);
  EXPECT_EQ(Word(4)->data.state, WordState::Solved);
  EXPECT_EQ(Count("keyword_solve"), 1);
  // MakeLevel's default value for a key word is 2, and this level does not change it.
  EXPECT_EQ(inventory->keys, 2);  // the key word's own keys
  EXPECT_EQ(StoredLine(4), "4#2#SALT");
}

TEST_F(BoosterPanelTest, RevealOneOnAPhantomWordChecksTheRevealedPrefix) {
  // A phantom word uses the ordinary RevealOne item, and the single one stocked here is spent
  // although the entry does the revealing.
  ItemManager::SetRevealOne(1, true);
  Select(6);
  boosters->RevealOne(false);
  // The entry checks the revealed prefix and shows it; the booster itself reveals nothing.
  EXPECT_EQ(Word(6)->data.current, u"I__ _____");
  EXPECT_EQ(inventory->revealOne, 0);
}

TEST_F(BoosterPanelTest, WithoutTheItemTheShopOpensAndNothingChanges) {
  Select(2);
  boosters->RevealOne(false);
  EXPECT_EQ(OpenedAt(*shop), "RevealOne+anim");
  boosters->Reveal50();
  EXPECT_EQ(OpenedAt(*shop), "Reveal50+anim");
  EXPECT_EQ(Word(2)->data.current, u"______");
}

TEST_F(BoosterPanelTest, RemovedExtrasSurviveARestart) {
  // One for Banana and one for the phantom word.
  ItemManager::SetRemoveExtra(2, true);
  Select(2);
  PlaceAKey();
  // Makes sure there are decoys to lose, so that finding none later means something.
  ASSERT_GT(Decoys(), 0);
  boosters->RemoveExtra();
  EXPECT_EQ(Word(2)->data.state, WordState::ActiveRE);
  Run(2);
  EXPECT_EQ(keyboard->PlacedLetterCount(), 0);
  EXPECT_EQ(Decoys(), 0);
  EXPECT_EQ(StoredLine(2), "2#3#______");
  // A phantom word loses its decoys through its own entry.
  Select(6);
  ASSERT_NE(GhostKeys(), u"ACEIMR");
  boosters->RemoveExtra();
  Run(2);
  EXPECT_EQ(GhostKeys(), u"ACEIMR");

  // Level() makes fresh data with nothing removed, so the state found below can only come from the
  // progress file.
  Play(Level());
  EXPECT_EQ(Word(2)->data.state, WordState::ActiveRE);
  EXPECT_FALSE(BoosterPanel::OfferFor(*Word(2), false).re);
  Select(2);
  EXPECT_THAT(ShownBoosters(), ::testing::ElementsAre("Booster: RevealOne", "Booster: Reveal50"));
}

TEST_F(BoosterPanelTest, ClueBoughtWithGemsShowsTheClueAndLeavesTheRow) {
  UIManager* ui = MakeLevelUI(engine->sceneRoot());
  // The clue costs 5, which leaves 7 of the 12.
  ItemManager::SetGems(12, true);
  Select(5);
  boosters->RevealClue();
  EXPECT_EQ(inventory->gems, 7);
  EXPECT_EQ(Word(5)->data.state, WordState::ActiveSH);
  EXPECT_EQ(Word(5)->frame(), Word(5)->wordbox);
  // The clue line is in the hint now, and the word is selected again.
  EXPECT_NE(ui->hintText->text().find("Hot and black"), std::string::npos);
  EXPECT_EQ(WordObject::activeWord, Word(5));
  EXPECT_THAT(analytics.SoftBuys(" "), ::testing::Contains("reveal_clue gems 5"));
  EXPECT_EQ(StoredLine(5), "5#4#______");
  // The reselection closes and reopens the panel (0.2 s), then the row drops the clue (0.3 s).
  Run(0.6);
  EXPECT_FALSE(boosters->rcAO->node()->activeSelf());
}

TEST_F(BoosterPanelTest, ClueWithoutEnoughGemsOffersTheShop) {
  // One gem short of the price.
  ItemManager::SetGems(4, true);
  Select(5);
  boosters->RevealClue();
  EXPECT_EQ(inventory->gems, 4);
  EXPECT_EQ(Word(5)->data.state, WordState::Active);
  EXPECT_EQ(DialogLine(*messages), "Not Enough Gems|Buy more at the shop.|Go to store!");
  ASSERT_TRUE(messages->apply0->onClick);
  // The shop opens from the dialog's button and not from the booster itself.
  messages->apply0->onClick();
  EXPECT_EQ(OpenedAt(*shop), "Gems+anim");
}

TEST_F(BoosterPanelTest, ClueByAdvertRevealsOnlyWhenTheAdvertCompletes) {
  auto ads = ScriptedRewardedVideoService::Install();
  // Holds the result back until Answer is called, so the state during the advert can be checked.
  ads->hold = true;
  engine->sceneRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  Select(5);
  // The label is set while the row opens, so the advert manager has to be in the scene before the
  // word is selected.
  EXPECT_EQ(boosters->revealClueTxt->text(), "<sprite name=filmroll>");
  boosters->RevealClue();
  EXPECT_EQ(Word(5)->data.state, WordState::Active);  // the advert is still running
  ASSERT_EQ(ads->shown, std::vector<std::string>{"revealClue"});
  ads->Answer(ShowResult::Finished);
  EXPECT_EQ(Word(5)->data.state, WordState::ActiveSH);
  EXPECT_THAT(analytics.SoftBuys(" "), ::testing::Contains("reveal_clue advert 0"));
  // There were no gems to begin with, so the clue cannot have been paid for with them.
  EXPECT_EQ(inventory->gems, 0);
  EXPECT_EQ(ADManager::AdsTodayByID("revealClue"), 1);
  // The factory is static and would otherwise carry the scripted adverts into later tests.
  RewardedVideoService::SetFactory(nullptr);
}

// A skipped clue advert reveals nothing; the fourth clue of a day is paid with gems.
TEST_F(BoosterPanelTest, ClueAdvertsStopAfterThreeADay) {
  auto ads = ScriptedRewardedVideoService::Install();
  engine->sceneRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  // Without hold the service gives this answer by itself, so the result is already in when
  // RevealClue returns.
  ads->answer = ShowResult::Skipped;
  Select(5);
  boosters->RevealClue();
  EXPECT_EQ(Word(5)->data.state, WordState::Active);
  EXPECT_TRUE(analytics.SoftBuys().empty());
  // Sets the day's count to the limit directly instead of playing three adverts. Label and payment
  // both switch to gems from here on.
  ADManager::SetAdsTodayByID("revealClue", 3);
  EXPECT_EQ(BoosterPanel::ClueLabel(), "<sprite name=gems>5");
  ItemManager::SetGems(7, true);
  boosters->RevealClue();
  // The one advert shown is the skipped one from before.
  EXPECT_EQ(ads->shown.size(), 1u) << "no advert once three were watched today";
  EXPECT_EQ(Word(5)->data.state, WordState::ActiveSH);
  EXPECT_EQ(inventory->gems, 2);
  RewardedVideoService::SetFactory(nullptr);
}

TEST_F(BoosterPanelTest, ShowAllShowsTheFourItemBoostersAsAShopRow) {
  // Works without a selected word. The clue is left out because it is paid for with gems or an
  // advert and has no stock to show.
  BoosterPanel::ShowAll();
  Run(0.7);
  EXPECT_THAT(ShownBoosters(), ::testing::ElementsAre("Booster: RevealOne", "Booster: RevealOneKW",
                                                      "Booster: Reveal50", "Booster: RemoveExtra"));
  EXPECT_FALSE(boosters->title->activeSelf());
  EXPECT_FALSE(boosters->revealOne->interactable);
  EXPECT_TRUE(boosters->node()->activeSelf());
}

TEST_F(BoosterPanelTest, CountLabelsFollowTheInventory) {
  ItemManager::SetRevealOne(4, true);
  Select(2);
  const std::string shown = boosters->revealOneCount->text();
  // Looks only for the digit, so the text or markup around the number may change freely.
  EXPECT_NE(shown.find('4'), std::string::npos) << shown;
}

}  // namespace
}  // namespace mw
