// The level given away by a quest event, and the offers the events start, in the real menu.
#include <gtest/gtest.h>

#include "economy/prefs.h"
#include "economy/remote.h"
#include "economy/value_pack_data.h"
#include "meta/level_promo.h"
#include "meta/menu_fixture.h"
#include "meta/quest_tracker.h"

namespace mw {
namespace {

// Each test starts in the loaded menu with the first level solved, fires a quest event, lets
// frames run, and reads the outcome through Promo(), the timed events, the message dialog or the
// log. The order in SetUp matters: the base creates the memory store that TutorialDone writes to,
// and the menu leaves for the tutorial if it is loaded without that progress.
class LevelPromoTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    TutorialDone();
    OpenMenu();
  }
  // Looks the panel up afresh on each call. Find skips inactive nodes, so nullptr is how a closed
  // panel or one that never appeared is recognised.
  LevelPromo* Promo() const {
    Node* n = Find(LevelPromo::kResource);
    return n ? n->GetComponent<LevelPromo>() : nullptr;
  }
};

TEST_F(LevelPromoTest, AGivenLevelShowsItselfAndStartsItsUnlockForFree) {
  const int gems = ItemManager::GemCount();
  QuestTracker::LevelEvent{8, QuestTracker::LevelEventType::UnlockLevel, "frontier_town"}.Trigger();
  Run(0.7);
  LevelPromo* promo = Promo();
  ASSERT_NE(promo, nullptr);
  auto level = Level("frontier_town");
  EXPECT_EQ(promo->title->text(), level->name);
  EXPECT_EQ(promo->summary->text(), level->summary);
  EXPECT_EQ(promo->stats->text(), "Regular Words: " + std::to_string(level->normalCount) +
                                      "\n Key Words: " + std::to_string(level->keyWordCount));
  EXPECT_TRUE(TimeManager::ContainsEvent("unlock@frontier_town"));
  EXPECT_EQ(ItemManager::GemCount(), gems) << "given, not sold";
  ASSERT_TRUE(Tap("LevelGiftClose"));
  Run(0.7);
  EXPECT_EQ(Promo(), nullptr);
}

TEST_F(LevelPromoTest, AnUnknownLevelShowsNothingAndAnOpenLevelKeepsItsProgress) {
  // Drops what the menu logged while loading, so the error found below comes from this event.
  logs.Clear();
  QuestTracker::LevelEvent{8, QuestTracker::LevelEventType::UnlockLevel, "no_such_level"}.Trigger();
  EXPECT_TRUE(logs.Contains(LogLevel::Error, "Level Not Found: no_such_level"));
  Run(0.2);
  EXPECT_EQ(Promo(), nullptr);

  // TutorialDone wrote this level's file with progress 1, which is the header that must still be
  // there at the end.
  ASSERT_EQ(Level("welcome")->GetLevelState(), LevelState::Solved);
  LevelPromo::ShowUnlockLevelPromo("welcome");
  EXPECT_FALSE(TimeManager::ContainsEvent("unlock@welcome"));
  EXPECT_EQ(store->files["progress/welcome_progress.txt"], "1#0#0#500\n");
}

TEST_F(LevelPromoTest, OnlyATimerOfferIsActivatedByAnEvent) {
  QuestTracker::TriggerValuePackOffer("superb_value_pack");  // a timer offer
  ValuePackData* vp = Remote::GetValuePack("superb_value_pack");
  ASSERT_NE(vp, nullptr);
  EXPECT_TRUE(TimeManager::ContainsEvent("end_offer@superb_value_pack"));
  // Has to be checked before the second offer is triggered, because that one raises the dialog.
  EXPECT_FALSE(MessageManager::mm->dialogShown());
  QuestTracker::TriggerValuePackOffer("major_value_pack");  // a date window
  ASSERT_TRUE(MessageManager::mm->dialogShown());
  EXPECT_EQ(MessageManager::mm->titleTxt->text(), "Empty Levels Complete Event");
  EXPECT_EQ(MessageManager::mm->contentTxt->text(), "Can't activate ValuePack with TimeFrameType: TimeFrame");
}

}  // namespace
}  // namespace mw
