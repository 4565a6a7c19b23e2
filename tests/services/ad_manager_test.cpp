// Rewarded adverts: how each ending is answered, and the day counters in the settings store.
#include "services/ad_manager.h"

#include <gtest/gtest.h>

#include "app/message_layer.h"
#include "economy/prefs.h"
#include "framework/uutil.h"
#include "meta/menu_fixture.h"
#include "services/service_config.h"

namespace mw {
namespace {

// Drives ADManager against a scripted video service and checks what each ending leaves behind:
// callbacks run, dialog shown, counters stored. A test sets `ready` and `answer` in the shared
// `ads` state, calls Show(), and compares the returned string, Dialog() and the Prefs entries with
// what it expects. SetUp installs the service and the game identifier before it adds the manager,
// because adding it starts the service. Other tests use hand-made counters or move the clock over
// midnight.
class ADManagerTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    ads = ScriptedRewardedVideoService::Install();
    ServiceConfig::SetForTest(R"({"adverts":{"gameId":"1234567"}})");
    engine->RegisterScene("Ads", [](Node& root) { BuildMessageLayer(root); });
    engine->LoadScene("Ads");
    Frame();
    engine->persistentRoot()->CreateChild("Adverts")->AddComponent<ADManager>();
  }
  void TearDown() override {
    ServiceConfig::Reset();
    MenuFixture::TearDown();
  }
  // Shows an advert and tells which callbacks ran.
  std::string Show(const std::string& placement = "fastForwardUnlock") {
    // The callbacks write into this local, so they have to run before ShowAd returns. Two
    // callbacks for one ending would join up, as in "failedclosed", and fail the comparison.
    std::string ran;
    ADManager::ShowAd([&ran] { ran += "completed"; }, placement, [&ran] { ran += "failed"; },
                      [&ran] { ran += "closed"; });
    return ran;
  }
  std::string Dialog() const {
    return MessageManager::mm->dialogShown() ? MessageManager::mm->titleTxt->text() : "<none>";
  }
  static std::string Today() { return std::to_string(UUtil::DateToRandomInt()); }

  std::shared_ptr<ScriptedRewardedVideoService::State> ads;
};

TEST_F(ADManagerTest, InitializesTheServiceOnceWithTheGameIdentifier) {
  // No frame has run since SetUp added the manager, so a count of 1 here means AddComponent itself
  // started the service.
  EXPECT_EQ(ads->initializeCalls, 1);
  EXPECT_EQ(ads->gameId, "1234567");
  engine->persistentRoot()->CreateChild("SecondAdverts")->AddComponent<ADManager>();
  Frame();
  EXPECT_EQ(engine->persistentRoot()->FindDeep("SecondAdverts"), nullptr) << "a second manager destroys itself";
  ADManager::Initialize();
  EXPECT_EQ(ads->initializeCalls, 1);
}

struct EndingCase {
  const char* name;
  bool ready;
  ShowResult answer;
  std::string ran;     // callbacks
  std::string dialog;  // title of the dialog shown after
  int counted;
};
void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }

class ADManagerEnding : public ADManagerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ADManagerEnding, CountsAndCallsBack) {
  const EndingCase& c = GetParam();
  ads->ready = c.ready;
  // The not_ready case also scripts Finished: if the service were asked in spite of `ready`, the
  // case would see "completed" and a count of 1, and fail.
  ads->answer = c.answer;
  EXPECT_EQ(Show(), c.ran);
  EXPECT_EQ(Dialog(), c.dialog);
  if (c.dialog != "<none>") {
    EXPECT_EQ(MessageManager::mm->contentTxt->text(),
              "We're sorry, but there are no availble videos to show right now. Please try again later!");
  }
  EXPECT_EQ(ads->shown.size(), c.ready ? 1u : 0u);
  EXPECT_EQ(ADManager::adsTotal(), c.counted);
  EXPECT_EQ(ADManager::adsTotalToday(), c.counted);
  EXPECT_EQ(ADManager::AdsTodayByID("fastForwardUnlock"), c.counted);
  EXPECT_EQ(ADManager::AdsTodayByID("revealClue"), 0);
  if (c.counted) {
    EXPECT_EQ(Prefs::GetInt("ads_total"), 1);
    // Day counters are text, the day number, then # and the count; the total above is a plain
    // integer with no day.
    EXPECT_EQ(Prefs::GetString("ads_total_today"), Today() + "#1");
    EXPECT_EQ(Prefs::GetString("ads_total_today_fastForwardUnlock"), Today() + "#1");
  } else {
    EXPECT_FALSE(Prefs::stringValues.Contains("ads_total_today"));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, ADManagerEnding,
    ::testing::Values(EndingCase{"finished", true, ShowResult::Finished, "completed", "<none>", 1},
                      EndingCase{"skipped", true, ShowResult::Skipped, "closed", "<none>", 0},
                      EndingCase{"failed", true, ShowResult::Failed, "failed", "Video Unavailable", 0},
                      EndingCase{"not_ready", false, ShowResult::Finished, "failed", "Video Unavailable", 0}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(ADManagerTest, DayCounterOfAnotherDayReadsZero) {
  const int today = 5551234;
  struct Case {
    std::optional<std::string> stored;
    int count;
  };
  // A count needs both the same day and a readable number after #: "5551233#3" differs in the day
  // and reads 0, as do a missing value and "5551234#x".
  const std::vector<Case> cases = {
      {std::nullopt, 0}, {"5551234#3", 3}, {"5551233#3", 0}, {"5551234#", 0},
      {"garbage", 0},    {"#3", 0},        {"5551234#x", 0}, {"5551234#12", 12},
  };
  for (const Case& c : cases) EXPECT_EQ(ADManager::DayCount(c.stored, today), c.count) << c.stored.value_or("<null>");

  Prefs::SetString("ads_total_today_revealClue", "123#2");  // written on another day
  EXPECT_EQ(ADManager::AdsTodayByID("revealClue"), 0);
}

TEST_F(ADManagerTest, AnAdvertAfterMidnightStartsTheNewDayAtOne) {
  // The clock starts at noon: 11 h 59 min is 43140 seconds, which gives 23:59, and the 120 seconds
  // further down cross into the next day.
  Pass(11 * 3600 + 59 * 60);  // 23:59
  const std::string before = Today();
  EXPECT_EQ(Show(), "completed");
  EXPECT_EQ(ADManager::AdsTodayByID("fastForwardUnlock"), 1);
  Pass(120);  // 00:01
  EXPECT_NE(Today(), before);
  EXPECT_EQ(ADManager::AdsTodayByID("fastForwardUnlock"), 0) << "yesterday's counter reads 0 today";
  EXPECT_EQ(Show(), "completed");
  EXPECT_EQ(ADManager::AdsTodayByID("fastForwardUnlock"), 1);
  EXPECT_EQ(ADManager::adsTotalToday(), 1);
  // The total carries no day, so it keeps both adverts while the day counters restart at 1.
  EXPECT_EQ(ADManager::adsTotal(), 2);
}

TEST_F(ADManagerTest, TheCallersLimitsHoldBelowTheCount) {
  // The limit is exclusive. At 3 watched, a clue is refused (3 < 3 is false) while the unlock is
  // still offered (3 < 4); at 4 both are refused.
  for (int watched : {0, 2, 3, 4}) {
    ADManager::SetAdsTodayByID("revealClue", watched);
    ADManager::SetAdsTodayByID("fastForwardUnlock", watched);
    EXPECT_EQ(ADManager::IsAvailableAndAdsTodayLessThan("revealClue", ADManager::kRevealClueLimit), watched < 3);
    EXPECT_EQ(ADManager::IsAvailableAndAdsTodayLessThan("fastForwardUnlock", ADManager::kFastForwardUnlockLimit),
              watched < 4);
  }
  ads->ready = false;
  ADManager::SetAdsTodayByID("revealClue", 0);
  EXPECT_FALSE(ADManager::IsAvailableAndAdsTodayLessThan("revealClue", 3));
}

}  // namespace
}  // namespace mw
