// The first-run tutorial scene: the welcome dialog and the hint at an empty word box.
#include <gtest/gtest.h>

#include "app/message_layer.h"
#include "app/tutorial_scene.h"
#include "core/game_manager.h"
#include "core/word_object.h"
#include "meta/menu_fixture.h"
#include "meta/tutorial1_manager.h"

namespace mw {
namespace {

class TutorialGuideTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    engine->RegisterScene("Tutorial", BuildTutorialScene);
    engine->LoadScene("Tutorial");
    Frame();
    Run(0.7);
  }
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
    Run(0.7);
    EXPECT_TRUE(MessageManager::mm->dialogShown());
    EXPECT_EQ(WordObject::activeWord, nullptr) << "no word box was selected through the dialog";
  }
  ASSERT_TRUE(Tap("DialogButton: OK!"));
  Run(0.7);
  EXPECT_FALSE(MessageManager::mm->dialogRoot->activeSelf());
  EXPECT_TRUE(Hint()->activeSelf());
  EXPECT_TRUE(Tutorial1Manager::t1m->_active);
}

TEST_F(TutorialGuideTest, TheHintGoesWhileAWordIsSelectedAndComesBack) {
  ASSERT_TRUE(Tap("DialogButton: OK!"));
  Run(0.7);
  ASSERT_TRUE(Hint()->activeSelf());
  WordObject* open = nullptr;
  for (const auto& [id, wo] : GameManager::levelData)
    if (wo && wo->data.state == WordState::Active) open = wo;
  ASSERT_NE(open, nullptr);
  WordObject::SetActiveWord(open);
  Run(0.7);
  EXPECT_FALSE(Hint()->activeSelf());
  WordObject::SetActiveWord(nullptr);
  Run(0.7);
  EXPECT_TRUE(Hint()->activeSelf());
  EXPECT_LT(GameManager::CalculateProgress(), 1);
}

}  // namespace
}  // namespace mw
