// The desktop's house advert: how each way of ending it is reported, exactly once.
#include "app/advert_view.h"

#include <gtest/gtest.h>

#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

// Runs the advert service in a live engine and collects each reported result by name, so comparing
// the whole list also catches a second report.
class HouseAdvertTest : public EngineFixture<60> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Readiness is static and outlasts a test, so it is set here and again in TearDown.
    RewardedVideoService::SetReadiness(AdvertReadiness::Ready);
    engine->LoadScene("");
    Frame();
  }
  void TearDown() override {
    RewardedVideoService::SetReadiness(AdvertReadiness::Ready);
    EngineFixture::TearDown();
  }
  void Show() {
    ads.Show("doubleRewards", [this](ShowResult r) { results.push_back(ShowResultName(r)); });
    Frame();
  }
  Node* Panel() const { return engine->persistentRoot()->Find(kAdvertPanel); }
  void Close() {
    Node* close = Panel() ? Panel()->Find(kAdvertClose) : nullptr;
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(close, nullptr);
    close->GetComponent<Button>()->Click();
  }

  HouseAdvertService ads;
  std::vector<std::string> results;
};

TEST_F(HouseAdvertTest, WatchedToTheEndIsFinished) {
  ASSERT_TRUE(ads.IsReady("doubleRewards"));
  Show();
  ASSERT_NE(Panel(), nullptr);
  EXPECT_FALSE(ads.IsReady("doubleRewards")) << "one advert at a time";
  // Stops half a second short of the end; the next 0.6 s goes past it.
  Run(HouseAdvertService::kSeconds - 0.5);
  EXPECT_TRUE(results.empty());
  Run(0.6);
  EXPECT_EQ(results, std::vector<std::string>{"Finished"});
  // The panel is looked for one frame after the report, not at once.
  Frame();
  EXPECT_EQ(Panel(), nullptr);
  EXPECT_TRUE(ads.IsReady("doubleRewards"));
}

// The free wheel opens inside the watched advert's reward and asks at once whether its own
// doubling advert is ready: the advert that just reported must not count as still running.
TEST_F(HouseAdvertTest, TheNextAdvertIsReadyWhenTheLastOneReports) {
  std::vector<bool> readyInReport;
  ads.Show("giftBox", [&](ShowResult) { readyInReport.push_back(ads.IsReady("challengeDoubleRewards")); });
  Frame();
  Run(HouseAdvertService::kSeconds + 0.1);
  EXPECT_EQ(readyInReport, std::vector<bool>{true});
}

TEST_F(HouseAdvertTest, ClosedEarlyIsSkipped) {
  Show();
  Run(2);
  Close();
  // Running on for the advert's full length would reveal a late "Finished" from the closed advert.
  Run(HouseAdvertService::kSeconds);
  EXPECT_EQ(results, std::vector<std::string>{"Skipped"});
  EXPECT_EQ(Panel(), nullptr);
}

TEST_F(HouseAdvertTest, FailModeShowsThenFailsAndNoneIsNeverReady) {
  RewardedVideoService::SetReadiness(AdvertReadiness::Fail);
  // Fail mode still counts as ready, because the failure comes only after the advert has been
  // shown.
  EXPECT_TRUE(ads.IsReady("revealClue"));
  Show();
  EXPECT_NE(Panel(), nullptr);
  Run(HouseAdvertService::kFailAfter + 0.1);
  EXPECT_EQ(results, std::vector<std::string>{"Failed"});

  RewardedVideoService::SetReadiness(AdvertReadiness::None);
  EXPECT_FALSE(ads.IsReady("revealClue"));
  Show();
  // The list still holds the first failure; showing without readiness adds the second.
  EXPECT_EQ(results, (std::vector<std::string>{"Failed", "Failed"}));
}

TEST_F(HouseAdvertTest, TakenDownByARestartIsSkipped) {
  Show();
  engine->UnloadAll();
  // No frame runs in between, so the report has to come from within UnloadAll itself.
  EXPECT_EQ(results, std::vector<std::string>{"Skipped"});
}

}  // namespace
}  // namespace mw
