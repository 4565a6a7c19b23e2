// The level scene as built for play: the in-level interface's texts, the word panel's
// transitions, the panel looks by word type, the way back to the menu, the heart break and
// the portrait/landscape layout.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "app/gameworld_scene.h"
#include "app/level_cleared_view.h"
#include "core/game_manager.h"
#include "core/ghost_word.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/ui_manager.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "economy/items.h"
#include "economy/prefs.h"
#include "framework/camera_move.h"
#include "framework/uanim_object.h"
#include "framework/utf.h"
#include "meta/level_cleared.h"
#include "meta/menu_operator.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "time/time_manager.h"
#include "app/process_state.h"
#include "platform/services/adverts.h"
#include "services/ad_manager.h"

namespace mw {
namespace {

using T = WordData::Type;

// --- texts

struct HintCase {
  // Becomes the suffix of the test's name, so it must be unique and hold nothing but letters,
  // digits and underscores.
  const char* name;
  T type;
  WordState state;
  std::u16string hint;
  // What follows the association sentence; empty when the clue stays hidden.
  std::string want;
};

class HintTextTest : public ::testing::TestWithParam<HintCase> {};

TEST_P(HintTextTest, Writes) {
  const HintCase& c = GetParam();
  // The word is built by itself with no neighbours and no scene, because HintText works from the
  // data alone. That is also why the first sentence is the same error text in every case.
  WordData w(7, {0, 0}, {}, u"Ice", c.hint, c.type);
  w.state = c.state;
  // No running level: the association sentence reports the missing neighbours.
  const std::string assoc = "<color=red>ERROR: </color>NO NEIGHBOURS";
  EXPECT_EQ(UIManager::HintText(w), assoc + c.want);
}

const std::string kPhantomNote = "\n<size=75%><nobr><#4a4a4a>(Phantom Words length is a mystery)</nobr></size>";
const std::string kKeyNote = "\n<size=75%><nobr><#4a4a4a>(Key Words require an exact match)</nobr></size>";

// One final stop is dropped and no more, so "Wait.." becomes "Wait.". A clueless word hides its
// clue in Active and in ActiveRE, and shows it in ActiveSH. The phantom and key notes follow the
// clue, and the key note is still there in ActiveRE.
INSTANTIATE_TEST_SUITE_P(
    Words, HintTextTest,
    ::testing::Values(
        HintCase{"FinalStopDropped", T::NormalWord, WordState::Active, u"Cold and sweet.",
                 "\n<color=#374CD8>Cold and sweet</color>"},
        HintCase{"TwoStopsKeepOne", T::NormalWord, WordState::Active, u"Wait..", "\n<color=#374CD8>Wait.</color>"},
        HintCase{"NoStopKept", T::StartWord, WordState::Solved, u"Plain", "\n<color=#374CD8>Plain</color>"},
        HintCase{"CluelessHidesItsClue", T::CluelessWord, WordState::Active, u"Secret.", ""},
        HintCase{"CluelessWithExtrasRemovedStillHides", T::CluelessWord, WordState::ActiveRE, u"Secret.", ""},
        HintCase{"CluelessShownClue", T::CluelessWord, WordState::ActiveSH, u"Secret.",
                 "\n<color=#374CD8>Secret</color>"},
        HintCase{"PhantomNote", T::PhantomWord, WordState::Active, u"Big.",
                 "\n<color=#374CD8>Big</color>" + kPhantomNote},
        HintCase{"KeyNote", T::KeyWord, WordState::ActiveRE, u"Gold.", "\n<color=#374CD8>Gold</color>" + kKeyNote}),
    [](const auto& p) { return std::string(p.param.name); });

struct ProgressCase {
  float progress;
  const char* want;
};

class ProgressTextTest : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(ProgressTextTest, OneDecimalNoSpaces) {
  EXPECT_EQ(UIManager::ProgressText(GetParam().progress), GetParam().want);
}

// 1/3 becomes 33.3 after scaling to percent and rounding to one decimal. Whole values keep their
// decimal, as in "0.0%", and not-a-number, which 0/0 would give, must read as no progress instead
// of reaching the screen.
INSTANTIATE_TEST_SUITE_P(Values, ProgressTextTest,
                         ::testing::Values(ProgressCase{1.f / 3, "33.3%"}, ProgressCase{0.455f, "45.5%"},
                                           ProgressCase{0, "0.0%"}, ProgressCase{1, "100.0%"},
                                           ProgressCase{std::numeric_limits<float>::quiet_NaN(), "0.0%"}));

// --- the scene

class GameWorldTest : public ::testing::Test {
 protected:
  // 1/64 is exact in binary, so adding up frame times brings no rounding drift into the tests that
  // check timing.
  static constexpr double kDt = 1.0 / 64;

  void SetUp() override {
    Log::SetMuted(true);
    // Storage, clock and process-wide state are reset before the engine is built, so nothing from
    // an earlier test can reach the scene. The memory storage also keeps the tests off the disk.
    Storage::Set(std::make_unique<MemoryStorage>());
    Clock::Get().Reset();
    ResetProcessState();
    engine = std::make_unique<Engine>();
    engine->SetScreenSize(540, 960);
    engine->RegisterScene(kGameWorldScene, BuildGameWorldScene);
    // An empty scene is enough for the tests that leave the level: they need a registered target,
    // not the real menu.
    engine->RegisterScene("Menu", [](Node&) {});
  }

  void TearDown() override {
    // The engine goes first, so that the scene is torn down while the state and storage it worked
    // with are still in place.
    engine.reset();
    ResetProcessState();
    Storage::Set(std::make_unique<MemoryStorage>());
    Log::SetMuted(false);
  }

  // Sun (start) opens Moon, Star (key) and Planet (clueless); Moon leads to Comet (phantom).
  static std::shared_ptr<LevelData> SkyLevel(LevelType type = LevelType::MainQuest) {
    auto level = std::make_shared<LevelData>();
    level->name = "Sky Test";
    level->levelType = type;
    struct Row {
      int32_t id;
      T type;
      Vec2 pos;
      std::vector<int32_t> neighbours;
      std::u16string answer, hint;
    } table[] = {{1, T::StartWord, {0, 0}, {2, 3, 4}, u"Sun", u""},
                 {2, T::NormalWord, {-3, 1}, {1, 5}, u"Moon", u"It shines at night."},
                 {3, T::KeyWord, {3, 1}, {1}, u"Star", u"It twinkles."},
                 {4, T::CluelessWord, {0, -3}, {1}, u"Planet", u"It circles a star."},
                 {5, T::PhantomWord, {-3, 4}, {2}, u"Big Comet", u"A tail of ice."}};
    for (const Row& s : table) {
      WordData w(s.id, s.pos, s.neighbours, s.answer, s.hint, s.type);
      // A fixed seed per word gives the same word the same seed on every run.
      w.seed = s.id;
      level->levelData.insert(s.id, w);
    }
    // Runs after the last insert, since the counts have to cover the complete set of words.
    level->CalculateCounts();
    return level;
  }

  // Makes the level current before loading the scene that plays it, then runs three frames so that
  // the interface is up before ui is taken. Loading a scene replaces the interface, so a pointer
  // kept from before a reload must be fetched again. The assertion returns from this helper, not
  // from the test that called it.
  void Play(std::shared_ptr<LevelData> level) {
    LevelData::current = std::move(level);
    engine->LoadScene(kGameWorldScene);
    Frames(3);
    ui = UIManager::ui;
    ASSERT_NE(ui, nullptr);
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(kDt);
  }
  // Rounds to whole frames: 0.35 s is 22.4 frames, so 22 run, or about 0.344 s. Timings in the
  // tests need at least half a frame of slack for this.
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }
  static WordObject* Word(int32_t id) { return GameManager::Word(id); }
  UAnimObject* panel() const { return ui->wordPanel; }

  std::unique_ptr<Engine> engine;
  UIManager* ui = nullptr;
};

TEST_F(GameWorldTest, TheTopBarShowsTheLevelAndItsProgress) {
  Play(SkyLevel());
  EXPECT_EQ(ui->lvlName->text(), "Sky Test");
  EXPECT_EQ(ui->progressPercent->text(), "0.0%");
  // Solving a word must update the text and the bar without a further frame. The expected values
  // come from CalculateProgress, so the test checks that the two displays agree with it, not how
  // progress is weighted.
  GameManager::SetSolved(2, true);
  EXPECT_EQ(ui->progressPercent->text(), UIManager::ProgressText(GameManager::CalculateProgress()));
  EXPECT_FLOAT_EQ(ui->progressFill->fillAmount, GameManager::CalculateProgress());
}

TEST_F(GameWorldTest, SelectingAnOpenWordOpensItsPanelWithTheRightEntry) {
  Play(SkyLevel());
  ui->SelectWord(Word(2));
  EXPECT_TRUE(ui->keyboardOpen);
  EXPECT_TRUE(ui->keyboard->node()->activeSelf());
  EXPECT_FALSE(ui->ghostPanel->activeSelf());
  Run(0.35);
  EXPECT_TRUE(ui->panelReady());
  // The panel is as high as its hint and keyboard, with 15 units between.
  EXPECT_FLOAT_EQ(panel()->node()->sizeDelta.y, ui->hintPanel->sizeDelta.y + ui->keyboardPanel->sizeDelta.y + 15);
  // The phantom word hangs on Moon, two links from the start word, so it is opened by hand before
  // it can be selected.
  Word(5)->SetState(WordState::Active, false, true);
  ui->SelectWord(Word(5));
  // Long enough for the first word's panel to close and the second one's to open, since switching
  // words runs one after the other.
  Run(0.7);
  EXPECT_EQ(WordObject::activeWord, Word(5));
  EXPECT_TRUE(ui->ghostPanel->activeSelf());
  EXPECT_FALSE(ui->keyboard->node()->activeSelf());
  EXPECT_FLOAT_EQ(panel()->node()->sizeDelta.y, ui->hintPanel->sizeDelta.y + ui->ghostPanel->sizeDelta.y + 15);
}

// The start word is solved from the beginning. It still becomes the active word, but the panel has
// to rest exactly at its closed position.
TEST_F(GameWorldTest, ASolvedWordIsSelectedButOpensNoPanel) {
  Play(SkyLevel());
  ui->SelectWord(Word(1));
  Run(0.4);
  EXPECT_EQ(WordObject::activeWord, Word(1));
  EXPECT_FALSE(ui->keyboardOpen);
  EXPECT_EQ(panel()->current.pos, panel()->GetState("closed")->pos);
}

TEST_F(GameWorldTest, ReclickingTheOpenWordClosesAndReopensFasterThanAnotherWord) {
  Play(SkyLevel());
  ui->SelectWord(Word(2));
  Run(0.4);
  ui->SelectWord(Word(2));  // a reclick: 0.2 s each way
  EXPECT_FALSE(ui->keyboardOpen);
  // 0.25 s is 16 frames: past the 0.2 s of closing and into the reopening. The next 0.25 s passes
  // the 0.4 s that both ways take together.
  Run(0.25);
  EXPECT_TRUE(ui->keyboardOpen);
  Run(0.25);
  EXPECT_TRUE(ui->panelReady());
  ui->SelectWord(Word(3));  // another word: 0.3 s to close
  // 0.25 s falls short of the 0.3 s close, so the old word must still be active. The further 0.1 s
  // is 6 frames, which brings the total to about 0.344 s, just past the change to the new word.
  Run(0.25);
  EXPECT_FALSE(ui->keyboardOpen);
  EXPECT_EQ(WordObject::activeWord, Word(2));
  Run(0.1);
  EXPECT_EQ(WordObject::activeWord, Word(3));
  EXPECT_TRUE(ui->keyboardOpen);
}

// A request during the opening is dropped, not queued: the word stays active after it. Once the
// panel is at rest, the same call clears the active word at once, before the closing animation has
// run.
TEST_F(GameWorldTest, UnselectWaitsForARunningTransition) {
  Play(SkyLevel());
  ui->SelectWord(Word(2));
  ui->UnselectActiveWord(false);  // still opening: ignored
  EXPECT_TRUE(ui->keyboardOpen);
  EXPECT_EQ(WordObject::activeWord, Word(2));
  Run(0.4);
  ui->UnselectActiveWord(false);
  EXPECT_FALSE(ui->keyboardOpen);
  EXPECT_EQ(WordObject::activeWord, nullptr);
  Run(0.4);
  ui->UnselectActiveWord(true);  // the panel is closed already: nothing to do
  EXPECT_FALSE(ui->keyboardOpen);
}

struct LookCase {
  const char* name;
  int32_t id;
  WordState state;
  const char* hint;
  const char* keyboard;
};

class PanelLookTest : public GameWorldTest, public ::testing::WithParamInterface<LookCase> {};

TEST_P(PanelLookTest, TintsByWordType) {
  Play(SkyLevel());
  const LookCase& c = GetParam();
  // Written straight into the data instead of through SetState, so the look checked below comes
  // from the selection alone.
  Word(c.id)->data.state = c.state;
  // Every name other than "blue" and "yellow" falls through to white, so a misspelt name in the
  // table would be compared as white.
  auto look = [this](const std::string& n) {
    return n == "blue" ? ui->blueHP : n == "yellow" ? ui->yellowHP : ui->whiteHP;
  };
  ui->SelectWord(Word(c.id));
  Run(0.4);
  EXPECT_EQ(ui->hintPanelImg->color, look(c.hint).color);
  EXPECT_EQ(ui->keyboardImg->color, look(c.keyboard).color);
}

// The type sets the keyboard's tint, yellow for key words and white for the rest. The hint panel
// also depends on the state: a clueless word is white while its clue is hidden (ActiveRE) and blue
// once it is shown (ActiveRESH).
INSTANTIATE_TEST_SUITE_P(Types, PanelLookTest,
                         ::testing::Values(LookCase{"Normal", 2, WordState::Active, "blue", "white"},
                                           LookCase{"Key", 3, WordState::Active, "yellow", "yellow"},
                                           LookCase{"CluelessHidden", 4, WordState::ActiveRE, "white", "white"},
                                           LookCase{"CluelessShown", 4, WordState::ActiveRESH, "blue", "white"},
                                           LookCase{"Phantom", 5, WordState::Active, "blue", "white"}),
                         [](const auto& p) { return std::string(p.param.name); });

// Guards the test above, which would pass whatever look was chosen if the looks shared one colour.
TEST_F(GameWorldTest, TheLookColoursDifferSoTheTintShows) {
  Play(SkyLevel());
  EXPECT_NE(ui->blueHP.color, ui->whiteHP.color);
  EXPECT_NE(ui->yellowHP.color, ui->whiteHP.color);
}

struct MenuCase {
  const char* name;
  LevelType type;
  bool inLevelScene;
  GameState want;
};

class SetupMenuTest : public GameWorldTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(SetupMenuTest, SetsTheReturnAndForgetsTheLevel) {
  const MenuCase& c = GetParam();
  Play(SkyLevel(c.type));
  Prefs::SetString("active_level", "sky_test");
  if (!c.inLevelScene) {
    // The same interface in a scene of another name.
    engine->RegisterScene("Other", BuildGameWorldScene);
    // The load builds a second interface, so ui has to be taken again, or the call below would go
    // to the old one.
    engine->LoadScene("Other");
    Frames(2);
    ui = UIManager::ui;
  }
  ui->SetupMenu();
  EXPECT_EQ(MenuOperator::gameState, c.want);
  // The default "unset" tells a missing key from an emptied one. Expecting no value, and not the
  // default, means that the key stays in the store without a text.
  EXPECT_EQ(Prefs::GetString("active_level", "unset"), std::nullopt);
}

// The last case has a premium level in a scene of another name and still expects None: the scene
// decides whether a return is set, and the level type only which one.
INSTANTIATE_TEST_SUITE_P(Scenes, SetupMenuTest,
                         ::testing::Values(MenuCase{"Free", LevelType::MainQuest, true, GameState::ReturnFree},
                                           MenuCase{"Premium", LevelType::Premium, true, GameState::ReturnPremium},
                                           MenuCase{"OtherScene", LevelType::Premium, false, GameState::None}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameWorldTest, TheBackButtonLeavesForTheMenu) {
  Play(SkyLevel());
  Prefs::SetString("active_level", "sky_test");
  Node* back = engine->sceneRoot()->FindDeep(gameworld::kBackButton);
  ASSERT_NE(back, nullptr);
  // While the scene's reveal runs the press is ignored whole: the level stays remembered.
  back->GetComponent<Button>()->Click();
  EXPECT_EQ(MenuOperator::gameState, GameState::None);
  EXPECT_EQ(Prefs::GetString("active_level"), "sky_test");
  // The reveal takes 0.5 s by default, so after 0.6 s the button is live again.
  Run(0.6);
  back->GetComponent<Button>()->Click();
  // The return state is set by the press itself, while the scene changes later, when the cover has
  // closed.
  EXPECT_EQ(MenuOperator::gameState, GameState::ReturnFree);
  Run(1.0);  // through the scene transition
  EXPECT_EQ(engine->activeScene(), "Menu");
}

TEST_F(GameWorldTest, TheHeartBreaksAtTheLivesCounterForOneSecond) {
  Play(SkyLevel());
  ui->StartHearthBreakAnimation();
  ASSERT_EQ(ui->livesTR->childCount(), 1u);
  Node* copy = ui->livesTR->child(0);
  EXPECT_EQ(copy->anchoredPosition, Vec2(85, 85));
  // The copy lives for one second. The two waits are 32 and 38 frames, so the checks fall at 0.5
  // s, while it is there, and at about 1.09 s, after it is gone.
  Run(0.5);
  EXPECT_EQ(ui->livesTR->childCount(), 1u);
  Run(0.6);
  EXPECT_EQ(ui->livesTR->childCount(), 0u);
}

TEST_F(GameWorldTest, ALostLifeOnAKeyWordBreaksAHeart) {
  Play(SkyLevel());
  ui->SelectWord(Word(3));
  Run(0.4);
  // A full wrong entry: the keys of STAR in another order.
  for (char16_t c : std::u16string(u"RATS"))
    for (Letter* k : ui->keyboard->keyboardLtrs)
      if (k && !k->partner() && k->firstChar() == c) {
        // A key that already has a partner is in the word row and is passed over. The break then
        // limits each letter of the entry to one key, so four clicks fill the four places and the
        // last one has the entry judged.
        k->LetterClick();
        break;
      }
  // One wrong entry costs exactly one life, and the animation starts with it, without waiting for
  // another frame.
  EXPECT_EQ(ItemManager::LivesCount(), ItemManager::kStartLives - 1);
  EXPECT_EQ(ui->livesTR->childCount(), 1u);
}

TEST_F(GameWorldTest, TurningTheScreenKeepsTheWordAndItsPlacedLetters) {
  Play(SkyLevel());
  ui->SelectWord(Word(2));
  Run(0.4);
  for (Letter* k : ui->keyboard->keyboardLtrs)
    if (k && k->firstChar() == u'M') {
      // M is the first letter of Moon, so it lands in place 0, the place checked after each turn.
      k->LetterClick();
      break;
    }
  // Swaps width and height with the panel open. Two frames let the layout follow, and the same
  // word and letter must survive the turn in both directions.
  engine->SetScreenSize(960, 540);
  Frames(2);
  Node* wp = panel()->node();
  // Landscape: the panel stands at the right edge.
  EXPECT_EQ(wp->anchorMin, Vec2(1, 0));
  EXPECT_EQ(ui->keyboard->word[0]->letter(), u"M");
  EXPECT_TRUE(ui->keyboardOpen);
  Run(0.5);
  // The board's view centre moves into the part left of the panel.
  EXPECT_LT(Camera::main->viewport.w, 0.99f);
  engine->SetScreenSize(540, 960);
  Frames(2);
  // Back in portrait the panel is anchored at the middle of the bottom edge, with x at 0.5 instead
  // of 1.
  EXPECT_EQ(wp->anchorMin, Vec2(0.5f, 0));
  EXPECT_EQ(ui->keyboard->word[0]->letter(), u"M");
}

struct RowFitCase {
  const char* name;
  int width, height;
  std::u16string answer;
  T type;
  // Covers the relayout of an open panel, which may differ from building it in its final shape.
  bool turned;  // selected in the other shape, then the screen turns
};
// Found by gtest through argument-dependent lookup, so a failure prints the case's name instead of
// the raw bytes of the struct.
void PrintTo(const RowFitCase& c, std::ostream* os) { *os << c.name; }

class WordRowFitTest : public GameWorldTest, public ::testing::WithParamInterface<RowFitCase> {};

// Every tile of the word row and of the keyboard lies on the keyboard panel.
TEST_P(WordRowFitTest, TheLetterRowsStayOnTheKeyboardPanel) {
  const RowFitCase& c = GetParam();
  auto level = std::make_shared<LevelData>();
  level->name = "Row Test";
  // The tested word needs a neighbouring start word, which opens it so that it can be selected.
  WordData start(1, {0, 0}, {2}, u"Camp", u"", T::StartWord);
  WordData word(2, {0, -3}, {1}, c.answer, u"A hint.", c.type);
  word.seed = 2;
  level->levelData.insert(1, start);
  level->levelData.insert(2, word);
  level->CalculateCounts();
  if (c.turned)
    engine->SetScreenSize(c.height, c.width);
  else
    engine->SetScreenSize(c.width, c.height);
  Play(level);
  ui->SelectWord(Word(2));
  Run(0.6);
  if (c.turned) {
    // The turn comes after the panel has opened, so the rows must be fitted again in place. The
    // second wait lets any movement end before the rectangles are measured.
    engine->SetScreenSize(c.width, c.height);
    Frames(2);
    Run(0.6);
  }
  WordKeyboard* kb = ui->keyboard;
  // The row has one tile per character, spaces included: "Hide and seek" gives 13 tiles, two of
  // which are spaces and are left out of the check below.
  ASSERT_EQ(kb->word.size(), c.answer.size());
  const Rect panelRect = engine->CanvasRect(ui->keyboardPanel);
  // Both rectangles are in canvas units. The half unit of slack on each side absorbs
  // floating-point error in the layout.
  auto inside = [&](Letter* l) {
    const Rect r = engine->CanvasRect(l->node());
    return r.x >= panelRect.x - 0.5f && r.xMax() <= panelRect.xMax() + 0.5f && r.y >= panelRect.y - 0.5f &&
           r.yMax() <= panelRect.yMax() + 0.5f;
  };
  for (Letter* l : kb->word) {
    if (l->type != LetterScaleType::Space) {
      EXPECT_TRUE(inside(l)) << l->node()->name;
    }
  }
  for (Letter* k : kb->keyboardLtrs) {
    // Nodes named SPLIT sit in the key list too, but their position is not checked.
    if (k->node()->name != "SPLIT") {
      EXPECT_TRUE(inside(k)) << k->node()->name;
    }
  }
}

// Long single words test how far the tiles shrink, and answers with spaces how the row deals with
// gaps. The turned cases end in the shape that is named.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WordRowFitTest,
    ::testing::Values(RowFitCase{"ElevenLettersLandscape", 960, 540, u"Marshmallow", T::KeyWord, false},
                      RowFitCase{"ElevenLettersTurnedToLandscape", 960, 540, u"Marshmallow", T::KeyWord, true},
                      RowFitCase{"ElevenLettersPortrait", 540, 960, u"Marshmallow", T::NormalWord, false},
                      RowFitCase{"TwoWordsLandscape", 960, 540, u"Magnifying glass", T::CluelessWord, false},
                      RowFitCase{"ThreeWordsTurnedToPortrait", 540, 960, u"Hide and seek", T::NormalWord, true}),
    [](const ::testing::TestParamInfo<RowFitCase>& p) { return std::string(p.param.name); });

// The label lists are static and outlive the scene, so a disabled interface has to take its labels
// out, or later updates would reach labels that are no longer in use.
TEST_F(GameWorldTest, TheCountersAreRegisteredWhileTheInterfaceIsEnabled) {
  Play(SkyLevel());
  EXPECT_EQ(ItemManager::GemLabels.size(), 1u);
  EXPECT_EQ(ItemManager::KeyLabels.size(), 1u);
  EXPECT_EQ(ItemManager::LifeLabels.size(), 1u);
  ui->node()->SetActive(false);
  EXPECT_TRUE(ItemManager::GemLabels.empty());
  EXPECT_TRUE(ItemManager::LifeLabels.empty());
}

// --- the level-cleared panel

struct CountCase {
  const char* name;
  std::string text;
  // The share of the count already shown, from 0 at the start to 1 at the end; larger values count
  // as 1.
  float p;
  std::string want;
};
void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }

class CountedTextTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountedTextTest, ScalesTheNumbersOutsideTags) {
  EXPECT_EQ(CountedText(GetParam().text, GetParam().p), GetParam().want);
}

// Numbers are scaled and rounded down: 3 at 0.9 is 2.7 and shows 2, and 15 at 0.5 is 7.5 and shows
// 7. Digits inside tags, such as the 1 in keys1 or the 150 in a size, must stay, or the markup
// would break during the count.
INSTANTIATE_TEST_SUITE_P(
    Table, CountedTextTest,
    ::testing::Values(CountCase{"keys halfway", "<sprite name=keys1>12", 0.5f, "<sprite name=keys1>6"},
                      CountCase{"keys at the start", "<sprite name=keys1>12", 0, "<sprite name=keys1>0"},
                      CountCase{"rounded down", "<sprite name=keys1>3", 0.9f, "<sprite name=keys1>2"},
                      CountCase{"the end is exact", "<sprite name=gems>15, <sprite name=r1>2", 1,
                                "<sprite name=gems>15, <sprite name=r1>2"},
                      CountCase{"each number", "<sprite name=gems>15, <sprite name=r1>2", 0.5f,
                                "<sprite name=gems>7, <sprite name=r1>1"},
                      CountCase{"tags keep their digits", "<size=150%>+</size>", 0, "<size=150%>+</size>"},
                      CountCase{"past the end", "10", 2, "10"},
                      CountCase{"empty", "", 0.5f, ""}),
    [](const ::testing::TestParamInfo<CountCase>& p) {
      std::string n;
      // The case names contain spaces, which gtest does not accept in test names, so they become
      // underscores. The cast matters because isalnum is undefined for negative char values.
      for (const char* c = p.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });

struct ClearedCase {
  const char* name;
  int width, height;
  // An empty set hides the bonus tile.
  Items bonus;
  // Whether an advert service is set up, and with it the offer to double the reward.
  bool advert;
};
void PrintTo(const ClearedCase& c, std::ostream* os) { *os << c.name; }

class ClearedPanelTest : public GameWorldTest, public ::testing::WithParamInterface<ClearedCase> {
 protected:
  void TearDown() override {
    // The factory is shared by the whole process. Without this reset, a later test would be given
    // the scripted adverts.
    RewardedVideoService::SetFactory(nullptr);
    GameWorldTest::TearDown();
  }
  // Allows half a unit over each edge for rounding. Touching edges count as inside.
  static bool Inside(const Rect& inner, const Rect& outer) {
    const float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.xMax() <= outer.xMax() + e &&
           inner.yMax() <= outer.yMax() + e;
  }
};

TEST_P(ClearedPanelTest, EverythingShownSitsOnTheCardAndTheCardOnTheScreen) {
  const ClearedCase& c = GetParam();
  if (c.advert) {
    // The scripted service is installed before the manager is added, so that it is in place when
    // the manager wakes. The manager sits under the persistent root because the scene load in Play
    // would remove it from the scene.
    ScriptedRewardedVideoService::Install();
    engine->persistentRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  }
  engine->SetScreenSize(c.width, c.height);
  auto level = SkyLevel();
  // Set before Play, so the level holds its reward when the scene is built.
  level->compKeys = 8;
  level->bonusRewards = c.bonus;
  Play(level);
  Node* root = engine->sceneRoot()->FindDeep("LevelClearedPanel");
  ASSERT_NE(root, nullptr);
  auto* cleared = root->GetComponent<LevelCleared>();
  cleared->ShowLevelCleared();
  // The keys count up once their part is in: part way there first, exact at the end.
  Run(2.4);
  ASSERT_TRUE(cleared->rewardP->node()->activeInHierarchy());
  // At this point the count is under way, so the test rules out the final text instead of
  // demanding an exact value that would depend on frame timing.
  EXPECT_NE(cleared->reward->text(), "<sprite name=keys1>8");
  Run(6);
  EXPECT_EQ(cleared->reward->text(), "<sprite name=keys1>8");
  EXPECT_EQ(cleared->bonusRewards->text(), c.bonus.Description(false));

  const Vec2 canvas = engine->canvasSize();
  const Rect screen{0, 0, canvas.x, canvas.y};
  Node* card = root->Find("Panel");
  const Rect cardRect = engine->CanvasRect(card);
  EXPECT_TRUE(Inside(cardRect, screen));
  EXPECT_TRUE(Inside(engine->CanvasRect(root->FindDeep("Ribbon")), screen));
  Node* cont = root->FindDeep(gameworld::kContinueButton);
  ASSERT_NE(cont, nullptr);
  EXPECT_TRUE(cont->activeInHierarchy());
  // Collects what is visible in this case. Title, stats, reward and the continue button are
  // present in every case; the bonus tile and the double offer join when they are active, so
  // hidden parts cannot fail the placement checks.
  std::vector<Node*> shown = {card->Find("Title"), card->Find("Stats"), card->Find("Reward"), cont};
  Node* tile = card->Find("BonusRewards/Tile");
  EXPECT_EQ(tile->activeInHierarchy(), !c.bonus.Description(false).empty());
  if (tile->activeInHierarchy()) shown.push_back(tile);
  Node* twice = cleared->doubleReward->node();
  EXPECT_EQ(twice->activeInHierarchy(), c.advert);
  if (c.advert) shown.push_back(twice);
  // The names come from the node's path, so a failure says which part left the card.
  for (Node* n : shown) EXPECT_TRUE(Inside(engine->CanvasRect(n), cardRect)) << n->Path();
  // Nothing shown overlaps anything else shown.
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      EXPECT_FALSE(engine->CanvasRect(shown[i]).Overlaps(engine->CanvasRect(shown[j])))
          << shown[i]->Path() << " / " << shown[j]->Path();
}

// Each shape is tried plain, with a full bonus line and with the double offer, since every extra
// part takes room from the others. The double offer also carries a small bonus of 5, so the tile
// and the button must fit together.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClearedPanelTest,
    ::testing::Values(ClearedCase{"portrait", 540, 960, Items(), false},
                      ClearedCase{"portrait with a bonus", 540, 960, Items(30, 2, 1, 1, 0, 1), false},
                      ClearedCase{"portrait with the double offer", 540, 960, Items(5, 0, 0, 0, 0, 0), true},
                      ClearedCase{"landscape", 960, 540, Items(), false},
                      ClearedCase{"landscape with a bonus", 960, 540, Items(30, 2, 1, 1, 0, 1), false},
                      ClearedCase{"landscape with the double offer", 960, 540, Items(5, 0, 0, 0, 0, 0), true}),
    [](const ::testing::TestParamInfo<ClearedCase>& p) {
      std::string n;
      for (const char* c = p.param.name; *c; ++c) n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return n;
    });


// --- framing the board

// Two start words far apart with a ring of open neighbours: wider than a phone's screen at
// the usual zoom.
std::shared_ptr<LevelData> WideLevel() {
  auto level = std::make_shared<LevelData>();
  level->name = "Wide Test";
  // Words 3 and 4 hang on start word 1, and words 5 and 6 on start word 2. Word 7 hangs on 4, two
  // links from a start word and 30 units down, so that it can serve as the far-away case.
  struct Row {
    int32_t id;
    T type;
    Vec2 pos;
    std::vector<int32_t> neighbours;
    std::u16string answer;
  } table[] = {{1, T::StartWord, {-4, 0}, {3, 4}, u"Mountain"},   {2, T::StartWord, {4, 1}, {5, 6}, u"Seashore"},
               {3, T::NormalWord, {-5.5f, 2}, {1}, u"Summit"},    {4, T::NormalWord, {-3, -2}, {1, 7}, u"Valley"},
               {5, T::NormalWord, {5.5f, 3}, {2}, u"Lighthouse"}, {6, T::NormalWord, {3, -1}, {2}, u"Harbour"},
               {7, T::NormalWord, {-2, -30}, {4}, u"Glacier"}};
  for (const Row& r : table) {
    WordData w(r.id, r.pos, r.neighbours, r.answer, u"A hint.", r.type);
    w.seed = r.id;
    level->levelData.insert(r.id, w);
  }
  level->CalculateCounts();
  return level;
}

class BoardFramingTest : public GameWorldTest, public ::testing::WithParamInterface<Vec2> {
 protected:
  // The boxes of the words that are open or solved and lie wholly where the board shows.
  std::vector<int32_t> FramedWords() {
    // The framing leaves kBoardMargin around the words. Growing the free area by one unit less
    // than that margin accepts a box that reaches a little into it, without accepting one that has
    // left the board's view.
    const Rect free = ui->FreeBoardArea();
    const float m = UIManager::kBoardMargin - 1;
    const Rect area{free.x - m, free.y - m, free.w + 2 * m, free.h + 2 * m};
    std::vector<int32_t> out;
    for (auto& [id, wo] : GameManager::levelData) {
      // Invisible words have a box as well, but the player cannot see it, so it must not count as
      // framed.
      if (wo->data.state == WordState::Invisible) continue;
      const Rect r = engine->CanvasRect(wo->Box());
      // The whole box has to fit; one cut by an edge is left out. The ids come in the order of the
      // level's table, which the comparison with a fixed list relies on.
      if (r.x >= area.x && r.y >= area.y && r.xMax() <= area.xMax() && r.yMax() <= area.yMax()) out.push_back(id);
    }
    return out;
  }
  bool Framed(int32_t id) {
    const std::vector<int32_t> f = FramedWords();
    return std::find(f.begin(), f.end(), id) != f.end();
  }
};

TEST_P(BoardFramingTest, AFreshLevelShowsItsStartWordsAndTheirNeighboursBelowTheTopBar) {
  engine->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
  Play(WideLevel());
  // Gives the opening camera movement time to settle before anything is measured.
  Run(1.5);
  // Every open box near the start words fits; the one far below would zoom out too far.
  EXPECT_EQ(FramedWords(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6}));
  // Still readable: a box is at least 0.6 of its board height in canvas units.
  EXPECT_GE(engine->CanvasRect(Word(1)->Box()).h, 0.6f * Word(1)->Box()->sizeDelta.y * Word(1)->restScale() - 0.5f);
}

TEST_P(BoardFramingTest, ClosingTheWordPanelBringsTheBoardBack) {
  engine->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
  Play(WideLevel());
  Run(1.5);
  // The word is opened by hand, so its position is also handed to the camera's bounds by hand,
  // before the selection sends the camera there.
  Word(7)->SetState(WordState::Active, false, true);
  CameraMove::SetPointToCameraBounds(Word(7)->position());
  ui->SelectWord(Word(7));  // far below the rest: the camera goes there and looks past it
  Run(0.6);
  ui->UnselectActiveWord(false);
  Run(1);
  // Alone in view, the box stands in the middle of the free board, not pushed up.
  EXPECT_TRUE(Framed(7));
  const Rect free = ui->FreeBoardArea();
  const Rect box = engine->CanvasRect(Word(7)->Box());
  // The tolerance is a twentieth of the free area's height, and likewise of its width below.
  EXPECT_NEAR(box.center().y, free.center().y, 0.05f * free.h);
  EXPECT_NEAR(box.center().x, free.center().x, 0.05f * free.w);
}

TEST_P(BoardFramingTest, AWheelZoomThenAResizeLeavesTheBoardInView) {
  engine->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
  Play(WideLevel());
  Run(1.5);
  // The event is queued and handled by the next frames, so the zoom has begun before the screen
  // changes shape.
  InputEvent wheel(InputEvent::Wheel, {270, 480});
  wheel.wheel = {0, -30};  // far out
  engine->QueueInput(wheel);
  Frames(2);
  // Width and height are swapped, which turns portrait into landscape or the reverse. The check is
  // limited to the start words, because the zoom chosen by the player may leave others outside.
  engine->SetScreenSize(static_cast<int>(GetParam().y), static_cast<int>(GetParam().x));
  Run(1);
  EXPECT_TRUE(Framed(1));
  EXPECT_TRUE(Framed(2));
}

// Left with a word open (the camera looking past it, above the panel), the level comes back
// framed as a fresh open is, around where it was left: every open box near it in view.
TEST_P(BoardFramingTest, AResumedLevelIsFramedWhereItWasLeft) {
  engine->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
  auto level = WideLevel();
  Play(level);
  Run(1.5);
  std::vector<int32_t> open;  // the words still to guess that a fresh open shows
  // Words 1 and 2 are solved start words and drop out, so a fresh view leaves 3, 4, 5 and 6. The
  // assertion below keeps the test from passing on a nearly empty list.
  for (int32_t id : FramedWords())
    if (Word(id)->data.state != WordState::Solved) open.push_back(id);
  ASSERT_GE(open.size(), 3u);
  ui->SelectWord(Word(6));
  Run(0.6);
  // Saved while the panel is open, because the displaced camera is the very view that the level
  // has to recover from.
  ASSERT_TRUE(GameManager::SerializeProgress());
  engine->LoadScene("Menu");
  Frames(2);
  // This level was built in the test and not loaded from the assets, so it has to be registered
  // under its normalized name.
  LevelLoader::levels[level->normalizedName()] = level;
  Play(level);
  Run(2);  // the camera settles from the view it was left in
  for (int32_t id : open) EXPECT_TRUE(Framed(id)) << "word " << id;
}

// Selecting a word already clear of where the panel will stand leaves the board where it is.
TEST_P(BoardFramingTest, SelectingAWordInViewDoesNotMoveTheBoard) {
  engine->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
  Play(WideLevel());
  Run(1.5);
  // In landscape the panel covers no strip at the bottom, so no box can be said to lie above its
  // top and the case does not apply.
  if (ui->openPanelTop <= 0) GTEST_SKIP() << "the panel stands beside the board";
  // Stays -1 when no word qualifies, which the assertion below turns into a failure. With several
  // candidates the last one is used.
  int32_t clear = -1;
  for (int32_t id : FramedWords())
    if (engine->CanvasRect(Word(id)->Box()).y > ui->openPanelTop + UIManager::kBoardMargin &&
        WordObject::IsOpen(Word(id)->data.state))
      clear = id;
  ASSERT_GE(clear, 0) << "an open word above the panel's top";
  // The target is compared and not the camera's present position, so a movement that has been
  // ordered but is still under way is noticed too.
  const Vec2 before = CameraMove::cm->camTargetPos;
  ui->SelectWord(Word(clear));
  Run(0.6);
  EXPECT_NEAR(CameraMove::cm->camTargetPos.x, before.x, 0.5f);
  EXPECT_NEAR(CameraMove::cm->camTargetPos.y, before.y, 0.5f);
}

// The screen size names the case: 540 by 960 is narrower than high and becomes "portrait".
INSTANTIATE_TEST_SUITE_P(Shapes, BoardFramingTest, ::testing::Values(Vec2{540, 960}, Vec2{960, 540}),
                         [](const auto& p) { return p.param.x < p.param.y ? "portrait" : "landscape"; });


class LivesCountdownTest : public GameWorldTest, public ::testing::WithParamInterface<Vec2> {};

// The count-down in the lives chip ("19:58 - 1/10") keeps the size of the other counters.
TEST_P(LivesCountdownTest, TheCountDownStaysReadable) {
  engine->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
  Play(SkyLevel());
  ItemManager::SetLives(1, true);
  // 1198 seconds are 19 minutes and 58 seconds. One life is below the full number, so the chip has
  // a count-down to show, and the label is then updated by hand to write it.
  ItemManager::lifeRegainTimer = 1198;
  ItemManager::UpdateLabel(ItemType::Life, false);
  Frames(3);
  ASSERT_NE(ui->livesCount->text().find(" - "), std::string::npos) << ui->livesCount->text();
  // The rendered size is compared, after any shrinking to fit, because the longer text could
  // otherwise be squeezed to something unreadable. A tenth less than the gems counter is accepted.
  EXPECT_GE(ui->livesCount->renderedFontSize(), 0.9f * ui->gemsCount->renderedFontSize());
  // The chips still stand apart and on the screen.
  const Rect lives = engine->CanvasRect(ui->livesPulse), gems = engine->CanvasRect(ui->gemsCount->node()->parent());
  EXPECT_FALSE(lives.Overlaps(gems));
  EXPECT_GE(lives.x, 0);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LivesCountdownTest, ::testing::Values(Vec2{540, 960}, Vec2{960, 540}),
                         [](const auto& p) { return p.param.x < p.param.y ? "portrait" : "landscape"; });


// Every keyboard of every shipped level, in both shapes: keys at least 9 mm tall on a
// 6-inch phone (130 canvas units), every tile on its panel, and the panel with its boosters
// below the top bar.
class ShippedKeyboardTest : public GameWorldTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(ShippedKeyboardTest, EveryKeyboardFitsWithTallKeys) {
  engine->SetScreenSize(static_cast<int>(GetParam().x), static_cast<int>(GetParam().y));
  LevelLoader::LoadShippedLevels();
  // The levels are copied out first, so that playing them, which loads scenes, cannot disturb a
  // running loop over the loader's table.
  std::vector<std::shared_ptr<LevelData>> levels;
  for (auto& [key, level] : LevelLoader::levels)
    if (level) levels.push_back(level);
  // Without a minimum here, missing assets would leave the loops empty and the test would pass
  // having checked nothing.
  ASSERT_GT(levels.size(), 10u);
  int checked = 0;
  for (const auto& level : levels) {
    Play(level);
    const Rect top = engine->CanvasRect(ui->topGUI);
    for (auto& [id, wo] : GameManager::levelData) {
      // Start words are solved from the outset and open no panel, so they have no keyboard to
      // measure.
      if (wo->data.type == T::StartWord) continue;
      const std::string what = level->name + " word " + std::to_string(id) + " " + ToU8(wo->data.answer);
      // A copy is made active, which lets words still closed in the level be laid out without
      // changing the level itself.
      WordData wd = wo->data;
      wd.state = WordState::Active;
      // Sets up the panel directly instead of selecting the word, which skips the opening
      // animation. The active word comes first, then its contents, then the height that depends on
      // them; two frames let the layout settle.
      WordObject::SetActiveWord(wo);
      ui->SetupWord(wd, true);
      ui->RefreshPanelHeight();
      Frames(2);
      // Phantom words are entered on a panel of their own with their own letters, so the panel and
      // the tiles have to be switched together.
      const bool phantom = wd.type == T::PhantomWord;
      Node* entry = phantom ? ui->ghostPanel : ui->keyboardPanel;
      const Rect panel = engine->CanvasRect(entry);
      std::vector<Letter*> tiles;
      if (phantom) {
        for (Letter* k : ui->ghostWord->keyboardLetters) tiles.push_back(k);
      } else {
        for (Letter* l : ui->keyboard->word)
          if (l->type != LetterScaleType::Space) tiles.push_back(l);
        for (Letter* k : ui->keyboard->keyboardLtrs)
          if (k->node()->name != "SPLIT") tiles.push_back(k);
      }
      // An empty list would pass the loop below without a check.
      ASSERT_FALSE(tiles.empty()) << what;
      for (Letter* l : tiles) {
        const Rect r = engine->CanvasRect(l->node());
        EXPECT_TRUE(r.x >= panel.x - 0.5f && r.xMax() <= panel.xMax() + 0.5f && r.y >= panel.y - 0.5f &&
                    r.yMax() <= panel.yMax() + 0.5f)
            << what << ": " << l->node()->name << " off its panel";
      }
      // The height rule is for tiles that are tapped to type. For ordinary words the tiles of the
      // word row are therefore left out here, though they were included in the panel check above.
      for (Letter* k : phantom ? tiles : ui->keyboard->keyboardLtrs)
        if (k->node()->name != "SPLIT") {
          EXPECT_GE(engine->CanvasRect(k->node()).h, 130) << what << ": " << k->node()->name;
        }
      // The open panel with the booster row above its hint stays under the top bar.
      const float panelTop = 16 + ui->wordPanel->node()->sizeDelta.y + GameWorldLayout::kBoosterRowHeight;
      EXPECT_LE(panelTop, top.y + 0.5f) << what;
      ++checked;
    }
  }
  // Counts words over all levels together, as a second guard against the checks being skipped.
  EXPECT_GT(checked, 200);
}

INSTANTIATE_TEST_SUITE_P(Shapes, ShippedKeyboardTest, ::testing::Values(Vec2{540, 960}, Vec2{960, 540}),
                         [](const auto& p) { return p.param.x < p.param.y ? "portrait" : "landscape"; });

}  // namespace
}  // namespace mw
