// The full-screen pass: drawn over the finished scene while a material is set, nothing
// without one, and gone with its component.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace mw {
namespace {

// Writes down what was drawn, in order: "quad" for the scene, "pass WxH" for a pass.
struct Recorder : RenderBackend {
  std::vector<std::string> calls;
  void Begin(int, int, Color) override { calls.clear(); }
  void Quad(const QuadCmd& q) override { calls.push_back(q.color == Color(1, 0, 0, 0.5f) ? "pass" : "quad"); }
  void Text(const TextCmd&) override {}
  void Mesh(const MeshCmd&) override {}
  void End() override {}
  bool SavePNG(const std::string&) override { return false; }
};

struct RedWash : ImageEffectMaterial {
  int width = 0, height = 0;
  void Render(RenderBackend& backend, int w, int h) override {
    width = w;
    height = h;
    QuadCmd q;
    q.rect = {0, 0, static_cast<float>(w), static_cast<float>(h)};
    q.color = Color(1, 0, 0, 0.5f);  // a wash: what is under it still shows
    backend.Quad(q);
  }
};

class ImageEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.renderer = &recorder;
    engine.SetScreenSize(540, 960);
    Node* box = engine.sceneRoot()->CreateChild("Box");
    box->SetSize({100, 100});
    box->AddComponent<Image>(Color(0, 0, 1, 1));
    // The pass's node comes first in the tree, yet it draws after everything.
    fxNode = engine.sceneRoot()->CreateChild("Effect");
    fxNode->SetAsFirstSibling();
    fx = fxNode->AddComponent<ImageEffect>();
    engine.Frame(1.0 / 60);
  }
  std::vector<std::string> Draw() {
    engine.Render();
    return recorder.calls;
  }
  Recorder recorder;
  Engine engine;
  Node* fxNode = nullptr;
  ImageEffect* fx = nullptr;
};

TEST_F(ImageEffectTest, NoMaterialDrawsNothingMore) { EXPECT_EQ(Draw(), (std::vector<std::string>{"quad"})); }

TEST_F(ImageEffectTest, AMaterialIsAppliedOverTheWholeFinishedFrame) {
  auto wash = std::make_shared<RedWash>();
  fx->imageEffect = wash;
  EXPECT_EQ(Draw(), (std::vector<std::string>{"quad", "pass"}));
  EXPECT_EQ(wash->width, 540);
  EXPECT_EQ(wash->height, 960);
}

TEST_F(ImageEffectTest, AHiddenOrDestroyedPassStops) {
  fx->imageEffect = std::make_shared<RedWash>();
  fxNode->SetActive(false);
  EXPECT_EQ(Draw(), (std::vector<std::string>{"quad"}));
  fxNode->SetActive(true);
  EXPECT_EQ(Draw(), (std::vector<std::string>{"quad", "pass"}));
  fxNode->DestroyImmediate();
  EXPECT_EQ(Draw(), (std::vector<std::string>{"quad"}));
}

}  // namespace
}  // namespace mw
