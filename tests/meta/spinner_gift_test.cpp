// The prize wheel (slot draws, merging, doubling, the winner by the pointer) and the gift
// box's play-time delays.
#include <gtest/gtest.h>

#include "quiz_fixture.h"

namespace mw {
namespace {

// The wheel tests share one way in: OpenFreeWheel() opens the app, sets the reward seed, and then
// enables the panel. The seed goes in first so that the slots drawn for the panel repeat from run
// to run. The 0.8 s run outlasts the 0.6 s panel change. Tests that alter freeSpin do so before
// calling it.
class WheelTest : public QuizFixture {
 protected:
  Spinner* OpenFreeWheel() {
    Open();
    Spinner* sp = Wheel(quiz::kFreeSpinner);
    EXPECT_NE(sp, nullptr);
    sp->rewardSeed = 7;
    sp->panel->ChangeState("enabled", 0.6f);
    Run(0.8);
    return sp;
  }
};

// Checks the number of rewards and the label of each slot, not which kind was drawn, so the
// outcome of the weighted draw does not matter here.
TEST_F(WheelTest, SingleWeightTableDrawsOneRewardPerSlot) {
  freeSpin.keyFreq = 1;
  freeSpin.keyRange = Range(1, 3);
  Spinner* sp = OpenFreeWheel();
  ASSERT_EQ(Spinner::rewards.size(), static_cast<size_t>(quiz::kWheelSlots));
  for (size_t i = 0; i < Spinner::rewards.size(); ++i) {
    ASSERT_EQ(Spinner::rewards[i].size(), 1u) << "slot " << i;
    EXPECT_EQ(sp->reward_texts[i]->text(), Spinner::rewards[i][0].ToString());
  }
}

// The two weights stand for one draw and two draws, so {0, 1} leaves two as the sole choice. Each
// draw gives 25 gems, the amount a single draw shows in the doubling test, and 25 + 25 merge into
// one reward of 50.
TEST_F(WheelTest, TwoGemDrawsInASlotMergeIntoOneLine) {
  freeSpin.rewardDrawCountProp = {0, 1};  // always two draws
  Spinner* sp = OpenFreeWheel();
  for (size_t i = 0; i < Spinner::rewards.size(); ++i) {
    ASSERT_EQ(Spinner::rewards[i].size(), 1u);
    EXPECT_EQ(Spinner::rewards[i][0].type, ItemType::Gems);
    EXPECT_EQ(Spinner::rewards[i][0].count, 50);
    EXPECT_EQ(sp->reward_texts[i]->text(), "<sprite name=gems>50");
  }
}

TEST_F(WheelTest, DoublingShowsThePrefixAndPaysTwice) {
  Spinner* sp = OpenFreeWheel();
  bool called = false;
  sp->DoubleRewards([&] { called = true; });
  Run(0.8);
  EXPECT_TRUE(called);
  EXPECT_EQ(sp->reward_texts[3]->text(), std::string(Spinner::kDoublePrefix) + "<sprite name=gems>25");
  // Read after the doubling and before the spin, so the difference is the wheel's payment alone. A
  // slot of 25 gems pays 50 once doubled.
  const int before = ItemManager::GemCount();
  SpinToTheEnd(sp);
  ASSERT_GE(sp->winningSlot(), 0);
  EXPECT_EQ(ItemManager::GemCount(), before + 50);
}

TEST_F(WheelTest, ThePointerPaysTheNearestSlotAndTheLowerOneOnATie) {
  Spinner* sp = OpenFreeWheel();
  // Turn the wheel so that slot 2 sits under the pointer: slots run clockwise from the top.
  sp->spinner->rotation = 90;
  sp->pointer->rotation = 0;
  EXPECT_EQ(sp->WinningSlot(), 2);
  // Slots are 45 degrees apart, so slot 1 is centred at 45 and slot 2 at 90. At 67.5 both are 22.5
  // away and the lower index wins. Three degrees less gives 64.5, which is 19.5 from slot 1; three
  // more gives 70.5, which is 19.5 from slot 2.
  sp->spinner->rotation = 90 - 45.f / 2;  // exactly between slots 1 and 2
  EXPECT_EQ(sp->WinningSlot(), 1);
  sp->spinner->rotation = 90 - 45.f / 2 - 3;
  EXPECT_EQ(sp->WinningSlot(), 1);
  sp->spinner->rotation = 90 - 45.f / 2 + 3;
  EXPECT_EQ(sp->WinningSlot(), 2);
}

TEST_F(WheelTest, ASpinRunsItsPhasesAndPaysOnce) {
  freeSpin.keyFreq = 1;
  freeSpin.keyRange = Range(2, 2);
  // With gems weighted out and a key range of 2 to 2, the payment is two keys wherever the wheel
  // stops.
  freeSpin.gemFreq = 0;
  Spinner* sp = OpenFreeWheel();
  const int keys = ItemManager::KeysCount();
  sp->Spin();
  EXPECT_EQ(sp->spinState, SpinState::Accelerate);
  EXPECT_FALSE(sp->spin->interactable);
  std::vector<SpinState> seen;
  // The frame limit turns a wheel that fails to reach Result into a failed comparison below
  // instead of an endless loop. A state is noted when it differs from the last one noted, so long
  // phases appear once.
  for (int i = 0; i < 20 * 60 && sp->spinState != SpinState::Result; ++i) {
    Frame();
    if (seen.empty() || seen.back() != sp->spinState) seen.push_back(sp->spinState);
  }
  EXPECT_EQ(seen, (std::vector<SpinState>{SpinState::Accelerate, SpinState::Randomization, SpinState::SlowDown,
                                          SpinState::Result}));
  const float stopped = sp->spinner->rotation;
  Run(3);
  EXPECT_EQ(sp->spinner->rotation, stopped) << "a wheel in its result stays";
  EXPECT_EQ(ItemManager::KeysCount(), keys + 2);
  // A second Spin() on the finished wheel must neither restart it nor pay again.
  sp->Spin();
  Run(1);
  EXPECT_EQ(ItemManager::KeysCount(), keys + 2) << "it pays once";
  EXPECT_FALSE(sp->node()->activeInHierarchy()) << "the free wheel closes after paying";
}

// Uses the quiz's own wheel rather than the free one. A failed doubling must leave the player able
// to spin undoubled or to leave, so the state, the exit and the spin button are all checked.
TEST_F(WheelTest, DoublingWithoutAnAdvertRestoresTheExitAndKeepsTheWheelReady) {
  Open();
  ShowQuiz();
  Spinner* sp = Wheel();
  sp->panel->ChangeState("enabled", 0.6f);
  Run(0.8);
  sp->Spin2X();
  Run(0.2);
  EXPECT_EQ(sp->spinState, SpinState::Idle);
  EXPECT_TRUE(qm()->exitBtn1->node()->activeSelf());
  EXPECT_TRUE(sp->spin->interactable);
  EXPECT_TRUE(sp->notAvailable->node()->activeSelf()) << "the doubling button looks unavailable";
}

// --- gift box

class GiftTest : public QuizFixture {
 protected:
  GiftBox* Gift() const {
    Node* n = engine->sceneRoot()->FindDeep("GiftControllers");
    return n ? n->GetComponent<GiftBox>() : nullptr;
  }
};

// The offset is a percentage of the authored delay: 10 percent of 300 s is 30 s, hence 270 to 330.
// The second call must return the same value, since a fresh draw per call would move the threshold
// while play time is counting.
TEST_F(GiftTest, DelaysWithAZeroOffsetAreTheAuthoredSeconds) {
  Open();
  GiftBox* g = Gift();
  ASSERT_NE(g, nullptr);
  EXPECT_FLOAT_EQ(g->Threshold(0), 300);
  EXPECT_FLOAT_EQ(g->Threshold(1), 900);
  g->delayOffsetRange = Range(-10, 10);
  const float t = g->Threshold(0);
  EXPECT_GE(t, 270);
  EXPECT_LE(t, 330);
  EXPECT_FLOAT_EQ(g->Threshold(0), t) << "the day's offset is fixed";
}

TEST_F(GiftTest, WithNoAdvertReadyTheGiftWaitsAMinuteAgainAndNeverShows) {
  Open();
  GiftBox* g = Gift();
  GiftBox::timer = 0;
  // 300.5 s passes the first threshold of 300. With no advert the timer drops by 60 to 240.5 and
  // the step stays at 0, so the same gift is tried again. The 61 s run below passes 300 a second
  // time.
  g->IncreaseTimer(300.5f);
  EXPECT_FALSE(g->giftShown());
  EXPECT_EQ(GiftBox::step, 0);
  EXPECT_NEAR(GiftBox::timer, 240.5f, 0.01f);
  Run(61);
  EXPECT_FALSE(g->giftShown());
  EXPECT_EQ(Find(quiz::kGiftBox), nullptr);
}

TEST_F(GiftTest, NoGiftAfterTheDaysLastUntilTheDayChanges) {
  Open();
  GiftBox* g = Gift();
  // Thresholds 0 and 1 belong to the day's two gifts, so step 2 means both are used up.
  GiftBox::step = 2;
  GiftBox::timer = 5000;
  g->IncreaseTimer(1);
  EXPECT_EQ(GiftBox::timer, 5000) << "no play time counts after the last gift";
  EXPECT_FALSE(g->giftShown());
  Pass(13 * 3600);
  Run(1.5);
  EXPECT_EQ(GiftBox::step, 0);
  EXPECT_LT(GiftBox::timer, 2);
}

TEST_F(GiftTest, PlayTimeSurvivesLeavingAndComingBack) {
  Open();
  GiftBox::timer = 0;
  Run(10);
  engine->SetFocus(false);
  EXPECT_NEAR(Prefs::GetFloat(GiftBox::kTimerKey, 0.f), 10, 0.2);
  // Clearing the static timer proves that the value after regaining focus was read back from
  // Prefs.
  GiftBox::timer = 0;
  engine->SetFocus(true);
  EXPECT_NEAR(GiftBox::timer, 10, 0.2);
}

TEST_F(GiftTest, AShownGiftOpensTheFreeWheelAndCloses) {
  giftAdFillRate = 0;
  Open();
  GiftBox* g = Gift();
  g->ShowGiftBox();
  Run(0.8);
  ASSERT_NE(Find(quiz::kGiftBox), nullptr);
  Run(10);
  // About 10.8 s have gone by since the gift appeared. If the fill drains evenly from 1, these
  // bounds fit a visible time of roughly 24 to 43 s.
  EXPECT_LT(g->fill->fillAmount, 0.75f);
  EXPECT_GT(g->fill->fillAmount, 0.55f);
  ASSERT_TRUE(Tap(quiz::kGiftBox));
  Run(0.8);
  EXPECT_EQ(Find(quiz::kGiftBox), nullptr);
  EXPECT_NE(Find(quiz::kFreeSpinner), nullptr);
}

// Two of the five visible seconds pass before the details cover the gift, leaving a fill of about
// 0.6. The countdown must not resume when they close: ten more seconds would otherwise empty it
// and remove the gift.
TEST_F(GiftTest, AGiftUnderTheLevelDetailsStaysUntilTapped) {
  Open();
  GiftBox* g = Gift();
  bool details = false;
  g->blocked = [&] { return details; };
  Remote::data().floats["gift_visible_time"] = 5;
  g->ShowGiftBox();
  Run(2);
  details = true;
  Run(1);
  details = false;
  Run(10);
  EXPECT_TRUE(g->giftShown());
  EXPECT_GT(g->fill->fillAmount, 0.3f);
}

TEST_F(GiftTest, AnUntouchedGiftGoesAfterItsVisibleTime) {
  Open();
  Remote::data().floats["gift_visible_time"] = 5;
  GiftBox* g = Gift();
  g->ShowGiftBox();
  Run(4);
  EXPECT_TRUE(g->giftShown());
  Run(2);
  EXPECT_FALSE(g->giftShown());
}

}  // namespace
}  // namespace mw
