// What reaches the analytics services, and the desktop's event file.
#include "services/analytics.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/prefs.h"
#include "core/level_loader.h"
#include "platform/services/device_id.h"
#include "services/service_config.h"
#include "support/analytics_recorder.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

// Checks analytics at two points: the event file the desktop writes, and the calls the services
// receive. The first test lets the desktop services write analytics.jsonl and reads it back
// through Lines(); the others put an AnalyticsRecorder in place first and compare its recorded
// calls. Adding AnalyticPluginsManager to the scene starts the services with the keys of this
// config, while static Log and Send functions deliver the events. Config, device identifier and
// clock are fixed, so the tests know which keys, user and time to expect.
constexpr const char* kConfig = R"({"attribution":{"devKey":"DEVKEY22charsABCDEFGHI","appId":"com.example.words"},
  "usage":{"androidKey":"ANDROIDKEY0123456789","iosKey":"IOSKEY01234567890123"}})";

class AnalyticsTest : public DatedEngineFixture {
 protected:
  void SetUp() override {
    DatedEngineFixture::SetUp();
    ServiceConfig::SetForTest(kConfig);
    FixedDeviceIdentifier::Install("0123456789abcdef0123456789abcdef");
  }
  void TearDown() override {
    // The factory is global, so the fixed identifier would otherwise stay for tests that run after
    // this one.
    DeviceIdentifier::SetFactory(nullptr);
    ServiceConfig::Reset();
    DatedEngineFixture::TearDown();
  }
  std::vector<nlohmann::json> Lines() const {
    std::vector<nlohmann::json> out;
    const std::string text = StoredFile("analytics.jsonl");
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find('\n', start);
      // With exceptions off, a line that is not JSON becomes a discarded value and still counts in
      // the number of lines.
      out.push_back(nlohmann::json::parse(text.substr(start, end - start), nullptr, false));
      start = end + 1;
    }
    return out;
  }
};

TEST_F(AnalyticsTest, DesktopWritesOneLinePerEventWithUserAndLocalTime) {
  engine->sceneRoot()->CreateChild("Analytics")->AddComponent<AnalyticPluginsManager>();
  // A progress of 1 counts as solved and 0.5 does not, so solved_levels is 1 for these two.
  LevelLoader::levelProgress = {{"a_progress", 1.f}, {"b_progress", 0.5f}};
  Prefs::SetInt("solved_words", 17);
  Prefs::SetInt("solved_quiz_words", 4);
  AnalyticsSender::SendPlayerStats();
  AnalyticPluginsManager::LogSoftBuy("reveal_clue", "gems", 5);
  AnalyticsSender::SendShowGameReview(false, true);

  const auto lines = Lines();
  // Three sends, four lines: a usage line comes ahead of them, so the events begin at index 1.
  ASSERT_EQ(lines.size(), 4u) << StoredFile("analytics.jsonl");
  EXPECT_EQ(lines[0]["service"], "usage");
  EXPECT_EQ(lines[1]["service"], "platform");
  EXPECT_EQ(lines[1]["event"], "player_stats");
  EXPECT_EQ(lines[1]["values"], nlohmann::json::parse(R"({"solved_free_levels":0,"solved_prem_levels":0,
      "solved_levels":1,"solved_words":17,"solved_quiz_words":4})"));
  EXPECT_EQ(lines[2]["service"], "attribution");
  EXPECT_EQ(lines[2]["event"], "af_soft_purchase");
  // Attribution values are text, so the 5 arrives as "5"; the player stats and the review keep
  // numbers and booleans.
  EXPECT_EQ(lines[2]["values"], nlohmann::json::parse(R"({"item":"reveal_clue","itemID":"gems","gems":"5"})"));
  EXPECT_EQ(lines[3]["event"], "game_review");
  EXPECT_EQ(lines[3]["values"], nlohmann::json::parse(R"({"first_review":false,"answer":true})"));
  for (const auto& line : lines) {
    EXPECT_EQ(line["user"], "0123456789abcdef0123456789abcdef");
    // Thirteen characters cover the date and the hour; minutes and seconds are left free.
    EXPECT_EQ(line["time"].get<std::string>().substr(0, 13), "2024-05-14 12");
  }
  const std::string file = StoredFile("analytics.jsonl");
  for (const char* key : {"DEVKEY22charsABCDEFGHI", "ANDROIDKEY0123456789", "IOSKEY01234567890123"})
    EXPECT_EQ(file.find(key), std::string::npos) << "a service key in the event file";
}

TEST_F(AnalyticsTest, ServicesStartWithTheirKeysAndTheUserIsSetFirst) {
  // Has to exist before the manager is added, since the calls made on adding it are the ones
  // compared.
  AnalyticsRecorder rec;
  engine->sceneRoot()->CreateChild("Analytics")->AddComponent<AnalyticPluginsManager>();
  ASSERT_EQ(rec.calls->size(), 3u);
  EXPECT_EQ((*rec.calls)[0].method, "SetUserId");
  EXPECT_EQ((*rec.calls)[0].args, std::vector<std::string>{"0123456789abcdef0123456789abcdef"});
  EXPECT_EQ((*rec.calls)[1].args, (std::vector<std::string>{"DEVKEY22charsABCDEFGHI", "com.example.words"}));
  EXPECT_EQ((*rec.calls)[2].args, (std::vector<std::string>{"ANDROIDKEY0123456789", "IOSKEY01234567890123", "true"}));
}

TEST_F(AnalyticsTest, HardPurchasesAndTheirErrors) {
  AnalyticsRecorder rec;
  AnalyticPluginsManager::LogHardBuy("com.example.words.gems_2", nullptr);
  EXPECT_TRUE(rec.Events().empty()) << "no product, no event";
  HardBuyProduct product{"EUR", 4.99f, "T-77"};
  AnalyticPluginsManager::LogHardBuy("com.example.words.gems_2", &product);
  AnalyticsSender::SendHardBuyError({"com.example.words.gems_2", "receipt-text", "T-78"},
                                    "hardbuy_completed_product_not_received");
  // A default LevelData sends nothing: the list compared next holds just the purchase and the
  // error.
  AnalyticsSender::SendLevelStats(LevelData{});
  ASSERT_EQ(rec.Events(), (std::vector<std::string>{"af_purchase", "hardbuy_completed_product_not_received"}));
  // Counted from the end: the error is the last call and the purchase the one before, which holds
  // as long as each makes a single call.
  const auto& buy = (*rec.calls)[rec.calls->size() - 2];
  EXPECT_EQ(buy.texts, (AttributionValues{{"af_currency", "EUR"},
                                          {"af_revenue", "4.99"},
                                          {"af_quantity", "1"},
                                          {"af_content_id", "com.example.words.gems_2"},
                                          {"af_receipt_id", "T-77"}}));
  const auto& error = rec.calls->back();
  EXPECT_EQ(error.values, (AnalyticsValues{{"product", std::string("com.example.words.gems_2")},
                                           {"receipt", std::string("receipt-text")},
                                           {"transactionID", std::string("T-78")}}));
}

}  // namespace
}  // namespace mw
