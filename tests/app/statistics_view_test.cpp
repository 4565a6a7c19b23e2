// The statistics screen: at every screen size from a small phone to a wide tablet, in both
// orientations, the card stands wholly in the safe area and its close button keeps a thumb's
// size on a phone; the numbers are the stored record's.
#include <gtest/gtest.h>

#include "app/driver.h"
#include "app/statistics_view.h"
#include "economy/prefs.h"
#include "meta/daily_record.h"
#include "platform/ui.h"
#include "support/engine_fixture.h"

namespace mw {
namespace {

class StatisticsViewTest : public EngineFixture<60> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine->RegisterScene("Stats", [this](Node& root) { view = BuildStatisticsPanel(root); });
  }
  void Open(int w, int h) {
    engine->SetScreenSize(w, h);
    engine->LoadScene("Stats");
    Frame();
    view->Show();
    Run(0.6);
  }
  Node* Find(const std::string& name) const { return engine->sceneRoot()->FindDeep(name); }
  std::string Value(const std::string& tile) const {
    Node* n = Find(tile);
    Node* v = n ? n->Find("Value") : nullptr;
    return v ? v->GetComponent<Label>()->text() : "<none>";
  }
  StatisticsView* view = nullptr;
};

TEST_F(StatisticsViewTest, FitsEveryScreenAndKeepsAThumbSizedClose) {
  struct Size {
    int w, h;
    SafeInsets insets;  // px: a notch, a home bar
    bool phone;  // 44 CSS px for a control: the page's CSS pixels are these pixels
  };
  const Size sizes[] = {{360, 640, {}, true},          {390, 844, {47, 0, 34, 0}, true},
                        {844, 390, {0, 47, 21, 47}, true}, {640, 360, {}, true},
                        {1080, 2400, {80, 0, 0, 0}, false}, {2400, 1080, {0, 80, 0, 80}, false},
                        {768, 1024, {20, 0, 20, 0}, false}, {1024, 768, {}, false}};
  for (const Size& s : sizes) {
    engine->SetScreenSize(s.w, s.h);
    const float k = engine->canvasSize().x / static_cast<float>(s.w);
    engine->safeInsets = {s.insets.top * k, s.insets.right * k, s.insets.bottom * k, s.insets.left * k};
    Open(s.w, s.h);
    const Vec2 canvas = engine->canvasSize();
    const SafeInsets& in = engine->safeInsets;
    const Rect card = Driver::TopLeftRect(*engine, view->card);
    const std::string at = std::to_string(s.w) + "x" + std::to_string(s.h);
    EXPECT_GE(card.x, in.left - 0.5f) << at;
    EXPECT_GE(card.y, in.top - 0.5f) << at;
    EXPECT_LE(card.x + card.w, canvas.x - in.right + 0.5f) << at;
    EXPECT_LE(card.y + card.h, canvas.y - in.bottom + 0.5f) << at;
    const Rect close = Driver::TopLeftRect(*engine, Find(stats::kClose));
    const float pixelsPerUnit = static_cast<float>(s.w) / canvas.x;
    if (s.phone) {
      EXPECT_GE(std::min(close.w, close.h) * pixelsPerUnit, 44) << at;
    }
    // The blocks stay inside the card.
    for (const char* block : {"QuizNumbers", "RevealChart", "LevelsFinished"}) {
      const Rect b = Driver::TopLeftRect(*engine, Find(block));
      EXPECT_GE(b.x, card.x - 0.5f) << at << " " << block;
      EXPECT_GE(b.y, card.y - 0.5f) << at << " " << block;
      EXPECT_LE(b.x + b.w, card.x + card.w + 0.5f) << at << " " << block;
      EXPECT_LE(b.y + b.h, card.y + card.h + 0.5f) << at << " " << block;
    }
  }
}

TEST_F(StatisticsViewTest, ShowsTheStoredRecord) {
  WallClock::Get().SetManual(WallClock::FromLocal({2025, 3, 1, 10, 0, 0}));
  const int today = DailyRecord::Today();
  Prefs::SetInt(DailyRecord::kStreakKey, 4);
  Prefs::SetInt(DailyRecord::kLongestKey, 7);
  Prefs::SetInt(DailyRecord::kStreakDayKey, today - 1);
  Prefs::SetInt(DailyRecord::kPlayedKey, 12);
  Prefs::SetInt(DailyRecord::kFinishedKey, 9);
  Prefs::SetInt(DailyRecord::kCleanKey, 30);
  Prefs::SetInt("solved_words", 100);
  Prefs::SetInt("solved_quiz_words", 45);
  Prefs::SetString(DailyRecord::kHistoryKey, std::to_string(today - 1) + ":0,0,2,1,0");
  Open(390, 844);
  EXPECT_EQ(Value("StatPlayed"), "12");
  EXPECT_EQ(Value("StatFinished"), "9");
  EXPECT_EQ(Value("StatCurrentStreak"), "4");
  EXPECT_EQ(Value("StatLongestStreak"), "7");
  EXPECT_EQ(Value("StatClean"), "30");
  EXPECT_EQ(Value("StatWords"), "145");
  // Three clean puzzles fill the longest bar; one with two reveals a third of it.
  Node* clean = Find("Bar: 0")->Find("Track")->Find("Fill");
  Node* two = Find("Bar: 2")->Find("Track")->Find("Fill");
  EXPECT_NEAR(two->sizeDelta.x * 3, clean->sizeDelta.x, 1);
  EXPECT_EQ(Find("Bar: 3")->Find("Track")->Find("Count")->GetComponent<Label>()->text(), "0");
  // A day later the run is broken: the current streak reads 0, the longest stays.
  view->Hide();
  Run(0.5);
  WallClock::Get().SetManual(WallClock::FromLocal({2025, 3, 2, 10, 0, 0}));
  view->Show();
  Run(0.5);
  EXPECT_EQ(Value("StatCurrentStreak"), "0");
  EXPECT_EQ(Value("StatLongestStreak"), "7");
  WallClock::Get().SetReal();
}

}  // namespace
}  // namespace mw
