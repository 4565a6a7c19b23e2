// Scene changes behind the cut-off, screen metrics with a notch, and a circle of children.
#include <gtest/gtest.h>

#include <cmath>

#include "meta/menu_fixture.h"
#include "services/behaviours.h"

namespace mw {
namespace {

class SceneScreenTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    engine->RegisterScene("A", [this](Node& root) {
      ++loadsA;
      root.AddComponent<SceneTransitionManager>();
      Node* b = root.CreateChild("GoButton");
      b->Stretch();
      b->AddComponent<Image>()->raycastTarget = true;
      b->AddComponent<Button>()->onClick = [] { SceneTransitionManager::st->ChangeScene("B"); };
    });
    engine->RegisterScene("B", [this](Node& root) {
      ++loadsB;
      root.AddComponent<SceneTransitionManager>();
    });
  }
  int loadsA = 0, loadsB = 0;
};

TEST_F(SceneScreenTest, TwoQuickPressesOnASceneChangeLoadTheSceneOnce) {
  engine->LoadScene("A");
  Frame();
  Run(0.6);  // the reveal of A
  ASSERT_FALSE(SceneTransitionManager::st->running());
  const Vec2 middle = engine->canvasSize() / 2;
  TapAt(middle);
  TapAt(middle);
  EXPECT_EQ(loadsB, 0);
  Run(0.6);
  EXPECT_EQ(engine->activeScene(), "B");
  Run(1);
  EXPECT_EQ(loadsB, 1);
  EXPECT_EQ(loadsA, 1);
  EXPECT_EQ(SceneTransitionManager::loadedScene, "B");
}

TEST_F(SceneScreenTest, TheCutOffCoversThenUncovers) {
  engine->LoadScene("A");
  Frame();
  SceneTransitionManager* st = SceneTransitionManager::st;
  // The reveal: from covered to clear, then the overlay goes.
  EXPECT_TRUE(st->running());
  EXPECT_NEAR(st->sceneTransitMat->cutoff, 1.14f, 0.05f);
  Run(0.6);
  EXPECT_EQ(st->effect()->imageEffect, nullptr);
  st->ChangeScene("B");
  EXPECT_EQ(st->effect()->imageEffect, st->sceneTransitMat);
  EXPECT_NEAR(st->sceneTransitMat->cutoff, -0.86f, 1e-4);
  Run(0.25);
  EXPECT_GT(st->sceneTransitMat->cutoff, -0.2f);
  EXPECT_LT(st->sceneTransitMat->cutoff, 0.5f);
  // The pattern repeats 1.5 times per inch of the 540 x 960 screen at 160 dpi.
  EXPECT_NEAR(st->sceneTransitMat->textureScale.x, 1.5f * 540 / 160, 1e-4);
  EXPECT_NEAR(st->sceneTransitMat->textureScale.y, 1.5f * 960 / 160, 1e-4);
  // Nothing of a tile is covered at the start, all of every tile at the end.
  EXPECT_FLOAT_EQ(CutoffMaterial::Coverage(-0.86f, 0, 0, 5, 9), 0);
  EXPECT_FLOAT_EQ(CutoffMaterial::Coverage(1.14f, 4, 0, 5, 9), 1);
}

TEST_F(SceneScreenTest, ANotchOfSixtyPixelsTakesOneHundredTwentyCanvasUnitsAtTheTop) {
  engine->SetScreenSize(540, 960);  // the canvas is 1080 x 1920: twice the pixels
  engine->safeInsets = SafeInsets{120, 0, 0, 0};  // 60 px at the top, in canvas units
  engine->RegisterScene("Screen", [](Node& root) {
    auto* sm = root.AddComponent<ScreenManager>();
    Node* safe = root.CreateChild("Safe");
    sm->safeAreaRects.push_back(safe->ref());
  });
  engine->LoadScene("Screen");
  Frame();  // the scene comes up at the end of this frame
  Frame();  // and starts in this one
  EXPECT_FLOAT_EQ(ScreenManager::safeArea.top, 120);
  EXPECT_FLOAT_EQ(ScreenManager::safeArea.bottom, 0);
  EXPECT_FLOAT_EQ(ScreenManager::safeArea.left, 0);
  EXPECT_FLOAT_EQ(ScreenManager::canvasSize.y, 1920);
  Node* safe = engine->sceneRoot()->FindDeep("Safe");
  EXPECT_FLOAT_EQ(safe->size().y, 1800);
  EXPECT_FLOAT_EQ(safe->size().x, 1080);
  EXPECT_FLOAT_EQ(safe->anchoredPosition.y, 0);
  // A turned screen is read again on the next frame.
  engine->safeInsets = SafeInsets{0, 80, 0, 80};  // 40 px at either side
  engine->SetScreenSize(960, 540);
  Frame();
  EXPECT_FLOAT_EQ(ScreenManager::safeArea.left, 80);
  EXPECT_FLOAT_EQ(ScreenManager::safeArea.right, 80);
  EXPECT_FLOAT_EQ(safe->size().x, 1920 - 160);
}

TEST_F(SceneScreenTest, SevenChildrenOnACircleStand51DegreesApart) {
  Node root("Circle");
  for (int i = 0; i < 7; ++i) root.CreateChild("c");
  auto* circle = root.AddComponent<SetChildsToCircle>();
  circle->range = 100;
  circle->angOffset = 10;
  circle->UpdateChilds();
  for (int i = 0; i < 7; ++i) {
    const float a = (51.f * i + 10) * 3.14159265f / 180;
    EXPECT_NEAR(root.child(i)->anchoredPosition.x, 100 * std::sin(a), 1e-3) << i;
    EXPECT_NEAR(root.child(i)->anchoredPosition.y, 100 * std::cos(a), 1e-3) << i;
  }
}

}  // namespace
}  // namespace mw
