// Coming back to the game: the stores reload their files first, then the count-downs resume
// from what they hold, then every view follows. What changed in the files meanwhile is kept.
#include <string>
#include <vector>

#include "economy/prefs.h"
#include "inventory_fixture.h"
#include "platform/ui.h"

namespace mw {
namespace {

class FocusOrderTest : public InventoryFixture {
 protected:
  void SetUp() override {
    InventoryFixture::SetUp();
    // As the start-up scene makes them: the settings store, the time manager, the inventory.
    Node* keep = engine->persistentRoot();
    keep->CreateChild("SettingsStore")->AddComponent<SettingsStore>();
    keep->CreateChild("TimeManager")
        ->AddComponent<TimeManager>(std::vector<TimedEventSettings>{{TimeManager::kLifeRegain, false, 60, true}});
    m = keep->CreateChild("Inventory")->AddComponent<ItemManager>();
    Frame();
  }
  void ResetStatics() override {
    InventoryFixture::ResetStatics();
    SettingsStore::store = nullptr;
  }
  ItemManager* m = nullptr;
};

TEST_F(FocusOrderTest, LivesComeBackOnTopOfWhatTheFileGainedMeanwhile) {
  ItemManager::SetLives(5, true);
  ItemManager::StartLifeRegain();
  engine->SetFocus(false);
  // Meanwhile the file changed (a purchase finished in the background, say): 40 gems, 3 keys.
  store->files["items.txt"] = "40\n5\n3\n0\n0\n0\n0\n0\n";
  Pass(130);
  engine->SetFocus(true);
  EXPECT_EQ(m->gems, 40) << "the count-down does not save the old counts over the file";
  EXPECT_EQ(m->keys, 3);
  EXPECT_EQ(m->lives, 7) << "two lives came back, on top of what the file holds";
  EXPECT_EQ(ItemsFile(), "40\n7\n3\n0\n0\n0\n0\n0\n");
}

TEST_F(FocusOrderTest, CountersShowWhatWasReloaded) {
  Label* gems = CreateLabel("GemsCount");
  ItemManager::AddLabel(gems, gems->node(), ItemType::Gems, false);
  EXPECT_EQ(gems->text(), "0");
  engine->SetFocus(false);
  store->files["items.txt"] = "25\n10\n0\n";
  engine->SetFocus(true);
  EXPECT_EQ(gems->text(), "25");
}

TEST_F(FocusOrderTest, SettingsStoreReloadsItsFile) {
  Prefs::SetBool("music", true);
  engine->SetFocus(false);
  store->files["prefs.csv"] = "music,bool,False\nsolved_words,int,4\n";
  engine->SetFocus(true);
  EXPECT_FALSE(Prefs::GetBool("music", true));
  EXPECT_EQ(Prefs::GetInt("solved_words", 0), 4);
}

// A view listening to a running count-down (a level's details panel) keeps hearing it.
TEST_F(FocusOrderTest, ARunningCountDownKeepsItsListeners) {
  auto level = std::make_shared<LevelData>();
  level->name = "Cave";
  level->unlockTime = 3600;
  LevelLoader::levels["cave"] = level;
  auto event = LevelData::LevelUnlockTimedEvent(level);
  TimeManager::SetTimedEvent(event);
  std::vector<int> ticks;
  event->secondsLeftEvent.AddListener("panel", [&](int s) { ticks.push_back(s); });
  Run(2);
  ASSERT_FALSE(ticks.empty());
  LeaveAndReturn(600);
  ticks.clear();
  Run(2);
  ASSERT_FALSE(ticks.empty()) << "the panel goes on counting down";
  EXPECT_NEAR(ticks.back(), 3600 - 604, 2);
  EXPECT_EQ(TimeManager::timedEvents.Find("unlock@cave"), event);
}

}  // namespace
}  // namespace mw
