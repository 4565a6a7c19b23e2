// The frame-rate readout and the developer panel's tools, in the real menu.
#include <gtest/gtest.h>

#include "app/developer_views.h"
#include "economy/prefs.h"
#include "meta/menu_fixture.h"
#include "services/developer_settings.h"
#include "services/fps_counter.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

// Checks the frame-rate readout first as plain arithmetic on lists of frame times, then in a
// running menu together with the panel it opens. The arithmetic tests need no engine. The panel
// tests share one setup that opens the menu with debug mode on. Most of them prepare stored or
// in-memory state, open the panel through the counter, call one tool directly and compare both the
// memory data folder and the static game state afterwards.
class FPSCounterTest : public FreshProcessTest {};

TEST_F(FPSCounterTest, ReadoutOfTheStoredFrames) {
  struct Case {
    const char* name;
    std::deque<float> times;
    std::string text;
  };
  std::deque<float> hundred(99, 0.02f);
  hundred.push_back(0.5f);
  // Times are in seconds. The four frames sum to 0.08, a mean of 0.02 or 50 per second, and the
  // slowest, 0.04, gives 25. The hundred sum to 1.98 + 0.5 = 2.48, a mean of 0.0248 or 40.32, and
  // the slowest single frame gives 2.
  const std::vector<Case> cases = {
      {"nothing stored", {}, "avg: NaN\n1%: NaN\n"},
      {"fewer than 50: the slowest frame", {0.02f, 0.01f, 0.01f, 0.04f}, "avg: 50.00\n1%: 25.00\n"},
      {"a hundred: the slowest 1 %", hundred, "avg: 40.32\n1%: 2.00\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(FPSCounter::Readout(c.times), c.text) << c.name;
  EXPECT_EQ(FPSCounter::FormatN(1234.5), "1,234.50");
  EXPECT_EQ(FPSCounter::FormatN(60), "60.00");
}

TEST_F(FPSCounterTest, KeepsTheLastHundredFrames) {
  for (int i = 0; i < 250; ++i) FPSCounter::Record(i < 200 ? 1.f : 0.01f);
  EXPECT_EQ(FPSCounter::frameTimes.size(), 100u);
  EXPECT_EQ(FPSCounter::frameTimes.front(), 1.f) << "oldest first: frames 150 to 249";
  // The new frame pushes out frame 150, a slow one. The rest sum to 49 + 0.51 = 49.51 s, so the
  // average is 100 / 49.51 = 2.02.
  EXPECT_EQ(FPSCounter::Record(0.01f), "avg: 2.02\n1%: 1.00\n");  // 49 slow frames and 51 fast ones
}

class DeveloperToolsTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    TutorialDone();
    // The stored flag and the permission both have to be there before the menu opens, or no
    // counter comes up to open the panel from.
    Prefs::SetInt("debug_mode", 1);
    AllowDeveloperTools(true);  // as --developer does
    OpenMenu();
  }
  // Returns null on failure, because a fatal gtest assertion cannot be used in a function that
  // returns a value. Callers therefore assert on the result before using it.
  DeveloperSettings* OpenPanel() {
    EXPECT_NE(FPSCounter::f, nullptr) << "debug mode brings the counter";
    if (!FPSCounter::f) return nullptr;
    FPSCounter::f->OpenDeveloperSettings();
    Run(0.7);
    return DeveloperSettings::ds;
  }
};

#ifndef MW_DEVELOPER
// A player's build: a debug mode stored by an earlier developer session brings no counter.
class PlayerBuildTest : public MenuFixture {};

TEST_F(PlayerBuildTest, AStoredDebugModeBringsNoCounterWithoutTheDeveloperOption) {
  TutorialDone();
  Prefs::SetInt("debug_mode", 1);
  OpenMenu();
  Run(0.5);
  EXPECT_EQ(FPSCounter::f, nullptr);
}
#endif

TEST_F(DeveloperToolsTest, TheCounterShowsAndASecondOneGoes) {
  ASSERT_NE(FPSCounter::f, nullptr);
  Run(0.5);
  EXPECT_EQ(TextOf(Find(kFPSCounterNode)), "avg: 60.00\n1%: 60.00\n");
  engine->Instantiate(MakeFPSCounter(), engine->persistentRoot());
  Frame();
  int counters = 0;
  for (auto& n : engine->persistentRoot()->children()) counters += n->name == kFPSCounterNode;
  EXPECT_EQ(counters, 1);
}

TEST_F(DeveloperToolsTest, SolveLevelInTheMenuSaysSoAndChangesNothing) {
  DeveloperSettings* ds = OpenPanel();
  ASSERT_NE(ds, nullptr);
  // A copy, so the later comparison is with the texts from before the call.
  const auto files = store->files;
  ds->SolveLevel();
  ASSERT_TRUE(MessageManager::mm->dialogShown());
  EXPECT_EQ(MessageManager::mm->titleTxt->text(), "Error - No Active level");
  EXPECT_EQ(MessageManager::mm->contentTxt->text(), "Go inside level to use this function");
  Run(0.7);
  EXPECT_NE(Find(MessageManager::ButtonName("Okay :)")), nullptr);
  EXPECT_EQ(Find(kDeveloperSettingsNode), nullptr) << "the panel closes";
  for (const auto& [path, text] : files)
    if (path.rfind("progress/", 0) == 0) {
      // A file that has gone reads as empty text here, so losing a non-empty one fails as well.
      EXPECT_EQ(store->files[path], text) << path;
    }
}

TEST_F(DeveloperToolsTest, ResetItemsLeavesTenLivesAndNothingElse) {
  // All three amounts differ from the expected 0, 10 and 0, so a value that survives the reset
  // shows.
  ItemManager::SetGems(40, true);
  ItemManager::SetLives(3, true);
  ItemManager::SetKeys(7, true);
  DeveloperSettings* ds = OpenPanel();
  ASSERT_NE(ds, nullptr);
  ds->ResetItems();
  EXPECT_EQ(store->files.count("items.txt"), 0u);
  EXPECT_EQ(ItemManager::LivesCount(), 10);
  EXPECT_EQ(ItemManager::GemCount(), 0);
  EXPECT_EQ(ItemManager::KeysCount(), 0);
  Run(0.7);
  EXPECT_EQ(engine->activeScene(), "Menu");
}

TEST_F(DeveloperToolsTest, DeleteTimeStampsKeepsOnlyTheBuiltInEvents) {
  auto level = Level("kitchen_table");
  ASSERT_NE(level, nullptr);
  level->StartUnlockLevelTimer();
  // Without this check the later absence of the event would prove nothing.
  ASSERT_TRUE(TimeManager::ContainsEvent("unlock@kitchen_table"));
  DeveloperSettings* ds = OpenPanel();
  ASSERT_NE(ds, nullptr);
  ds->DeleteTimeStamps();
  EXPECT_FALSE(TimeManager::ContainsEvent("unlock@kitchen_table"));
  EXPECT_TRUE(TimeManager::ContainsEvent("life_regain"));
  EXPECT_EQ(store->files.count("timestamps.txt"), 0u);
}

TEST_F(DeveloperToolsTest, ResetGameProgressionForgetsEveryLevel) {
  WriteProgress("ocean_breeze", "0.5#0#0#500\n");
  LevelLoader::SetProgressions();
  // The record must be in memory first, since the reset has to clear the map as well as the
  // folder.
  ASSERT_EQ(LevelLoader::levelProgress.count("ocean_breeze_progress"), 1u);
  DeveloperSettings* ds = OpenPanel();
  ASSERT_NE(ds, nullptr);
  ds->ResetGameProgression();
  EXPECT_FALSE(store->DirExists("progress"));
  EXPECT_TRUE(LevelLoader::levelProgress.empty());
}

}  // namespace
}  // namespace mw
