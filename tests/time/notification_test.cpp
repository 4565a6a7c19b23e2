/*
 * Exercises notifications from the scheduling call down to what is stored or shown. The scheduling
 * tests call the static ScehuleLocal and read back what the recording plug-in received; the
 * desktop tests use DesktopNotificationPlugin and look at its list in the memory data folder. The
 * banner tests involve no plug-in and inspect the list of a bare MessageManager instead. The
 * scheduler, the level catalogue and the plug-in factory are static, so the tests depend on
 * TimeFixture to reset them.
 */
#include "time/notification.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "support/bare_panels.h"
#include "time_fixture.h"

namespace mw {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;
using Type = DeviceNotification::Type;

class NotificationTest : public TimeFixture {};

// The fixture clears DeviceNotification::initialized, so the first scheduling makes three plug-in
// calls: initialize, cancelAll, then the notification itself. Cancelling has to come before
// scheduling, or the new entry would be withdrawn with the old ones. The second scheduling adds
// just one call, which brings the total to four.
TEST_F(NotificationTest, FirstSchedulingPreparesThePluginAndWithdrawsOldNotifications) {
  DeviceNotification::ScehuleLocal(Now() + minutes(5), Type::MainLevelAvailableUnlock);
  ASSERT_EQ(calls->size(), 3u);
  EXPECT_EQ((*calls)[0].method, "initialize");
  EXPECT_EQ((*calls)[1].method, "cancelAll");
  EXPECT_EQ((*calls)[2].method, "ScehuleNotification");
  EXPECT_EQ((*calls)[2].type, 6);
  EXPECT_EQ((*calls)[2].title, "You can start new level unlock!");
  EXPECT_EQ((*calls)[2].content, "You should always have one active.");
  EXPECT_TRUE(logs.Contains("Scehule Local Notification: MainLevelAvailableUnlock"));

  DeviceNotification::ScehuleLocal(Now() + minutes(5), Type::LivesFull);
  EXPECT_EQ(calls->size(), 4u) << "initialised once";
}

struct ScheduleCase {
  const char* name;
  double secondsAhead;
  Type type;
  // Without args the template's %s is filled with nothing; this is separate from an empty
  // `content`, which says that no call is expected at all.
  std::optional<std::string> args;
  std::optional<std::string> content;  // none: nothing scheduled
};
void PrintTo(const ScheduleCase& c, std::ostream* os) { *os << c.name; }

class ScheduleLocal : public NotificationTest, public ::testing::WithParamInterface<ScheduleCase> {};

// The time must lie strictly ahead: 0 seconds is dropped like -60, while 0.5 is kept. "Content %s
// !" becomes "Content test_args !" with the argument and "Content  !" without it, where the two
// spaces around the placeholder remain.
TEST_P(ScheduleLocal, DropsPastTimesAndFillsTheArgument) {
  const ScheduleCase& c = GetParam();
  DeviceNotification::ScehuleLocal(Now() + Secs(c.secondsAhead), c.type, c.args);
  auto s = Scheduled();
  if (!c.content) {
    EXPECT_TRUE(s.empty());
    return;
  }
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].content, *c.content);
  EXPECT_EQ(s[0].type, static_cast<int>(c.type));
  // The title is taken from the template table, so the rows carry only the content, the part that
  // the argument changes.
  EXPECT_EQ(s[0].title, DeviceNotification::notifications.at(c.type).title);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScheduleLocal,
    ::testing::Values(ScheduleCase{"Past", -60, Type::LivesFull, std::nullopt, std::nullopt},
                      ScheduleCase{"Now", 0, Type::LivesFull, std::nullopt, std::nullopt},
                      ScheduleCase{"HalfASecond", 0.5, Type::LivesFull, std::nullopt, "Come to play!"},
                      ScheduleCase{"LevelName", 1800, Type::LevelUnlocked, "Crystal Cave",
                                   "Crystal Cave is now available to play."},
                      ScheduleCase{"TestArgs", 15, Type::Test, "test_args", "Content test_args !"},
                      ScheduleCase{"NoArgsRemovesPlaceholder", 15, Type::Test, std::nullopt, "Content  !"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(NotificationTest, TimeIsHandedOverAsLocalDayMonthYear) {
  // The clock is set eight minutes before the scheduled time, since a time already past would be
  // dropped. Day 4 and month 5 differ and have one digit each, so a swapped order or a missing
  // leading zero shows up in the text.
  SetNowLocal({2024, 5, 4, 7, 0, 0});
  DeviceNotification::ScehuleLocal(WallClock::FromLocal({2024, 5, 4, 7, 8, 9}), Type::ChallengeReady);
  auto s = Scheduled();
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].date, "04-05-2024 07:08:09");
  EXPECT_EQ(s[0].content, "Complete it and claim your rewards.");
}

// Each line holds number, title, content and an argument tag, split by bars. The bar before the
// tag is written even when the tag is empty, as it is for all kinds but number 1. The numbers are
// the values that reach the plug-in as `type`, so reordering the kinds changes both.
TEST(DeviceNotificationTemplates, ListEveryKindByNumber) {
  const std::string data = DeviceNotification::nfData();
  EXPECT_EQ(data,
            "0|Title!|Content %s !|\n"
            "1|Level unlock completed!|%s is now available to play.|#level_name#\n"
            "2|Your lives are fully regenerated.|Come to play!|\n"
            "3|The Daily Challenge is ready to play!|Complete it and claim your rewards.|\n"
            "4|Finish off the Daily Challenge|Time left until midnight.|\n"
            "5|Premium Levels available for unlock!|Wanna check them out?|\n"
            "6|You can start new level unlock!|You should always have one active.|\n");
}

// --- the desktop plug-in

TEST_F(NotificationTest, DesktopPluginKeepsPendingNotificationsInTheDataFolder) {
  DesktopNotificationPlugin plugin;
  plugin.initialize({});
  EXPECT_FALSE(store->files.count("notifications.json")) << "nothing to clear, nothing written";
  plugin.ScehuleNotification("14-05-2024 12:30:00", 1, "Level unlock completed!", "Cave is now available to play.");
  plugin.ScehuleNotification("15-05-2024 12:00:00", 3, "The Daily Challenge is ready to play!", "Go");

  // With exceptions switched off, a parse failure yields a discarded value, which the next line
  // checks before the document is indexed.
  auto doc = nlohmann::json::parse(store->files.at("notifications.json"), nullptr, false);
  ASSERT_FALSE(doc.is_discarded());
  ASSERT_EQ(doc["notifications"].size(), 2u);
  EXPECT_EQ(doc["notifications"][0]["time"], "14-05-2024 12:30:00");
  EXPECT_EQ(doc["notifications"][0]["text"], "Cave is now available to play.");
  // Pending is static and needs no plug-in object, so it shows what was stored, in the order of
  // scheduling.
  auto pending = DesktopNotificationPlugin::Pending();
  ASSERT_EQ(pending.size(), 2u);
  EXPECT_EQ(pending[1], (DesktopNotificationPlugin::Scheduled{"15-05-2024 12:00:00", 3,
                                                              "The Daily Challenge is ready to play!", "Go"}));

  plugin.cancelAll({});
  EXPECT_TRUE(DesktopNotificationPlugin::Pending().empty());
}

TEST_F(NotificationTest, DesktopPluginStartsANewListOverADamagedFile) {
  // The text breaks off inside the first entry, so it can't be parsed. Scheduling must still
  // succeed, and the list then holds the new entry alone.
  store->files["notifications.json"] = "{\"notifications\": [ {\"time\": 5,";
  DesktopNotificationPlugin plugin;
  plugin.ScehuleNotification("14-05-2024 12:30:00", 2, "T", "C");
  auto pending = DesktopNotificationPlugin::Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].title, "T");
}

TEST_F(NotificationTest, LeavingTheGameWritesTheDesktopFileAndReturningClearsIt) {
  NotificationPlugin::SetFactory(nullptr);  // the real desktop plug-in
  auto level = std::make_shared<LevelData>();
  level->name = "Crystal Cave";
  // The key equals the part of the event name after the @, which is how the notification text
  // comes to show the level's display name.
  LevelLoader::levels["crystal_cave"] = level;
  // An empty list creates the manager without its built-in events, so the unlock is the one
  // count-down that can schedule anything.
  CreateManager({});
  auto e = std::make_shared<TimedEvent>("unlock@crystal_cave", true, 3600, true);
  e->ReplaceEvents(nullptr, nullptr, [] { return false; });
  TimeManager::timedEvents.Set(e->name, e);
  TimeManager::StartTimedEvent(e->name, true);

  // Losing focus schedules the end of the running count-down, 3600 seconds from now, hence the 60
  // minutes expected below. Regaining focus withdraws it.
  engine->SetFocus(false);
  auto pending = DesktopNotificationPlugin::Pending();
  ASSERT_EQ(pending.size(), 1u);
  EXPECT_EQ(pending[0].time, DeviceNotification::FormatLocal(Now() + minutes(60)));
  EXPECT_EQ(pending[0].text, "Crystal Cave is now available to play.");

  engine->SetFocus(true);
  EXPECT_TRUE(DesktopNotificationPlugin::Pending().empty());
}

// --- the in-game banner when keys afford a new level

struct KeysCase {
  const char* name;
  int prevKeys, keys;
  bool opened5;  // the level priced 5 already has progress
  int banners;
};
void PrintTo(const KeysCase& c, std::ostream* os) { *os << c.name; }

class LevelUnlockPossible : public NotificationTest, public ::testing::WithParamInterface<KeysCase> {};

// Prices are 3, 5 and 8. Going from 4 to 6 keys passes 5 and gives one banner; 6 to 7 passes none.
// Going from 2 to 9 passes all three but still gives one. Going from 7 to 8 shows that holding
// exactly the price is enough.
TEST_P(LevelUnlockPossible, ShowsTheBannerOnceForTheFirstNewlyAffordableLevel) {
  const KeysCase& c = GetParam();
  for (int price : {3, 5, 8}) {
    auto level = std::make_shared<LevelData>();
    level->name = "Level " + std::to_string(price);
    level->unlockPrice = price;
    LevelLoader::freeLevels.levels.push_back(level);
    LevelLoader::levels[level->normalizedName()] = level;
  }
  // The entry's existence marks the level as opened, even with the value -1. Level 5 is the only
  // price between 4 and 6, so no banner is left to show in that case.
  if (c.opened5) LevelLoader::levelProgress["level_5_progress"] = -1;
  // This refers to the manager's own list, so it shows the banner added by the call below; a copy
  // would stay empty.
  const std::vector<Notification::Data>& shown = MakeBareMessages(engine->sceneRoot())->notifications;

  Notification::TestLevelUnlockPossibleNotification(c.prevKeys, c.keys);

  ASSERT_EQ(static_cast<int>(shown.size()), c.banners);
  if (c.banners) {
    EXPECT_EQ(shown[0].content, "There are new levels\navailable to unlock!");
    EXPECT_FALSE(shown[0].action);
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, LevelUnlockPossible,
                         ::testing::Values(KeysCase{"FourToSix", 4, 6, false, 1}, KeysCase{"SixToSeven", 6, 7, false, 0},
                                           KeysCase{"TwoToNine", 2, 9, false, 1},
                                           KeysCase{"AffordableLevelAlreadyOpen", 4, 6, true, 0},
                                           KeysCase{"EightExactly", 7, 8, false, 1}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(NotificationTest, NoBannerBeforeTheCatalogueIsLoaded) {
  MessageManager* mm = MakeBareMessages(engine->sceneRoot());
  // A rise from 0 to 100 keys would cover a price in any of the cases above, but the catalogue is
  // empty here, so nothing may be shown.
  Notification::TestLevelUnlockPossibleNotification(0, 100);
  EXPECT_TRUE(mm->notifications.empty());
}

}  // namespace
}  // namespace mw
