#include "meta/level_cleared.h"

#include <gtest/gtest.h>

#include "core/board_fixture.h"
#include "framework/uanim_object.h"

namespace mw {
namespace {

// --- the prize wheel's table

TEST(RewardRandomizationTest, ReadsFieldsOneToSevenAndNineToFourteen) {
  const std::string text = "0.5|0.3|0.2#10#2#1#3#1.5#2#0#5|20#1|3#1|1#1|2#1|1#1|2#0|0";
  bool error = true;
  const std::optional<RewardRandomization> r = RewardRandomization::Deserialize(text, &error);
  ASSERT_TRUE(r.has_value());
  EXPECT_FALSE(error);
  EXPECT_EQ(r->rewardDrawCountProp, (std::vector<float>{0.5f, 0.3f, 0.2f}));
  EXPECT_EQ(r->gemFreq, 10);
  EXPECT_EQ(r->keyFreq, 2);
  EXPECT_EQ(r->removeExtraFreq, 1);
  EXPECT_EQ(r->revealOneFreq, 3);
  EXPECT_EQ(r->revealOneKWFreq, 1.5f);
  EXPECT_EQ(r->reveal50Freq, 2);
  EXPECT_EQ(r->gemRange, Range(5, 20));
  EXPECT_EQ(r->keyRange, Range(1, 3));
  EXPECT_EQ(r->reveal50Range, Range(1, 2));
  EXPECT_EQ(r->ToData(), text);
  EXPECT_EQ(RewardRandomization::Deserialize(r->ToData()), r);
}

TEST(RewardRandomizationTest, ShortOrBrokenTextsGiveNoTable) {
  struct Case {
    std::optional<std::string> text;
    bool error;
  };
  const std::vector<Case> cases = {
      {std::nullopt, false},
      {"", false},
      {"1#1#1#1#1#1#1#", false},       // 14 characters or fewer: no table, no error
      {"1#1#1#1#1#1#1#0", true},       // 15 characters, but the fields are missing
      {"1#1#1#1#1#1#1#0#1|2#1|2#1|2", true},  // too few fields
      {"1|x#10#2#1#3#1#2#0#5|20#1|3#1|1#1|2#1|1#1|2#0|0", true},
      {"1#ten#2#1#3#1#2#0#5|20#1|3#1|1#1|2#1|1#1|2#0|0", true},
      {"1#10#2#1#3#1#2#0#5#1|3#1|1#1|2#1|1#1|2#0|0", true},  // a range without "|"
  };
  for (const Case& c : cases) {
    bool error = !c.error;
    std::optional<std::string_view> view;
    if (c.text) view = *c.text;
    const auto r = RewardRandomization::Deserialize(view, &error);
    EXPECT_FALSE(r.has_value()) << c.text.value_or("<null>");
    EXPECT_EQ(error, c.error) << c.text.value_or("<null>");
  }
}

TEST(RewardRandomizationTest, DefaultDrawsOneReward) {
  EXPECT_EQ(RewardRandomization{}.rewardDrawCountProp, std::vector<float>{1});
}

// --- the panel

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
  bool Enabled(UAnimObject* part) const { return part->node()->activeSelf() && part->current.scale > 0.99f; }
};

TEST_F(LevelClearedTest, SequencePaysTheKeysAtOnceAndTheBonusAtTheEnd) {
  Play(Level(5, Items(30, 1, 0, 2, 0, 1)));
  cleared->ShowLevelCleared();
  EXPECT_EQ(cleared->title->text(), "Clear Test");
  EXPECT_EQ(cleared->stats->text(), "1/1\n1/1\n7/7");
  EXPECT_EQ(cleared->reward->text(), "<sprite name=keys1>5");
  EXPECT_EQ(cleared->bonusRewards->text(), Items(30, 1, 0, 2, 0, 1).Description(false));
  // The completion keys are stored before anything moves; the counter follows the burst.
  EXPECT_EQ(inventory->keys, 5);
  EXPECT_EQ(inventory->keysVisual, 0);
  EXPECT_FALSE(Enabled(cleared->statsP));
  EXPECT_FALSE(cleared->doubleReward->node()->activeSelf());  // no advert ready

  Run(1.05);
  EXPECT_TRUE(cleared->statsP->node()->activeSelf());
  Run(0.6 + 0.5);
  EXPECT_TRUE(Enabled(cleared->ribbon));
  EXPECT_EQ(Count("lvl_ribbon"), 1);
  EXPECT_EQ(inventory->gems, 0);
  Run(0.65);  // reward part in: the key burst and the save
  EXPECT_EQ(ProgressFile("Clear Test").substr(0, 2), "0#");
  Run(1.0 + 0.65);  // bonus part in, paid on the next frame
  Run(0.05);
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(inventory->revealOne, 1);
  EXPECT_EQ(inventory->reveal50, 2);
  EXPECT_EQ(inventory->removeExtra, 1);
  EXPECT_FALSE(Enabled(cleared->menuP));
  Run(1.7);
  EXPECT_TRUE(Enabled(cleared->menuP));
  Run(3);
  EXPECT_EQ(inventory->keys, 5);
  EXPECT_EQ(inventory->keysVisual, 5);
  EXPECT_EQ(inventory->gems, 30);
  // The level view shows every booster as a shop row behind the panel.
  EXPECT_TRUE(boosters->r1AO->node()->activeSelf());
}

TEST_F(LevelClearedTest, NoCompletionKeysShowsZeroAndPaysNone) {
  Play(Level(0, Items()));
  cleared->ShowLevelCleared();
  EXPECT_EQ(cleared->reward->text(), "<sprite name=keys1>0");
  Run(8);
  EXPECT_EQ(inventory->keys, 0);
  EXPECT_EQ(inventory->keysVisual, 0);
}

TEST_F(LevelClearedTest, ShownTwicePaysOnce) {
  Play(Level(4, Items(10, 0, 0, 0, 0, 0)));
  cleared->ShowLevelCleared();
  cleared->ShowLevelCleared();
  Run(8);
  EXPECT_EQ(inventory->keys, 4);
  EXPECT_EQ(inventory->gems, 10);
}

TEST_F(LevelClearedTest, DoublingPaysTheBonusOnceMoreButNeverTheKeys) {
  std::function<void()> completed;
  LevelHooks& h = LevelHooks::Get();
  h.IsAdReady = [](const std::string& placement) { return placement == "doubleRewards"; };
  h.ShowAd = [&](std::function<void()> onCompleted, const std::string& placement, std::function<void()>) {
    EXPECT_EQ(placement, "doubleRewards");
    completed = std::move(onCompleted);
  };
  Play(Level(3, Items(20, 1, 0, 0, 0, 0)));
  cleared->ShowLevelCleared();
  EXPECT_TRUE(cleared->doubleReward->node()->activeSelf());
  Run(8);
  ASSERT_EQ(inventory->gems, 20);
  cleared->doubleReward->Click();
  EXPECT_EQ(inventory->gems, 20);  // nothing until the advert completes
  ASSERT_TRUE(completed);
  completed();
  Run(3);
  EXPECT_EQ(inventory->gems, 40);
  EXPECT_EQ(inventory->revealOne, 2);
  EXPECT_EQ(inventory->keys, 3);
  EXPECT_FALSE(cleared->doubleReward->interactable);
}

TEST_F(LevelClearedTest, PanelFollowsTheOrientation) {
  Play(Level(1, Items()));
  cleared->ShowLevelCleared();
  Run(1.1);
  EXPECT_EQ(cleared->panel->current.size, Vec2(900, 1250));
  engine->SetScreenSize(1920, 1080);
  Frames(1);
  EXPECT_EQ(cleared->panel->current.size, Vec2(1250, 900));
}

TEST_F(LevelClearedTest, TurningTheScreenWhileThePanelOpensKeepsTheSequence) {
  Play(Level(2, Items(30, 0, 0, 0, 0, 0)));
  std::vector<bool> arranged;
  cleared->arrange = [&](bool portrait) { arranged.push_back(portrait); };
  cleared->ShowLevelCleared();
  EXPECT_EQ(arranged, std::vector<bool>{true});
  Run(0.5);
  engine->SetScreenSize(1920, 1080);
  Frames(1);
  EXPECT_EQ(arranged, (std::vector<bool>{true, false}));
  Run(8);
  // The bonus is paid and the way back shows, in the turned screen's arrangement.
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_TRUE(Enabled(cleared->menuP));
  EXPECT_EQ(cleared->panel->current.size, Vec2(1250, 900));
}


// A tap on the panel at any moment of its opening shows the end at once and pays what was
// still due, once: the key burst, the save and the bonus.
struct SkipCase {
  const char* name;
  double after;  // seconds into the opening
};
void PrintTo(const SkipCase& c, std::ostream* os) { *os << c.name; }

class LevelClearedSkipTest : public LevelClearedTest, public ::testing::WithParamInterface<SkipCase> {};

TEST_P(LevelClearedSkipTest, ATapRunsTheOpeningToItsEndAndPaysEverythingOnce) {
  Play(Level(5, Items(30, 1, 0, 2, 0, 1)));
  cleared->ShowLevelCleared();
  Run(GetParam().after);
  cleared->SkipToEnd();
  Run(0.1);
  EXPECT_TRUE(cleared->finished());
  for (UAnimObject* part : {cleared->statsP, cleared->ribbon, cleared->rewardP, cleared->bonusRewardsP, cleared->menuP})
    EXPECT_TRUE(Enabled(part)) << part->node()->name;
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(ProgressFile("Clear Test").substr(0, 2), "0#");
  cleared->SkipToEnd();  // a second tap changes nothing
  Run(10);               // nor do the steps that were still on their way
  EXPECT_EQ(inventory->keys, 5);
  EXPECT_EQ(inventory->keysVisual, 5);
  EXPECT_EQ(inventory->gems, 30);
  EXPECT_EQ(inventory->revealOne, 1);
  EXPECT_EQ(inventory->reveal50, 2);
  EXPECT_EQ(inventory->removeExtra, 1);
  EXPECT_EQ(Count("lvl_ribbon"), GetParam().after > 1.7 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Moments, LevelClearedSkipTest,
                         ::testing::Values(SkipCase{"at_once", 0}, SkipCase{"while_the_stats_come", 1.3},
                                           SkipCase{"after_the_key_burst", 3.0},
                                           SkipCase{"after_the_bonus", 4.6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LevelClearedTest, ATapOnThePanelOffItsButtonsSkips) {
  Play(Level(2, Items(10, 0, 0, 0, 0, 0)));
  cleared->ShowLevelCleared();
  Run(0.5);
  // The panel's backdrop, away from the card and its buttons.
  ASSERT_NE(cleared->node()->GetComponent<Button>(), nullptr);
  cleared->node()->GetComponent<Button>()->Click();
  Run(0.1);
  EXPECT_TRUE(cleared->finished());
  EXPECT_EQ(inventory->gems, 10);
}

}  // namespace
}  // namespace mw
