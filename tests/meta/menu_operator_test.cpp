// The menu's start-up decision, the switch between menu and level list, and playing a level.
#include <gtest/gtest.h>

#include "framework/uanim_object.h"
#include "meta/menu_fixture.h"

namespace mw {
namespace {

using MenuOperatorTest = MenuFixture;

TEST_F(MenuOperatorTest, AFirstRunGoesStraightToTheTutorial) {
  OpenMenu();
  EXPECT_EQ(tutorialLoads, 1);
  EXPECT_EQ(engine->activeScene(), "Tutorial");
  EXPECT_EQ(MenuOperator::gameState, GameState::Tutorial);
}

TEST_F(MenuOperatorTest, AFreshStartResumesAnUnfinishedLevelButNotAFinishedOne) {
  struct Case {
    std::string progress;  // header of kitchen_table's file
    bool resumed;
  };
  // The rows differ only in the stored header. A first number of 0.3 is resumed, while 1 means
  // solved and stays in the menu although active_level still names the level.
  for (const Case& c : std::vector<Case>{{"0.3#1#2#400\n", true}, {"", true}, {"1#1#2#400\n", false}}) {
    SCOPED_TRACE(c.progress);
    // A resumed row ends in the GameWorld scene, so the next one needs a fresh engine. SetUp also
    // puts the load counters back to 0, which lets each row expect its own 1 or 0.
    TearDown();
    SetUp();
    TutorialDone();
    WriteProgress("kitchen_table", c.progress);
    Prefs::SetString("active_level", "kitchen_table");
    OpenMenu();
    EXPECT_EQ(gameWorldLoads, c.resumed ? 1 : 0);
    EXPECT_EQ(engine->activeScene(), c.resumed ? "GameWorld" : "Menu");
    if (c.resumed) {
      // The pointer is used on the next line, so a failure here has to end the test.
      ASSERT_NE(LevelData::current, nullptr);
      EXPECT_EQ(LevelData::current->normalizedName(), "kitchen_table");
      EXPECT_EQ(Prefs::GetString("active_level").value_or(""), "kitchen_table");
    } else {
      // The menu stays, with the list ready behind the Play button.
      EXPECT_NE(LevelButton::levelButtons.count("kitchen_table"), 0u);
    }
  }
}

TEST_F(MenuOperatorTest, AnActiveLevelThatNoLongerExistsLeavesTheMenuAsItIs) {
  TutorialDone();
  // The key is in the preferences but not among the loaded levels, so the start-up has nothing to
  // resume.
  Prefs::SetString("active_level", "a_level_that_was_removed");
  OpenMenu();
  EXPECT_EQ(engine->activeScene(), "Menu");
  EXPECT_EQ(gameWorldLoads, 0);
  // The list is ready behind the Play button: its first cards are built, and every level
  // answers a change of its state (through its card, or the list's badges while it has none).
  EXPECT_NE(LevelButton::levelButtons.count("ocean_breeze"), 0u);
  // Checks only that the callback is set on each level, without calling it.
  for (const auto& [key, level] : LevelLoader::levels) EXPECT_TRUE(level->UpdateLevelButton) << key;
}

TEST_F(MenuOperatorTest, OpenDuringTheSwitchAnimationDoesNothing) {
  TutorialDone();
  OpenMenu();
  MenuOperator* op = Operator();
  ASSERT_NE(op, nullptr);
  op->Open();
  // Part of the way into the switch, which the lock confirms on the next line. Both calls after
  // that must be dropped.
  Run(0.3);
  ASSERT_TRUE(op->openPanelLock);
  op->Open();  // ignored: the running switch is not restarted
  op->Close();  // ignored as well
  // 0.3 + 0.35 = 0.65 s since the first Open, enough for one switch. One restarted at 0.3 s would
  // have had only 0.35 s to finish.
  Run(0.35);
  EXPECT_FALSE(op->openPanelLock);
  EXPECT_TRUE(op->listShown());
  EXPECT_FLOAT_EQ(op->levelGroup->alpha, 1);
  EXPECT_TRUE(op->levelGroup->blocksRaycasts);
  EXPECT_FALSE(op->menuGroup->blocksRaycasts);
  // With the lock released the same call takes effect, so it was the lock that held it back
  // before.
  op->Close();
  Run(0.7);
  EXPECT_FALSE(op->listShown());
  EXPECT_TRUE(op->menuGroup->blocksRaycasts);
  EXPECT_FLOAT_EQ(op->menuGroup->alpha, 1);
}

TEST_F(MenuOperatorTest, ComingBackFromAPremiumLevelShowsThePremiumTabAtOnce) {
  TutorialDone();
  MenuOperator::gameState = GameState::ReturnPremium;
  LevelLoader::SetLevelPanelSPos_premium(240);
  // Uses LoadScene and a single frame instead of OpenMenu, whose 0.7 s would let an animation
  // finish and hide that the list did not show at once.
  engine->LoadScene("Menu");
  Frame();
  MenuOperator* op = Operator();
  ASSERT_NE(op, nullptr);
  EXPECT_TRUE(op->listShown());
  EXPECT_FLOAT_EQ(op->levelGroup->alpha, 1);
  EXPECT_FLOAT_EQ(op->levelPanel->scale, 1);
  EXPECT_EQ(LevelLoader::openLevels, UnlockType::Gems);
  EXPECT_FLOAT_EQ(LevelList::ll->premiumRT->scale, 1);
  EXPECT_FLOAT_EQ(LevelList::ll->freeRT->scale, 0);
  // The stored scroll position is expected one frame later than the tab itself.
  Frame();
  EXPECT_FLOAT_EQ(LevelList::ll->panel->anchoredPosition.y, 240);
}

TEST_F(MenuOperatorTest, EachTabKeepsItsOwnScrollPosition) {
  TutorialDone();
  MenuOperator::gameState = GameState::ReturnFree;
  OpenMenu();
  MenuOperator* op = Operator();
  // Moved directly instead of by dragging. Tapping the other tab is what stores it, and the
  // premium tab opens at its own 0.
  LevelList::ll->panel->anchoredPosition.y = 300;
  ASSERT_TRUE(Tap("Tab: Premium"));
  Run(0.1);
  EXPECT_FLOAT_EQ(LevelLoader::levelPanelSPos_free(), 300);
  EXPECT_FLOAT_EQ(LevelList::ll->panel->anchoredPosition.y, 0);
  ASSERT_TRUE(Tap("Tab: Free"));
  Run(0.1);
  EXPECT_FLOAT_EQ(LevelList::ll->panel->anchoredPosition.y, 300);
  EXPECT_EQ(LevelLoader::openLevels, UnlockType::Keys);
  (void)op;
}

TEST_F(MenuOperatorTest, TheListGridFollowsTheSortOrderAndTheBadgesCountNewLevels) {
  TutorialDone();
  WriteProgress("kitchen_table", "");
  WriteProgress("garden_party", "0.5#0#0#500\n");
  MenuOperator::gameState = GameState::ReturnFree;
  OpenMenu();
  // Solved first, then open by progress, then new, then the rest.
  std::vector<std::pair<float, std::string>> order;
  // Entries without a card have a null rt and are skipped, so the order is checked for the built
  // rows only.
  for (const LevelButtonRect& r : LevelList::ll->freeLBRs)
    if (r.rt)  // the rows near the view have their cards
      order.push_back({-r.rt->anchoredPosition.y * 10000 + r.rt->anchoredPosition.x, r.lb->levelData->normalizedName()});
  std::sort(order.begin(), order.end());
  // Protects the four indexed reads below.
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order[0].second, "welcome");
  EXPECT_EQ(order[1].second, "garden_party");
  EXPECT_EQ(order[2].second, "ocean_breeze");  // authored open: progress 0
  EXPECT_EQ(order[3].second, "kitchen_table");
  // Only kitchen_table counts as new. ocean_breeze is open as well, but its progress of 0 is not
  // the mark of a new level.
  EXPECT_EQ(LevelList::ll->freeNew_text->text(), "1 new");
  EXPECT_TRUE(LevelList::ll->freeNew->node()->activeSelf());
  EXPECT_EQ(LevelList::ll->premNew_text->text(), "0 new");
  EXPECT_FALSE(LevelList::ll->premNew->node()->activeSelf());
}

TEST_F(MenuOperatorTest, PlayingALevelStoresItAndChangesSceneOnceForADoubleTap) {
  TutorialDone();
  MenuOperator::gameState = GameState::ReturnFree;
  OpenMenu();
  // A value other than the default, so the check further down proves that starting a level stores
  // the scroll position.
  LevelList::ll->panel->anchoredPosition.y = 80;
  ASSERT_TRUE(Tap("Level: Ocean Breeze"));
  Run(0.7);
  Node* play = Find("StartLevelButton");
  ASSERT_NE(play, nullptr);
  // The point is taken once, before the first tap. Looking the button up by name for the second
  // tap could miss it if the first one has changed the panel.
  const Vec2 at = engine->CanvasRect(play).center();
  TapAt(at);
  TapAt(at);  // a second tap while the transition runs
  EXPECT_EQ(Prefs::GetString("active_level").value_or(""), "ocean_breeze");
  EXPECT_FLOAT_EQ(LevelLoader::levelPanelSPos_free(), 80);
  ASSERT_NE(LevelData::current, nullptr);
  EXPECT_EQ(LevelData::current->normalizedName(), "ocean_breeze");
  // The two taps took four frames, and the level is already chosen and stored while the old scene
  // is still up. The scene changes only when the transition has run.
  EXPECT_EQ(engine->activeScene(), "Menu");
  Run(1);
  EXPECT_EQ(engine->activeScene(), "GameWorld");
  // A second tap that got through would have built the scene twice.
  EXPECT_EQ(gameWorldLoads, 1);
}

}  // namespace
}  // namespace mw
