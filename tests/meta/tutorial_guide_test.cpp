// The first-run tutorial scene: the welcome dialog and the hint at an empty word box.
#include <gtest/gtest.h>

#include <cmath>

#include "app/message_layer.h"
#include "app/tutorial_scene.h"
#include "core/game_manager.h"
#include "core/word_object.h"
#include "framework/camera_move.h"
#include "meta/menu_fixture.h"
#include "meta/tutorial1_manager.h"

namespace mw {
namespace {

// Each test starts in the tutorial scene with the welcome dialog already up. The scene is
// registered before it is loaded by name, then one frame and 0.7 s let it build and the dialog
// appear.
class TutorialGuideTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    engine->RegisterScene("Tutorial", BuildTutorialScene);
    engine->LoadScene("Tutorial");
    Frame();
    Run(0.7);
  }
  // The search also reaches inactive nodes, so a hidden hint is still found and its active flag
  // can be tested.
  Node* Hint() const { return engine->sceneRoot()->FindDeep(kTutorialHint); }
};

TEST_F(TutorialGuideTest, TheWelcomeDialogCannotBeDismissedByTappingAroundIt) {
  ASSERT_NE(MessageManager::mm, nullptr);
  ASSERT_TRUE(MessageManager::mm->dialogShown());
  EXPECT_EQ(MessageManager::mm->titleTxt->text(), "Welcome to Mindweave 3");
  EXPECT_EQ(MessageManager::mm->contentTxt->text(),
            "Want to learn how to play?\nTap \u201cOK!\u201d and let\u2019s get started!");
  EXPECT_EQ(Find(kDialogCloseButton), nullptr);
  ASSERT_NE(Hint(), nullptr);
  EXPECT_FALSE(Hint()->activeSelf()) << "the hint waits for the dialog";
  // Around the dialog: the corners and the board behind it.
  const Vec2 canvas = engine->canvasSize();
  for (Vec2 p : {Vec2{30, 30}, Vec2{canvas.x - 30, 30}, Vec2{canvas.x / 2, canvas.y * 0.2f}}) {
    TapAt(p);
    // Waiting after each tap gives a dialog that wrongly began to close the time to vanish, so the
    // check cannot pass on one halfway out.
    Run(0.7);
    EXPECT_TRUE(MessageManager::mm->dialogShown());
    EXPECT_EQ(WordObject::activeWord, nullptr) << "no word box was selected through the dialog";
  }
  ASSERT_TRUE(Tap("DialogButton: OK!"));
  Run(0.7);
  EXPECT_FALSE(MessageManager::mm->dialogRoot->activeSelf());
  // The hint is not expected as soon as the dialog is gone; it gets a further second to appear.
  Run(1);
  EXPECT_TRUE(Hint()->activeSelf());
  EXPECT_TRUE(Tutorial1Manager::t1m->_active);
}

TEST_F(TutorialGuideTest, TheHintGoesWhileAWordIsSelectedAndComesBack) {
  ASSERT_TRUE(Tap("DialogButton: OK!"));
  // Two seconds cover both the dialog closing and the hint growing to its full scale of 1.
  Run(2);
  ASSERT_TRUE(Hint()->activeSelf());
  EXPECT_FLOAT_EQ(Hint()->scale, 1) << "at full size";
  WordObject* open = Tutorial1Manager::HintTarget();
  ASSERT_NE(open, nullptr);
  WordObject::SetActiveWord(open);
  Run(0.7);
  EXPECT_FALSE(Hint()->activeSelf());
  WordObject::SetActiveWord(nullptr);
  Run(2);
  EXPECT_TRUE(Hint()->activeSelf());
  EXPECT_FLOAT_EQ(Hint()->scale, 1);
  // Progress below 1 means the puzzle is unsolved, so there is still an open box for the hint to
  // point at.
  EXPECT_LT(GameManager::CalculateProgress(), 1);
}

// The hint must wait after a deselection, or it would flash whenever the player moves from one
// word to another. Twenty frames without a selection must stay free of it, while the two seconds
// in the test above are enough to bring it back.
TEST_F(TutorialGuideTest, TheBlinkBetweenTwoWordsShowsNoHint) {
  ASSERT_TRUE(Tap("DialogButton: OK!"));
  Run(2);
  WordObject* open = Tutorial1Manager::HintTarget();
  ASSERT_NE(open, nullptr);
  WordObject::SetActiveWord(open);
  Run(1);
  ASSERT_FALSE(Hint()->activeSelf());
  // The selection moves on: a few frames with nothing selected.
  WordObject::SetActiveWord(nullptr);
  for (int i = 0; i < 20; ++i) {
    Frame();
    EXPECT_FALSE(Hint()->activeSelf()) << "frame " << i;
  }
  // Selecting a word again must also cancel the wait already running; the second that follows
  // would reveal a hint that still came up late.
  WordObject::SetActiveWord(open);
  Run(1);
  EXPECT_FALSE(Hint()->activeSelf());
}

TEST_F(TutorialGuideTest, TheHintPointsAtAnOpenBoxOnTheScreenOrNowhere) {
  ASSERT_TRUE(Tap("DialogButton: OK!"));
  Run(2);
  WordObject* target = Tutorial1Manager::HintTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_TRUE(WordObject::IsOpen(target->data.state));
  // The bubble stands right over (or under) its box.
  const Rect box = engine->CanvasRect(target->Box());
  const Rect hint = engine->CanvasRect(Hint());
  // The box's centre must lie within the bubble's width, while the overlap check below keeps the
  // bubble from covering the box it points at.
  EXPECT_LT(std::abs(hint.center().x - box.center().x), hint.w / 2);
  EXPECT_FALSE(hint.Overlaps(box));
  // Every open box off the screen: no hint.
  CameraMove::SetPointToCameraBounds({100000, 100000});
  CameraMove::SpectateTarget({100000, 100000}, true);
  Run(1);
  // Open boxes still exist in the puzzle, but a target must also be in view, so the result is null
  // and the hint hides.
  EXPECT_EQ(Tutorial1Manager::HintTarget(), nullptr);
  EXPECT_FALSE(Hint()->activeSelf());
}

}  // namespace
}  // namespace mw
