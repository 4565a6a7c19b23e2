// Quest events at completed-level counts, the starter reward, the rating prompt and the
// title clouds, over a scene with the dialogs.
#include <gtest/gtest.h>

#include "app/message_layer.h"
#include "economy/prefs.h"
#include "framework/uanim_object.h"
#include "meta/level_promo.h"
#include "meta/menu_fixture.h"
#include "meta/quest_tracker.h"
#include "meta/review_game.h"
#include "meta/starter_rewards.h"
#include "economy/remote.h"
#include "meta/title_easter_egg.h"
#include "platform/services/url_opener.h"
#include "services/service_config.h"
#include "support/analytics_recorder.h"

namespace mw {
namespace {

// Runs the features that open dialogs as the player progresses: quest events, the starter reward,
// the rating prompt and, in EasterEggTest, the title clouds. They show their dialogs through the
// current MessageManager, so a test calls a feature, reads Dialog or DialogText, and answers with
// Press. What a feature did before is remembered in Prefs, which is why several tests call it a
// second time and expect it to refuse or to answer differently. SetUp replaces static settings
// such as the game version and the link opener, and TearDown puts them back.
class QuestReviewTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    ServiceConfig::SetForTest(R"({"store":{"pageUrl":"https://store.example/details?id=words"}})");
    opened = RecordingUrlOpener::Install();
    engine->RegisterScene("Dialogs", [](Node& root) { BuildMessageLayer(root); });
    engine->LoadScene("Dialogs");
    Frame();
    ReviewGame::version = "1.2.0";
  }
  // The statics changed in SetUp outlive the fixture, so they are put back before the base takes
  // down the rest.
  void TearDown() override {
    ReviewGame::version = MW_VERSION;
    UrlOpener::SetFactory(nullptr);
    ServiceConfig::Reset();
    MenuFixture::TearDown();
  }
  std::string Dialog() const {
    return MessageManager::mm->dialogShown() ? MessageManager::mm->titleTxt->text() : "<none>";
  }
  std::string DialogText() const { return MessageManager::mm->contentTxt->text(); }
  // Waits 0.7 s first, so that a dialog opened just before has come in and can take the tap.
  bool Press(const std::string& label) {
    Run(0.7);
    return Tap(MessageManager::ButtonName(label));
  }
  // Replaces the whole progress map, so the number of solved levels is exactly n: Solved(2) leaves
  // l0_progress and l1_progress, both at 1.
  void Solved(int n) {
    LevelLoader::levelProgress.clear();
    for (int i = 0; i < n; ++i) LevelLoader::levelProgress["l" + std::to_string(i) + "_progress"] = 1;
  }

  std::shared_ptr<std::vector<std::string>> opened;
};

TEST_F(QuestReviewTest, OnlyTheEventsOfTheCountReachedFireAndOnlyOnce) {
  QuestTracker qt;
  qt.levelEvents = {{3, QuestTracker::LevelEventType::NotificationPermission, ""},
                    {5, QuestTracker::LevelEventType::None, "a"},
                    {5, QuestTracker::LevelEventType::UnlockLevel, "nowhere"},
                    {6, QuestTracker::LevelEventType::None, ""}};
  // Count 3 was handled earlier and 5 is reached now, so the event at 3 lies behind, the one at 6
  // lies ahead, and the two at 5 fire.
  Prefs::SetInt("qt_levelProg", 3);
  Solved(5);
  logs.Clear();
  qt.CheckTriggers();
  EXPECT_EQ(Prefs::GetInt("qt_levelProg"), 5);
  std::vector<std::string> seen;
  for (const auto& l : logs.lines()) seen.push_back(Log::StripTags(l.text));
  // Compares the full log in order: each event writes its trigger and then its own result, and the
  // events at 3 and 6 leave no line.
  EXPECT_EQ(seen, (std::vector<std::string>{"LevelTrigger:  5 - events: 2", "Trigger: 5 | None | a",
                                            "Empty Levels Complete Event: 5", "Trigger: 5 | UnlockLevel | nowhere",
                                            "Level Not Found: nowhere"}));
  logs.Clear();
  qt.CheckTriggers();
  EXPECT_TRUE(logs.lines().empty()) << "the same count fires nothing again";
}

TEST_F(QuestReviewTest, AuthoredEventsParseByNameOrNumber) {
  // The first two entries survive, with the number 5 read as UnlockLevel. The entry with an
  // unknown type and the one without clearedLevels are dropped rather than filled with defaults.
  const auto events = QuestTracker::ParseLevelEvents(
      R"({"levelEvents":[{"clearedLevels":1,"eventType":"StartReward"},
                         {"clearedLevels":8,"eventType":5,"eventArgs":"secret"},
                         {"clearedLevels":2,"eventType":"Nonsense"}, {"eventType":"TryShowReview"}]})");
  EXPECT_EQ(events, (std::vector<QuestTracker::LevelEvent>{{1, QuestTracker::LevelEventType::StartReward, ""},
                                                           {8, QuestTracker::LevelEventType::UnlockLevel, "secret"}}));
  auto shipped = Assets::Read("quests.json");
  ASSERT_TRUE(shipped);
  const auto list = QuestTracker::ParseLevelEvents(*shipped);
  // Each of these types has to occur at least once in the shipped file, so taking out the last
  // event of a type fails here.
  for (auto type : {QuestTracker::LevelEventType::TryShowReview, QuestTracker::LevelEventType::StartReward,
                    QuestTracker::LevelEventType::TriggerValuePackOffer, QuestTracker::LevelEventType::UnlockLevel,
                    QuestTracker::LevelEventType::NotificationPermission})
    EXPECT_TRUE(std::any_of(list.begin(), list.end(), [type](const auto& e) { return e.eventType == type; }))
        << QuestTracker::EventTypeName(type);
}

TEST_F(QuestReviewTest, TheStarterRewardIsGivenOnce) {
  engine->persistentRoot()->CreateChild("Inventory")->AddComponent<ItemManager>();
  Frame();
  const int gems = ItemManager::GemCount();
  QuestTracker::ClaimStarterReward();
  EXPECT_EQ(Dialog(), "Here is your New Player Reward!");
  EXPECT_NE(DialogText().find("Boosters are used to help you in tough spots."), std::string::npos);
  // The date is stored as soon as the dialog opens, before Claim! is pressed, and it is what
  // blocks a second reward.
  EXPECT_EQ(Prefs::GetString("starter_reward_gained"), "14.5.2024");
  ASSERT_TRUE(Press("Claim!"));
  EXPECT_EQ(ItemManager::GemCount(), gems + StarterRewards::StartReward().gemCount);
  Run(0.7);
  QuestTracker::ClaimStarterReward();
  EXPECT_EQ(Dialog(), "<none>");
  EXPECT_EQ(ItemManager::GemCount(), gems + StarterRewards::StartReward().gemCount);
}

// The remote end date of the pre-order decides which reward a new player gets.
TEST_F(QuestReviewTest, PreorderRewardUntilTheEndDate) {
  engine->persistentRoot()->CreateChild("Inventory")->AddComponent<ItemManager>();
  Frame();
  struct Case {
    const char* endDate;
    const char* title;
    int gems;
  };
  // The test's clock stands on 14.5.2024. An end date on the 15th is still ahead and gives the
  // pre-order reward; the 14th counts as over from its start, and text that is no date falls back
  // to the starter reward.
  const std::vector<Case> cases = {
      {"15.5.2024", "Here is your Pre-order Reward!", StarterRewards::PreorderReward().gemCount},  // tomorrow
      {"14.5.2024", "Here is your New Player Reward!", StarterRewards::StartReward().gemCount},    // today began
      {"13.5.2024", "Here is your New Player Reward!", StarterRewards::StartReward().gemCount},
      {"not a date", "Here is your New Player Reward!", StarterRewards::StartReward().gemCount},
  };
  // With equal gem counts, the count after the claim could not tell the two rewards apart.
  ASSERT_NE(StarterRewards::PreorderReward().gemCount, StarterRewards::StartReward().gemCount);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.endDate);
    // Forgets the claim of the round before; otherwise the second case would get no dialog.
    Prefs::SetString("starter_reward_gained", std::nullopt);
    Prefs::stringValues.Clear();
    ItemManager::SetGems(0, true);
    Remote::strings["preorder_end_date"] = c.endDate;
    QuestTracker::ClaimStarterReward();
    EXPECT_EQ(Dialog(), c.title);
    ASSERT_TRUE(Press("Claim!"));
    EXPECT_EQ(ItemManager::GemCount(), c.gems);
    Run(0.7);
  }
}

TEST_F(QuestReviewTest, DayMonthYearDates) {
  EXPECT_EQ(QuestTracker::ParseDayMonthYear("5.3.2025"), (DateTime{2025, 3, 5}));
  EXPECT_EQ(QuestTracker::ParseDayMonthYear("15.12.2025"), (DateTime{2025, 12, 15}));
  // In order: empty, no year, a two-digit year, a day that is no number, day 32, month 13 and an
  // empty month.
  for (const char* bad : {"", "5.3", "5.3.25", "x.3.2025", "32.1.2025", "1.13.2025", "1..2025"})
    EXPECT_FALSE(QuestTracker::ParseDayMonthYear(bad)) << bad;
  EXPECT_EQ(QuestTracker::FormatDayMonthYear({2024, 5, 4}), "4.5.2024");
}

TEST_F(QuestReviewTest, TheRatingPromptShowsOncePerVersion) {
  AnalyticsRecorder rec;
  EXPECT_TRUE(ReviewGame::TryStoreReview());
  EXPECT_EQ(Dialog(), "Do you like the game?");
  // The version is stored when the prompt appears, before any answer, so a prompt left unanswered
  // is used up for this version too.
  EXPECT_EQ(Prefs::GetString("reviewed_version"), "1.2.0");
  ASSERT_TRUE(Press("Yes!"));
  EXPECT_EQ(Dialog(), "Can you give us 5 stars?");
  ASSERT_TRUE(Press("Yes, Rate the game!"));
  EXPECT_EQ(*opened, std::vector<std::string>{"https://store.example/details?id=words"});
  Run(0.7);
  EXPECT_FALSE(ReviewGame::TryStoreReview()) << "same version";
  EXPECT_EQ(Dialog(), "<none>");

  ReviewGame::version = "1.3.0";
  EXPECT_TRUE(ReviewGame::TryStoreReview());
  ASSERT_TRUE(Press("No :("));
  ASSERT_EQ(rec.Events(), (std::vector<std::string>{"game_review", "game_review"}));
  // The recorder holds more calls than the two events, so the first answer is read at index 1 and
  // the second at the end.
  EXPECT_EQ((*rec.calls)[1].values, (AnalyticsValues{{"first_review", false}, {"answer", true}}));
  EXPECT_EQ(rec.calls->back().values, (AnalyticsValues{{"first_review", true}, {"answer", false}}));
}

// Adds a title with its clouds to the dialog scene. The clouds are touched by index through
// CloudTouch, not by taps on the screen.
class EasterEggTest : public QuestReviewTest {
 protected:
  void SetUp() override {
    QuestReviewTest::SetUp();
    BuildTitle();
  }
  // Kept apart from SetUp because loading a scene removes the title, and egg must point at a new
  // one before it is used again.
  void BuildTitle() {
    Node* title = engine->sceneRoot()->CreateChild("Title");
    egg = title->AddComponent<TitleEasterEgg>();
    for (int i = 0; i < TitleEasterEgg::kClouds; ++i)
      egg->clouds.push_back(title->CreateChild("Cloud")->AddComponent<UAnimObject>(
          std::vector<UAnimState>{UAnimState::Make("normal").Scale(1), UAnimState::Make("easter_egg").Scale(1.2f)}));
    egg->reward = std::make_shared<LevelData>();
    egg->reward->name = "Secret Garden";
    Frame();
  }
  // Gives one character per cloud. The limit 1.1 lies between the two scales 1 and 1.2, so E means
  // easter_egg and n means normal; touching 0, 1 and 2 gives EEEnnnn.
  std::string States() const {
    std::string s;
    for (auto* c : egg->clouds) s += c->current.scale > 1.1f ? "E" : "n";
    return s;
  }
  TitleEasterEgg* egg = nullptr;
};

TEST_F(EasterEggTest, AWrongTouchStartsOver) {
  for (int id : {0, 1, 2}) egg->CloudTouch(id);
  EXPECT_EQ(States(), "EEEnnnn");
  // Cloud 3 was due, so touching 1 puts all clouds back and sets progress to -1, the value for no
  // cloud found.
  egg->CloudTouch(1);
  EXPECT_EQ(States(), "nnnnnnn");
  EXPECT_EQ(egg->progress, -1);
  egg->CloudTouch(1);
  EXPECT_EQ(egg->progress, -1) << "the order starts at cloud 0";
  EXPECT_EQ(Dialog(), "<none>");
}

TEST_F(EasterEggTest, InOrderTheCloudsOpenTheHiddenLevelAlsoASecondTime) {
  // The second round depends on the first: title_easter_egg stays set in Prefs, and that changes
  // the text.
  for (const char* text : {"You have unlocked secret level!", "You have already unlocked this level."}) {
    for (int id = 0; id < 7; ++id) egg->CloudTouch(id);
    EXPECT_EQ(Dialog(), "Easter egg found!");
    EXPECT_EQ(DialogText(), text);
    EXPECT_TRUE(Prefs::GetBool("title_easter_egg"));
    const std::shared_ptr<LevelData> hidden = egg->reward;  // the title goes with the menu
    ASSERT_TRUE(Press("Play the level!"));
    EXPECT_EQ(LevelData::current, hidden);
    EXPECT_EQ(Prefs::GetString("active_level"), "secret_garden");
    Run(0.7);
    EXPECT_EQ(gameWorldLoads, 1);
    // Back to the menu's title for the second find.
    gameWorldLoads = 0;
    engine->LoadScene("Dialogs");
    Frame();
    BuildTitle();
  }
}

}  // namespace
}  // namespace mw
