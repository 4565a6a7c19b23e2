// The unlock flow of the level list and the level details, played on the real menu scene.
#include <gtest/gtest.h>

#include "framework/uanim_object.h"
#include "platform/services/notifications.h"
#include "meta/menu_fixture.h"

namespace mw {
namespace {

// The tests open the level list, set keys and gems, bring up a level's details and click there,
// then compare the timed events, the counts, the dialog and the stored files. ButtonOf supplies
// the card, Show opens the details through it, and Summary() is read after that. Time moves only
// through frames or Pass, so count-downs can be checked to the second.
class LevelUnlockTest : public MenuFixture {
 protected:
  // Into the menu as if back from a level, so the free list shows at once.
  void OpenList(UnlockType tab = UnlockType::Keys) {
    // Progress and gameState have to be in place before OpenMenu, since the menu picks its start
    // view while it loads. Key and gem counts are set by the tests afterwards, with the list
    // already open.
    TutorialDone();
    MenuOperator::gameState = tab == UnlockType::Keys ? GameState::ReturnFree : GameState::ReturnPremium;
    OpenMenu();
  }
  // The card of a level as a player finds it: the list builds cards only near its view, so
  // the level's tab is opened and the list scrolled to it when it has none yet.
  LevelButton* ButtonOf(const std::string& key) {
    auto it = LevelButton::levelButtons.find(key);
    if (it != LevelButton::levelButtons.end()) return it->second;
    std::shared_ptr<LevelData> level = Level(key);
    // An unknown key or a menu without its list gives nullptr, so callers check the result before
    // using it.
    if (!level || !LevelList::ll) return nullptr;
    const UnlockType tab = level->levelType == LevelType::Premium ? UnlockType::Gems : UnlockType::Keys;
    // A card is looked for in the tab that is open, so a premium level needs the Gems tab and
    // other levels the Keys tab. The switch is skipped when the right tab already shows.
    if (LevelLoader::openLevels != tab) {
      Operator()->OpenTab(static_cast<int>(tab));
      Run(0.1);  // the tab's own scroll position comes back first
    }
    return LevelList::ll->ScrollIntoView(key);
  }
  // The details of a level, as its button's tap opens them.
  void Show(const std::string& key) {
    LevelButton* lb = ButtonOf(key);
    // A failed ASSERT here leaves only Show, not the test that called it, so the lines after the
    // call still run. The key in the message tells which level had no card.
    ASSERT_NE(lb, nullptr) << key;
    lb->OpenLevelSummary();
    Run(0.7);
  }
  // Dereferences the static pointer without a check, so use it only once the details have been
  // opened.
  LevelSummary& Summary() { return *LevelSummary::ls; }
  std::string DialogTitle() { return MessageManager::mm->titleTxt->text(); }
  std::string DialogText() { return MessageManager::mm->contentTxt->text(); }
  bool DialogUp() { return MessageManager::mm->dialogShown(); }
  // A running count-down is a timed event named "unlock@" plus the level key. The same name
  // appears in timestamps.txt.
  static bool Unlocking(const std::string& key) { return TimeManager::ContainsEvent("unlock@" + key); }
};

TEST_F(LevelUnlockTest, StartingAnUnlockByTapPaysTheKeysAndStartsTheCountDown) {
  OpenList();
  // The level costs 2 keys, so 5 must leave 3.
  ItemManager::SetKeys(5, true);
  ASSERT_TRUE(Tap("Level: Kitchen Table"));
  Run(0.7);
  EXPECT_EQ(TextOf(Find("UnlockButton")), "Start Unlocking <sprite name=keys1>2");
  ASSERT_TRUE(Tap("UnlockButton"));
  EXPECT_TRUE(Unlocking("kitchen_table"));
  EXPECT_EQ(ItemManager::KeysCount(), 3);
  EXPECT_EQ(Level("kitchen_table")->GetLevelState(), LevelState::Unlocking);
  // The same button now opens the level for gems.
  ASSERT_NE(Find("OpenNowButton"), nullptr);
  EXPECT_EQ(Summary().progressTitle->text(), "Unlocking");
  EXPECT_NE(store->files.find("timestamps.txt"), store->files.end());
  EXPECT_NE(store->files["timestamps.txt"].find("unlock@kitchen_table:"), std::string::npos);
}

TEST_F(LevelUnlockTest, OnlyOneFreeLevelUnlocksAtATimeButPremiumLevelsMayStart) {
  OpenList();
  // Enough for both free levels, so the second refusal cannot be due to a lack of keys. The first
  // level takes 2, which leaves the 38 checked from here on.
  ItemManager::SetKeys(40, true);
  Show("kitchen_table");
  Summary().LockedClick();
  ASSERT_TRUE(Unlocking("kitchen_table"));
  Run(0.7);

  Show("garden_party");
  Summary().LockedClick();
  EXPECT_FALSE(Unlocking("garden_party"));
  EXPECT_EQ(ItemManager::KeysCount(), 38);
  EXPECT_TRUE(DialogUp());
  EXPECT_EQ(DialogTitle(), "Cannot Start Unlock");
  EXPECT_EQ(DialogText(),
            "You can only have one unlocking event active at the time.\n\nCurrently unlocking Kitchen Table.");
  // The dialog has to be gone before the next level's details are opened and clicked.
  MessageManager::mm->ControlMessagePanel(false);
  Run(0.7);

  // Exactly the price, so the gems end at 0 while the 38 keys stay untouched. The free level's
  // count-down is still running at this point.
  ItemManager::SetGems(70, true);
  Show("garden_path");  // premium, 70 gems
  Summary().LockedClick();
  EXPECT_TRUE(Unlocking("garden_path"));
  EXPECT_EQ(ItemManager::GemCount(), 0);
  EXPECT_EQ(ItemManager::KeysCount(), 38);
}

TEST_F(LevelUnlockTest, AnOwnedLevelCannotBeStartedAgain) {
  OpenList();
  ItemManager::SetKeys(10, true);
  Show("kitchen_table");
  // Its file appeared after the list was read (another copy of the game opened it).
  store->files["progress/kitchen_table_progress.txt"] = "";
  EXPECT_FALSE(LevelSummary::StartUnlockIsAvailable());
  Summary().LockedClick();
  EXPECT_FALSE(Unlocking("kitchen_table"));
  EXPECT_EQ(ItemManager::KeysCount(), 10);
  EXPECT_EQ(DialogTitle(), "Opening Failed");
  EXPECT_EQ(DialogText(), "Reason: AlreadyOwned");
}

TEST_F(LevelUnlockTest, RefusalsShowTheirDialogsAndPayNothing) {
  struct Case {
    std::string level;
    int keys, gems;
    std::string title, text;
  };
  // The first two rows are one short of the price: 1 key of 2 and 39 gems of 40. The third is
  // refused for its solved levels, and the one completed level in its text is "welcome" from
  // TutorialDone.
  const std::vector<Case> cases = {
      {"kitchen_table", 1, 0, "Not enough Keys", "More Keys can be found from free and premium levels."},
      {"frontier_town", 0, 39, "Not Enough Gems", "Buy more gems in store."},
      {"grand_finale", 0, 0, "Not enough solved levels",
       "You have to complete 30 levels to unlock this level.\nYou have 1 completed levels.\nComplete more levels and "
       "come back!"},
  };
  OpenList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Both counts are set for each row, so nothing carries over from the row before and "pays
    // nothing" can be checked as plain equality.
    ItemManager::SetKeys(c.keys, true);
    ItemManager::SetGems(c.gems, true);
    Show(c.level);
    Summary().LockedClick();
    EXPECT_FALSE(Unlocking(c.level));
    EXPECT_EQ(ItemManager::KeysCount(), c.keys);
    EXPECT_EQ(ItemManager::GemCount(), c.gems);
    // The labels are read whether or not the dialog is up. The rows have different texts, so one
    // left over from an earlier row cannot satisfy a later one.
    EXPECT_EQ(DialogTitle(), c.title);
    EXPECT_EQ(DialogText(), c.text);
    MessageManager::mm->ControlMessagePanel(false);
    Run(0.7);
  }
}

TEST_F(LevelUnlockTest, TheFastForwardLabelTurnsToOpenNowBelowFourHours) {
  OpenList();
  ItemManager::SetKeys(15, true);
  Show("time_machine");  // 12 keys, a count-down of exactly 4 hours
  Summary().LockedClick();
  ASSERT_TRUE(Unlocking("time_machine"));
  // At exactly 14400 seconds left the label still offers the 4 hour cut. The change comes below
  // that value, not at it.
  EXPECT_EQ(Summary().fastForwardTxt->text(), "Fast Forward 4h <sprite name=filmroll>");
  EXPECT_EQ(Summary().progress->text(), "4h");
  // 63 frames, three more than a full second, so the count is surely past the tick: 14400 - 1 =
  // 14399 seconds, shown as 3h 59m 59s.
  Run(1.05);
  EXPECT_EQ(Summary().fastForwardTxt->text(), "Open Now! <sprite name=filmroll>");
  EXPECT_EQ(Summary().progress->text(), "3h 59m 59s");
  EXPECT_EQ(Summary().buttonTxt->text(), "Open Now! <sprite name=gems>" + std::to_string(LevelData::TimeToPrice(14399)));
}

TEST_F(LevelUnlockTest, AFastForwardCutsFourHoursAndOpensAShorterCountDown) {
  auto ads = ScriptedRewardedVideoService::Install();
  // The manager hangs under the persistent root, not in the menu scene, so loading the menu does
  // not replace it. The scripted service makes the adverts available.
  engine->persistentRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  OpenList(UnlockType::Gems);
  ItemManager::SetGems(500, true);
  Show("greatest_show");  // premium, 250 gems, 10 hours
  Summary().LockedClick();
  ASSERT_TRUE(Unlocking("greatest_show"));
  Summary().TryFastForward();
  EXPECT_TRUE(Unlocking("greatest_show"));
  // No frame runs between the click and this line, so the wall clock stands still and the value is
  // exact: 36000 - 14400 = 21600.
  EXPECT_EQ(TimeManager::timedEvents.Find("unlock@greatest_show")->SecondsLeft(), 36000 - 14400);
  // The second advert leaves 21600 - 14400 = 7200 seconds. The third would cut more than is left,
  // so it ends the count-down and opens the level.
  Summary().TryFastForward();
  Summary().TryFastForward();
  EXPECT_FALSE(Unlocking("greatest_show"));
  EXPECT_EQ(Level("greatest_show")->GetLevelState(), LevelState::New);
  EXPECT_EQ(store->files.count("progress/greatest_show_progress.txt"), 1u);
  EXPECT_EQ(ads->shown, std::vector<std::string>(3, "fastForwardUnlock"));
  EXPECT_EQ(ADManager::AdsTodayByID("fastForwardUnlock"), 3);
}

// Neither an advert service nor an ADManager is installed here, unlike in the test before.
TEST_F(LevelUnlockTest, WithoutAnAdvertTheFastForwardSaysSoAndChangesNothing) {
  OpenList();
  ItemManager::SetKeys(5, true);
  Show("kitchen_table");
  Summary().LockedClick();
  // The frame and the tap below take three frames, 0.05 s of wall clock. The comparison is in
  // whole seconds and expects no change from that.
  const int left = TimeManager::timedEvents.Find("unlock@kitchen_table")->SecondsLeft();
  Frame();
  ASSERT_TRUE(Tap("FastForwardButton"));
  EXPECT_EQ(DialogTitle(), "Video Unavailable");
  EXPECT_EQ(TimeManager::timedEvents.Find("unlock@kitchen_table")->SecondsLeft(), left);
}

TEST_F(LevelUnlockTest, TheAdvertButtonHidesAfterFourFastForwardsToday) {
  auto ads = ScriptedRewardedVideoService::Install();
  engine->persistentRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  OpenList();
  ItemManager::SetKeys(5, true);
  Show("kitchen_table");
  Summary().LockedClick();
  for (int n : {3, 4}) {
    // The day's count is written directly instead of showing adverts, so the details must be
    // refreshed through SetLevelState before the button is read. With 3 it still shows, with 4 it
    // is hidden.
    ADManager::SetAdsTodayByID("fastForwardUnlock", n);
    Summary().SetLevelState(false);
    EXPECT_EQ(Summary().advertButton->node()->activeSelf(), n < 4) << n;
  }
}

TEST_F(LevelUnlockTest, TheLockedPriceTurnsRedWhenShortAndTheLockOpensAtThePrice) {
  struct Case {
    std::string level;
    int keys, gems;
    bool red;
    std::string icon;
  };
  // Each level is tried one below its price and exactly at it: 2 and 3 keys, 39 and 40 gems.
  // Having just enough must count as affordable.
  const std::vector<Case> cases = {
      {"garden_party", 2, 0, true, "lock"},    {"garden_party", 3, 0, false, "unlock"},
      {"frontier_town", 0, 39, true, "lock"},  {"frontier_town", 0, 40, false, "unlock"},
  };
  OpenList();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level + " keys " + std::to_string(c.keys) + " gems " + std::to_string(c.gems));
    // The counts change under the open list: the buttons follow the change events.
    ItemManager::SetKeys(c.keys, true);
    ItemManager::SetGems(c.gems, true);
    // Fetched again for each row, because the rows move from a free level to a premium one and
    // ButtonOf then switches the tab.
    LevelButton* lb = ButtonOf(c.level);
    ASSERT_NE(lb, nullptr);
    // The colour is only visible as a tag inside the label's text, so the test looks for the tag.
    EXPECT_EQ(lb->percent->text().find("<color=#F00>") != std::string::npos, c.red) << lb->percent->text();
    EXPECT_EQ(lb->icon->current.sprite, c.icon);
    EXPECT_EQ(lb->unlockable->node()->activeSelf(), !c.red);
  }
  ItemManager::SetKeys(3, true);
  EXPECT_EQ(ButtonOf("garden_party")->percent->text(),
            "Unlock: <sprite name=keys1>3</color> <sprite name=hourglass>5m");
}

TEST_F(LevelUnlockTest, LeavingTheGameRemindsOfAnAffordableLevelPremiumFirst) {
  struct Case {
    int keys, gems;
    bool premium, free;
  };
  // In the first row both kinds are affordable and only the premium reminder may appear. The
  // second row leaves just the free level, the third nothing to remind of.
  for (const Case& c : std::vector<Case>{{3, 40, true, false}, {3, 0, false, true}, {0, 0, false, false}}) {
    SCOPED_TRACE("keys " + std::to_string(c.keys) + " gems " + std::to_string(c.gems));
    // gtest calls SetUp once for the whole test, so each row tears down and sets up by hand to get
    // its own engine and store. Starting with TearDown keeps the calls paired with the ones gtest
    // makes.
    TearDown();
    SetUp();
    OpenList();
    ItemManager::SetKeys(c.keys, true);
    ItemManager::SetGems(c.gems, true);
    // Losing the focus stands for leaving the game and is what posts the reminders read below.
    engine->SetFocus(false);
    bool premium = false, free = false;
    // The type is stored as a plain number, hence the casts. The flags gather over the whole list,
    // so the order of the notifications does not matter.
    for (const auto& n : DesktopNotificationPlugin::Pending()) {
      premium |= n.type == static_cast<int>(DeviceNotification::Type::PremiumLevelAvailableUnlock);
      free |= n.type == static_cast<int>(DeviceNotification::Type::MainLevelAvailableUnlock);
    }
    EXPECT_EQ(premium, c.premium);
    EXPECT_EQ(free, c.free);
  }
}

TEST_F(LevelUnlockTest, TheEndOfTheCountDownOpensTheLevelAndSaysSo) {
  OpenList();
  ItemManager::SetKeys(5, true);
  Show("kitchen_table");
  Summary().LockedClick();
  Summary().Close();
  // The count-down lasts 60 s and is run in two parts: 30.5 s to see the card half way, and
  // another 30.5 s to reach 61 s, just past the end.
  Run(30.5);
  // The pointer is kept across the end of the count-down, so the checks after it show that this
  // same card is updated in place.
  LevelButton* lb = ButtonOf("kitchen_table");
  EXPECT_EQ(lb->percent->text(), "30s");
  EXPECT_NE(lb->title->text().find("Open now"), std::string::npos);
  Run(30.5);
  EXPECT_FALSE(Unlocking("kitchen_table"));
  EXPECT_EQ(Level("kitchen_table")->GetLevelState(), LevelState::New);
  EXPECT_EQ(store->files.at("progress/kitchen_table_progress.txt"), "");
  // A level that is open but not yet played is held with progress -1, which keeps it apart from
  // one whose progress is 0. The "new" mark and the badge below go with this state.
  EXPECT_EQ(LevelLoader::levelProgress.at("kitchen_table_progress"), -1.f);
  EXPECT_TRUE(logs.Contains("SHOW NOTIFICATION: New Level Opened!\nKitchen Table"));
  EXPECT_TRUE(lb->newLevel->activeSelf());
  EXPECT_EQ(lb->title->text(), "Kitchen Table");
  EXPECT_EQ(LevelList::ll->freeNew_text->text(), "1 new");
}

TEST_F(LevelUnlockTest, TheOpenDetailsFollowTheEndOfTheCountDown) {
  OpenList();
  ItemManager::SetKeys(5, true);
  Show("kitchen_table");
  Summary().LockedClick();
  EXPECT_EQ(Summary().progressTitle->text(), "Unlocking");
  // One second beyond the 60 s count-down, with the details left open, so they have to change
  // without being opened again.
  Run(61);
  EXPECT_EQ(Summary().progressTitle->text(), "Progress");
  EXPECT_EQ(Summary().buttonTxt->text(), "Play!");
  // The main button's node is found under a different name in each state: UnlockButton,
  // OpenNowButton, StartLevelButton. Finding this one shows that the panel has switched over.
  EXPECT_NE(Find("StartLevelButton"), nullptr);
  EXPECT_FALSE(Summary().advertButton->node()->activeSelf());
}

TEST_F(LevelUnlockTest, ACountDownKeepsRunningWhileTheGameIsClosed) {
  OpenList();
  ItemManager::SetKeys(5, true);
  Show("winter_cabin");  // 4 keys, 10 minutes
  Summary().LockedClick();
  Run(1);
  // Closed for five minutes: a new process reads everything back.
  engine->UnloadAll();
  ResetStatics();
  Prefs::Unload();
  Pass(300);
  // Set after the reset, so the reset cannot overwrite it before the menu loads.
  MenuOperator::gameState = GameState::ReturnFree;
  OpenMenu();
  ASSERT_TRUE(Unlocking("winter_cabin"));
  EXPECT_EQ(Level("winter_cabin")->GetLevelState(), LevelState::Unlocking);
  int tics = 0;
  std::shared_ptr<TimedEvent> te;
  ASSERT_TRUE(Level("winter_cabin")->IsUnlocking(tics, te));
  // Of the 600 s, 1 s ran before closing, 300 s passed while closed, and about 1 s covers the 43
  // frames of OpenMenu. That gives 298, with one second of tolerance for rounding.
  EXPECT_NEAR(tics, 600 - 301 - 1, 1);
  // Closed again past the end: the level is open on the next start.
  engine->UnloadAll();
  ResetStatics();
  Prefs::Unload();
  // More than the roughly 298 s that were left, so the end falls while the game is closed.
  Pass(400);
  MenuOperator::gameState = GameState::ReturnFree;
  OpenMenu();
  EXPECT_FALSE(Unlocking("winter_cabin"));
  EXPECT_EQ(Level("winter_cabin")->GetLevelState(), LevelState::New);
  // 5 keys less the price of 4. Neither restart may charge again or give the keys back.
  EXPECT_EQ(ItemManager::KeysCount(), 1);
}

TEST_F(LevelUnlockTest, OpenNowPaysTheTimePriceOrSendsToTheShop) {
  OpenList();
  ItemManager::SetKeys(5, true);
  ItemManager::SetGems(2, true);
  Show("kitchen_table");
  Summary().LockedClick();
  const int price = LevelData::TimeToPrice(60);
  // Guards the premise of the refusal: with 2 gems in hand the test only makes sense if the price
  // is higher.
  ASSERT_GT(price, 2);
  LevelSummary::UnlockingClick(Level("kitchen_table"));
  EXPECT_EQ(DialogTitle(), "Not Enough Gems");
  EXPECT_EQ(DialogText(), "Buy more at the shop.");
  EXPECT_NE(Find("DialogButton: Go to store!"), nullptr);
  // The refusal must leave the count-down running, because the second half of the test opens the
  // same level.
  EXPECT_TRUE(Unlocking("kitchen_table"));
  MessageManager::mm->ControlMessagePanel(false);
  Run(0.7);

  ItemManager::SetGems(100, true);
  ASSERT_TRUE(Tap("OpenNowButton"));
  EXPECT_FALSE(Unlocking("kitchen_table"));
  // The price is still the one for the full 60 s, although about 0.7 s of frames have run since
  // the unlock started.
  EXPECT_EQ(ItemManager::GemCount(), 100 - price);
  EXPECT_EQ(Level("kitchen_table")->GetLevelState(), LevelState::New);
  EXPECT_EQ(TextOf(Find("StartLevelButton")), "Play!");
}

TEST_F(LevelUnlockTest, ASolvedLevelShowsTheRibbonAndOffersItsInspection) {
  // Both files are written before OpenList, because the list takes its progress from them. The
  // first number of the header is the share solved: 1 shows as 100% and 0.455 as 45.5%.
  WriteProgress("ocean_breeze", "1#0#0#500\n");
  WriteProgress("kitchen_table", "0.455#0#0#500\n");
  OpenList();
  EXPECT_EQ(ButtonOf("ocean_breeze")->icon->current.sprite, "ribbon");
  EXPECT_EQ(ButtonOf("ocean_breeze")->percent->text(), "100%");
  EXPECT_EQ(ButtonOf("kitchen_table")->percent->text(), "45.5%");
  EXPECT_FALSE(ButtonOf("kitchen_table")->icon->node()->activeSelf());
  Show("ocean_breeze");
  EXPECT_EQ(Summary().buttonTxt->text(), "Inspect completed level");
  // It works, so it looks pressable: not greyed out, only without the pulse that calls to play.
  EXPECT_FALSE(Summary().notAvailable->node()->activeSelf());
  EXPECT_FALSE(Summary().availableAnim->enabled());
  Show("kitchen_table");
  EXPECT_EQ(Summary().buttonTxt->text(), "Play!");
  EXPECT_FALSE(Summary().notAvailable->node()->activeSelf());
}


// One gem and key pair while the details are open: the panel's own counters stand exactly
// over the list's, in both shapes.
TEST_F(LevelUnlockTest, TheDetailsShowOneCounterPairWhereTheListHasIt) {
  // One upright and one wide screen. The menu is loaded anew for each size, so the layout under
  // test is built for it.
  for (Vec2 screen : {Vec2{540, 960}, Vec2{960, 540}}) {
    engine->SetScreenSize(static_cast<int>(screen.x), static_cast<int>(screen.y));
    OpenList();
    Show("kitchen_table");
    LevelSummary& s = Summary();
    ASSERT_NE(s.coverGems, nullptr);
    // Pairs the panel's own counter with the one of the list beneath it. Position and width are
    // compared, to within one canvas unit.
    for (auto [own, under] : {std::pair{s.gemsTR, s.coverGems}, std::pair{s.keysTR, s.coverKeys}}) {
      const Rect a = engine->CanvasRect(own), b = engine->CanvasRect(under);
      EXPECT_NEAR(a.x, b.x, 1) << own->name << " at " << screen.x;
      EXPECT_NEAR(a.y, b.y, 1) << own->name << " at " << screen.x;
      EXPECT_NEAR(a.w, b.w, 1) << own->name << " at " << screen.x;
    }
    s.Close();
    Run(0.7);
  }
}

}  // namespace
}  // namespace mw
