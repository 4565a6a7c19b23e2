// A reward and the mark that it is paid are saved together: at the end of every frame (what a
// kill can leave) the files either hold both or neither, for the quiz's ticks, the day's wheel
// and the gift box's free spin; and a free spin the game closed on comes back.
#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <string>

#include "economy/prefs.h"
#include "quiz_fixture.h"

namespace mw {
namespace {

class PaidOnceTest : public QuizFixture {
 protected:
  // A value of prefs.csv as it stands in the data folder.
  std::optional<std::string> Stored(const std::string& key) const {
    const std::string text = StoredText(*store, "prefs.csv");
    const size_t at = text.find(key + ",");
    if (at == std::string::npos) return std::nullopt;
    const size_t type = text.find(',', at + key.size() + 1);
    const size_t end = text.find('\n', type);
    return text.substr(type + 1, end - type - 1);
  }
  int StoredInt(const std::string& key) const {
    int v = 0;
    if (std::optional<std::string> s = Stored(key)) std::from_chars(s->data(), s->data() + s->size(), v);
    return v;
  }
  std::string Items() const { return StoredText(*store, "items.txt"); }
  GiftBox* Gift() const {
    Node* n = engine->sceneRoot()->FindDeep("GiftControllers");
    return n ? n->GetComponent<GiftBox>() : nullptr;
  }
};

TEST_F(PaidOnceTest, TheSolvedCountAndTheDaysTickAreSavedInTheSameFrame) {
  Open();
  ShowQuiz();
  const std::string answer = qm()->currentPuzzle().answer;
  Enter(answer);
  EXPECT_EQ(StoredInt(QuizManager::kSolvedKey), 1) << "the right answer is saved at once";
  for (int frame = 0; frame < 3 * 60; ++frame) {
    ASSERT_EQ(StoredInt(QuizManager::kProgressKey), StoredInt(QuizManager::kSolvedKey)) << "frame " << frame;
    Frame();
  }
  EXPECT_EQ(StoredInt(QuizManager::kProgressKey), 1);
  EXPECT_EQ(FilledTicks(), 1) << "the tick still fills on the screen";
}

TEST_F(PaidOnceTest, TheWheelsPrizeAndTheDaysEndAreSavedInTheSameFrame) {
  Open();
  ShowQuiz();
  for (int k = 0; k < QuizManager::ticksInQuiz; ++k) {
    SolveShown();
    Tap(quiz::kContinue);
    Run(1.5);
  }
  Spinner* wheel = Wheel();
  ASSERT_TRUE(wheel && wheel->node()->activeInHierarchy());
  const std::string before = Items();
  wheel->Spin();
  bool paid = false;
  for (int frame = 0; frame < 20 * 60; ++frame) {
    Frame();
    paid = Items() != before;
    ASSERT_EQ(paid, StoredInt(QuizManager::kProgressKey) == QuizManager::ticksInQuiz + 1) << "frame " << frame;
  }
  EXPECT_TRUE(paid);
  EXPECT_EQ(qm()->rewardText->text(), "<sprite name=gems>25");
}

TEST_F(PaidOnceTest, TheFreeSpinIsOwedUntilItsPrizeIsSavedAndComesBackAfterAClose) {
  giftAdFillRate = 0;
  Open();
  GiftBox* g = Gift();
  ASSERT_NE(g, nullptr);
  g->ShowGiftBox();
  Run(0.8);
  ASSERT_TRUE(Tap(quiz::kGiftBox));
  Run(0.8);
  ASSERT_NE(Find(quiz::kFreeSpinner), nullptr);
  EXPECT_EQ(Stored(GiftBox::kSpinOwedKey), "True");

  // Closed before the spin (or while it turns): the next start opens the free wheel again.
  engine->LoadScene("Menu");
  Frame();
  Run(1);
  Spinner* wheel = Wheel(quiz::kFreeSpinner);
  ASSERT_NE(Find(quiz::kFreeSpinner), nullptr) << "the owed free spin is shown again";
  const std::string before = Items();
  wheel->Spin();
  bool paid = false;
  for (int frame = 0; frame < 20 * 60; ++frame) {
    Frame();
    paid = Items() != before;
    ASSERT_EQ(paid, Stored(GiftBox::kSpinOwedKey) == "False") << "frame " << frame;
  }
  EXPECT_TRUE(paid);
  EXPECT_EQ(Find(quiz::kFreeSpinner), nullptr) << "paid, the wheel closes";

  engine->LoadScene("Menu");
  Frame();
  Run(1);
  EXPECT_EQ(Find(quiz::kFreeSpinner), nullptr) << "a paid spin does not come back";
}

}  // namespace
}  // namespace mw
