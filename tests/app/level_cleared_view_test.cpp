// The level-cleared panel as shipped: the timed sequence of LevelCleared on the looks of
// BuildLevelClearedPanel.
#include "app/level_cleared_view.h"

#include <gtest/gtest.h>

#include <string>

#include "core/board_fixture.h"
#include "framework/uanim_object.h"
#include "meta/level_cleared.h"
#include "platform/services/adverts.h"
#include "services/ad_manager.h"

namespace mw {
namespace {

class LevelClearedTest : public BoardFixture {
 protected:
  std::shared_ptr<LevelData> Level(int compKeys, const Items& bonus) {
    auto level = MakeLevel("Clear Test", {{1, T::StartWord, {0, 0}, {2, 3}, u"Cat"},
                                          {2, T::NormalWord, {0, 3}, {1}, u"Dog"},
                                          {3, T::KeyWord, {3, 0}, {1}, u"Bone"}},
                           2, compKeys);
    level->bonusRewards = bonus;
    return level;
  }
  // The last two answers, saved as the keyboard saves them; the panel opens a second later.
  void Complete() {
    GameManager::SetSolved(2, true);
    GameManager::SerializeProgress();
    GameManager::SetSolved(3, true);
    GameManager::SerializeProgress();
  }
  bool Enabled(UAnimObject* part) const { return part->node()->activeSelf() && part->current.scale > 0.99f; }
};

// Leaving the game at any moment after the completing answer keeps every reward: the answer
// stores them, the panel only brings the counters up to them.
TEST_F(LevelClearedTest, CompletingAnswerStoresTheRewardsAndThePanelCountsUp) {
  Play(Level(5, Items(30, 1, 0, 2, 0, 1)));
  Complete();
  // 2 keys of the key word and 5 for the completion; the bonus; all in the file at once.
  EXPECT_EQ(inventory->keys, 7);
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(inventory->revealOne, 1);
  EXPECT_EQ(inventory->reveal50, 2);
  EXPECT_EQ(inventory->removeExtra, 1);
  EXPECT_EQ(store->files["items.txt"].substr(0, 18), "30\n10\n7\n1\n0\n2\n0\n1\n");
  EXPECT_EQ(inventory->gemsVisual, 0) << "the counters wait for the panel";

  Run(1.02);  // the panel opens
  EXPECT_EQ(cleared->title->text(), "Clear Test");
  EXPECT_EQ(cleared->stats->text(), "1/1\n1/1\n7/7");
  EXPECT_EQ(cleared->reward->text(), "<sprite name=keys1>5");
  EXPECT_EQ(cleared->bonusRewards->text(), Items(30, 1, 0, 2, 0, 1).Description(false));
  EXPECT_FALSE(Enabled(cleared->statsP));
  EXPECT_FALSE(cleared->doubleReward->node()->activeSelf());  // no advert ready

  Run(1.05);
  EXPECT_TRUE(cleared->statsP->node()->activeSelf());
  Run(0.2);  // 2.27 s after the last answer
  EXPECT_TRUE(Enabled(cleared->menuP)) << "Continue within 3 s of the last word, with the first part";
  Run(0.9);
  EXPECT_TRUE(Enabled(cleared->ribbon));
  EXPECT_EQ(Count("lvl_ribbon"), 1);
  Run(0.65);  // reward part in: the key burst and the save
  EXPECT_EQ(ProgressFile("Clear Test").substr(0, 2), "1#");
  EXPECT_EQ(inventory->gemsVisual, 0);
  Run(1.0 + 0.65);  // bonus part in, its burst on the next frame
  Run(0.05);
  EXPECT_FALSE(cleared->finished());
  Run(1.7);
  EXPECT_TRUE(cleared->finished());
  Run(3);
  EXPECT_EQ(inventory->keysVisual, 7);
  EXPECT_EQ(inventory->gemsVisual, 30);
  EXPECT_EQ(inventory->revealOneVisual, 1);
  // Nothing was paid a second time.
  EXPECT_EQ(inventory->keys, 7);
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(inventory->revealOne, 1);
  // The level view shows every booster as a shop row behind the panel.
  EXPECT_TRUE(boosters->r1AO->node()->activeSelf());
}

TEST_F(LevelClearedTest, NoCompletionKeysShowsZeroAndPaysNone) {
  Play(Level(0, Items()));
  Complete();
  Run(1.02);
  EXPECT_EQ(cleared->reward->text(), "<sprite name=keys1>0");
  Run(8);
  EXPECT_EQ(inventory->keys, 2) << "the key word's own keys only";
  EXPECT_EQ(inventory->keysVisual, 2);
}

TEST_F(LevelClearedTest, ShownTwicePaysOnce) {
  Play(Level(4, Items(10, 0, 0, 0, 0, 0)));
  Complete();
  Run(1.02);
  cleared->ShowLevelCleared();
  GameManager::SerializeProgress();
  Run(8);
  EXPECT_EQ(inventory->keys, 6);
  EXPECT_EQ(inventory->gems, 10);
  EXPECT_EQ(inventory->gemsVisual, 10);
}

// Only a watched advert pays the bonus again, and never the completion keys.
struct DoubleCase {
  ShowResult result;
  int gems, revealOne, adsTotal;
  bool stillOffered;
};
void PrintTo(const DoubleCase& c, std::ostream* os) { *os << ShowResultName(c.result); }

class DoubleRewardsTest : public LevelClearedTest, public ::testing::WithParamInterface<DoubleCase> {
 protected:
  void TearDown() override {
    RewardedVideoService::SetFactory(nullptr);
    LevelClearedTest::TearDown();
  }
};

TEST_P(DoubleRewardsTest, PaysTheBonusOnceMoreOnlyForAWatchedAdvert) {
  const DoubleCase& c = GetParam();
  auto ads = ScriptedRewardedVideoService::Install();
  ads->hold = true;
  engine->persistentRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  Play(Level(3, Items(20, 1, 0, 0, 0, 0)));
  Complete();
  Run(1.02);
  EXPECT_TRUE(cleared->doubleReward->node()->activeSelf());
  Run(8);
  ASSERT_EQ(inventory->gems, 20);
  cleared->doubleReward->Click();
  EXPECT_EQ(inventory->gems, 20);  // nothing until the advert ends
  ASSERT_EQ(ads->shown, std::vector<std::string>{"doubleRewards"});
  ads->Answer(c.result);
  Run(3);
  EXPECT_EQ(inventory->gems, c.gems);
  EXPECT_EQ(inventory->revealOne, c.revealOne);
  EXPECT_EQ(inventory->gemsVisual, c.gems);
  EXPECT_EQ(inventory->keys, 5) << "the key word's 2 and the completion's 3, never doubled";
  EXPECT_EQ(cleared->doubleReward->interactable, c.stillOffered);
  EXPECT_EQ(ADManager::adsTotal(), c.adsTotal);
  EXPECT_EQ(ADManager::AdsTodayByID("doubleRewards"), c.adsTotal);
}

INSTANTIATE_TEST_SUITE_P(Results, DoubleRewardsTest,
                         ::testing::Values(DoubleCase{ShowResult::Finished, 40, 2, 1, false},
                                           DoubleCase{ShowResult::Skipped, 20, 1, 0, true},
                                           DoubleCase{ShowResult::Failed, 20, 1, 0, true}));

TEST_F(LevelClearedTest, WithoutAReadyAdvertTheDoublingIsNotOffered) {
  auto ads = ScriptedRewardedVideoService::Install();
  ads->ready = false;
  engine->persistentRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  Play(Level(3, Items(20, 0, 0, 0, 0, 0)));
  cleared->ShowLevelCleared();
  EXPECT_FALSE(cleared->doubleReward->node()->activeSelf());
  RewardedVideoService::SetFactory(nullptr);
}

TEST_F(LevelClearedTest, PanelFollowsTheOrientation) {
  Play(Level(1, Items()));
  cleared->ShowLevelCleared();
  Run(1.1);
  // Portrait stacks the parts on a narrow card; landscape sets them side by side on a wide one.
  const Vec2 tall = cleared->panel->node()->sizeDelta;
  EXPECT_FLOAT_EQ(tall.x, 900);
  EXPECT_EQ(LevelCleared::OrientationState(), "vert");
  engine->SetScreenSize(1920, 1080);
  Frames(1);
  const Vec2 wide = cleared->panel->node()->sizeDelta;
  EXPECT_FLOAT_EQ(wide.x, 1480);
  EXPECT_LT(wide.y, tall.y);
  EXPECT_EQ(LevelCleared::OrientationState(), "hort");
}

TEST_F(LevelClearedTest, TurningTheScreenWhileThePanelOpensKeepsTheSequence) {
  Play(Level(2, Items(30, 0, 0, 0, 0, 0)));
  std::vector<bool> arranged;
  cleared->arrange = [&](bool portrait) { arranged.push_back(portrait); };
  Complete();
  Run(1.02);
  EXPECT_EQ(arranged, std::vector<bool>{true});
  Run(0.5);
  engine->SetScreenSize(1920, 1080);
  Frames(1);
  EXPECT_EQ(arranged, (std::vector<bool>{true, false}));
  Run(8);
  // The bonus is counted up and the way back shows, in the turned screen's arrangement.
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(inventory->gemsVisual, 30);
  EXPECT_TRUE(Enabled(cleared->menuP));
  EXPECT_EQ(LevelCleared::OrientationState(), "hort");
}

// A tap on the panel at any moment of its opening shows the end at once and brings every
// counter up to what the completing answer stored, once.
struct SkipCase {
  const char* name;
  double after;  // seconds into the opening
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class LevelClearedSkipTest : public LevelClearedTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(LevelClearedSkipTest, ATapRunsTheOpeningToItsEndAndPaysEverythingOnce) {
  Play(Level(5, Items(30, 1, 0, 2, 0, 1)));
  Complete();
  Run(1.02);  // the panel opens
  Run(GetParam().after);
  cleared->SkipToEnd();
  Run(0.1);
  EXPECT_TRUE(cleared->finished());
  for (UAnimObject* part : {cleared->statsP, cleared->ribbon, cleared->rewardP, cleared->bonusRewardsP, cleared->menuP})
    EXPECT_TRUE(Enabled(part)) << part->node()->name;
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(ProgressFile("Clear Test").substr(0, 2), "1#");
  cleared->SkipToEnd();  // a second tap changes nothing
  Run(10);               // nor do the steps that were still on their way
  EXPECT_EQ(inventory->keys, 7);
  EXPECT_EQ(inventory->keysVisual, 7);
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(inventory->gemsVisual, 30);
  EXPECT_EQ(inventory->revealOne, 1);
  EXPECT_EQ(inventory->reveal50, 2);
  EXPECT_EQ(inventory->removeExtra, 1);
  EXPECT_EQ(Count("lvl_ribbon"), GetParam().after > 1.2 ? 1 : 0);  // the ribbon comes 1.2 s into the opening
}

INSTANTIATE_TEST_SUITE_P(Moments, LevelClearedSkipTest,
                         ::testing::Values(SkipCase{"at_once", 0}, SkipCase{"while_the_stats_come", 0.9},
                                           SkipCase{"after_the_key_burst", 3.0},
                                           SkipCase{"after_the_bonus", 4.6}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LevelClearedTest, ATapOnThePanelOffItsButtonsSkips) {
  Play(Level(2, Items(10, 0, 0, 0, 0, 0)));
  Complete();
  Run(1.5);
  // The panel's backdrop, away from the card and its buttons.
  ASSERT_NE(cleared->node()->GetComponent<Button>(), nullptr);
  cleared->node()->GetComponent<Button>()->Click();
  Run(0.1);
  EXPECT_TRUE(cleared->finished());
  EXPECT_EQ(inventory->gems, 10);
  Run(3);  // the bonus flies to its counter
  EXPECT_EQ(inventory->gemsVisual, 10);
}

}  // namespace
}  // namespace mw
