// What the engine hands a renderer: an unchanged frame is not drawn at all, and the part of
// the frame up to a cached layer comes from a kept image once it has held still.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace mw {
namespace {

// Remembers each call by name; keeps the images it is asked to keep.
class RecordingRenderer : public RenderBackend {
 public:
  std::vector<std::string> calls;
  std::vector<uint64_t> images;
  bool loseImages = false;  // a device that gives its textures up
  bool regions = false;     // keeps its pixels between frames, so a frame may repaint a part
  std::vector<Rect> rects;  // the last partial frame's rectangles
  void Begin(int, int, Color) override { calls.push_back("begin"); }
  void Quad(const QuadCmd& q) override { calls.push_back("quad " + std::to_string(static_cast<int>(q.rect.w))); }
  void Text(const TextCmd&) override { calls.push_back("text"); }
  void Mesh(const MeshCmd&) override { calls.push_back("mesh"); }
  void End() override { calls.push_back("end"); }
  bool layers = false;  // keeps images of subtrees
  bool KeepsLayers() const override { return layers; }
  void BeginLayer(uint64_t, int w, int h) override { calls.push_back("begin layer " + std::to_string(w) + "x" + std::to_string(h)); }
  void EndLayer() override { calls.push_back("end layer"); }
  void Layer(const LayerCmd& l) override {
    calls.push_back("layer");
    placed = l;
  }
  LayerCmd placed;
  bool BeginRegion(int, int, Color, const std::vector<Rect>& r) override {
    if (!regions) return false;
    calls.push_back("region");
    rects = r;
    return true;
  }
  bool SavePNG(const std::string&) override { return false; }
  bool ReuseImage(uint64_t id) override {
    for (uint64_t i : images)
      if (i == id && !loseImages) {
        calls.push_back("reuse");
        return true;
      }
    return false;
  }
  void KeepImage(uint64_t id) override {
    calls.push_back("keep");
    images.push_back(id);
  }
  void ForgetImage(uint64_t id) override { std::erase(images, id); }
  std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

class RenderSkipTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Get().Reset();
    engine.renderer = &renderer;
    engine.RegisterScene("S", [this](Node& root) {
      sky = root.CreateChild("Sky");
      sky->AddComponent<Image>(Color(0, 0, 1, 1))->node()->sizeDelta = {100, 100};
      layer = sky->AddComponent<CachedLayer>();
      Node* glow = sky->CreateChild("Glow");
      glow->sizeDelta = {40, 40};
      glow->AddComponent<Image>(Color(1, 1, 1, 0.1f));
      box = root.CreateChild("Box");
      box->sizeDelta = {10, 10};
      boxImage = box->AddComponent<Image>(Color(1, 0, 0, 1));
    });
    engine.LoadScene("S");
    engine.Frame(1.0 / 60);
  }
  // One frame of logic and drawing; the renderer's calls of that frame.
  std::vector<std::string> Draw() {
    engine.Frame(1.0 / 60);
    engine.Render();
    return renderer.Take();
  }
  RecordingRenderer renderer;
  Engine engine;
  Node* sky = nullptr;
  Node* box = nullptr;
  Image* boxImage = nullptr;
  CachedLayer* layer = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(RenderSkipTest, AFrameLikeTheLastDrawnIsNotDrawn) {
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "quad 10", "end"}));
  EXPECT_TRUE(engine.lastFrameDrawn());
  // Nothing moved: no drawing and no present. The layer held still for one frame, so the
  // next drawn frame keeps it.
  EXPECT_EQ(Draw(), Calls{});
  EXPECT_FALSE(engine.lastFrameDrawn());
  boxImage->color = Color(0, 1, 0, 1);
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "keep", "quad 10", "end"}));
  box->anchoredPosition = {5, 0};
  EXPECT_EQ(Draw(), (Calls{"begin", "reuse", "quad 10", "end"}));
  EXPECT_EQ(engine.renderStats().skipped, 1u);
}

TEST_F(RenderSkipTest, InvalidateDrawsAnUnchangedFrame) {
  Draw();
  engine.Invalidate();
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "keep", "quad 10", "end"}));
  engine.Invalidate();
  EXPECT_EQ(Draw(), (Calls{"begin", "reuse", "quad 10", "end"}));
}

TEST_F(RenderSkipTest, AChangeInsideTheLayerDrawsItAgainAndKeepsItOnceStill) {
  Draw();
  engine.Invalidate();
  Draw();  // kept
  sky->child(0)->anchoredPosition = {1, 1};  // the glow moves
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "quad 10", "end"}));
  engine.Invalidate();
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "keep", "quad 10", "end"}));
  engine.Invalidate();
  EXPECT_EQ(Draw(), (Calls{"begin", "reuse", "quad 10", "end"}));
}

TEST_F(RenderSkipTest, ALostImageIsDrawnAndKeptAgain) {
  Draw();
  engine.Invalidate();
  Draw();
  renderer.loseImages = true;
  engine.Invalidate();
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "keep", "quad 10", "end"}));
}

TEST_F(RenderSkipTest, AHiddenLayerKeepsNothing) {
  sky->SetActive(false);
  Draw();
  engine.Invalidate();
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 10", "end"}));
}

// A renderer that keeps its pixels repaints only where the frame changed: where a moved box
// was and where it is now, over the kept layer; a change over most of the screen, or a
// renderer that cannot, gets the whole frame.
TEST_F(RenderSkipTest, OnlyWhereTheFrameChangedIsRepaintedWhenTheRendererKeepsItsPixels) {
  renderer.regions = true;
  Draw();
  engine.Invalidate();
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "keep", "quad 10", "end"})) << "a kept layer is made whole";
  const Rect was = engine.CanvasRect(box);
  box->anchoredPosition = {20, 0};
  EXPECT_EQ(Draw(), (Calls{"region", "reuse", "quad 10", "end"}));
  ASSERT_EQ(renderer.rects.size(), 1u);
  const Rect is = engine.CanvasRect(box), r = renderer.rects[0];
  // Canvas units are two pixels each here, and canvas y runs up while pixels run down.
  for (const Rect& b : {was, is}) {
    EXPECT_LE(r.x, b.x / 2);
    EXPECT_GE(r.xMax(), b.xMax() / 2);
    EXPECT_LE(r.y, 960 - b.yMax() / 2);
    EXPECT_GE(r.yMax(), 960 - b.y / 2);
  }
  EXPECT_LE(r.w * r.h, 4 * (is.xMax() - was.x) / 2 * is.h / 2) << "about the two boxes, not the screen";
  EXPECT_EQ(engine.renderStats().regions, 1u);

  boxImage->color = Color(1, 0, 0, 0.5f);  // hides nothing under it
  box->sizeDelta = {1000, 1800};
  EXPECT_EQ(Draw(), (Calls{"begin", "reuse", "quad 1000", "end"}));
  box->sizeDelta = {10, 10};
  Draw();
  renderer.regions = false;
  box->anchoredPosition = {0, 0};
  EXPECT_EQ(Draw(), (Calls{"begin", "reuse", "quad 10", "end"}));
}

// A turning subtree is drawn upright into its image once and then only placed, turned, until
// something inside it changes; a backend without such images gets the subtree as ever.
TEST_F(RenderSkipTest, ATurnLayerIsDrawnOnceAndThenPlacedTurned) {
  renderer.layers = true;
  box->AddComponent<TurnLayer>();
  Node* inner = box->CreateChild("Inner");
  inner->sizeDelta = {4, 4};
  Image* innerImage = inner->AddComponent<Image>(Color(1, 1, 1, 1));
  EXPECT_EQ(Draw(), (Calls{"begin layer 10x10", "quad 10", "quad 4", "end layer", "begin", "quad 100", "quad 40", "layer", "end"}));
  box->rotation = 30;
  EXPECT_EQ(Draw(), (Calls{"begin", "quad 100", "quad 40", "keep", "layer", "end"}));
  // The image's centre lands on the box's centre, in pixels (y down).
  const Rect r = engine.CanvasRect(box);
  const Vec2 centre = renderer.placed.toPixels.Apply({renderer.placed.width / 2.f, renderer.placed.height / 2.f});
  EXPECT_NEAR(centre.x, r.center().x / 2, 0.6f);
  EXPECT_NEAR(centre.y, 960 - r.center().y / 2, 0.6f);
  innerImage->color = Color(0, 0, 0, 1);
  EXPECT_EQ(Draw(), (Calls{"begin layer 10x10", "quad 10", "quad 4", "end layer", "begin", "reuse", "layer", "end"}));
  renderer.layers = false;
  box->rotation = 0;
  EXPECT_EQ(Draw(), (Calls{"begin", "reuse", "quad 10", "quad 4", "end"}));
}

TEST(CoveringLayer, WhatLiesUnderAFullScreenPanelIsLeftOutUnlessItShowsAtTheEdges) {
  Clock::Get().Reset();
  RecordingRenderer renderer;
  Engine engine;
  engine.renderer = &renderer;
  Node* panel = nullptr;
  engine.RegisterScene("S", [&](Node& root) {
    Node* below = root.CreateChild("Below");
    below->sizeDelta = {30, 30};
    below->anchorMin = below->anchorMax = below->pivot = {0, 0};  // in a corner
    below->AddComponent<Image>(Color(1, 0, 0, 1));
    panel = root.CreateChild("Panel");
    panel->Stretch();
    panel->AddComponent<CachedLayer>()->coversScreen = true;
    panel->AddComponent<Image>(Color(0, 0, 1, 1));
  });
  engine.LoadScene("S");
  engine.Frame(1.0 / 60);
  engine.Frame(1.0 / 60);
  engine.Render();
  EXPECT_EQ(renderer.Take(), (Calls{"begin", "quad 1080", "end"}));
  panel->scale = 0.92f;  // opening: the menu still shows around it
  engine.Frame(1.0 / 60);
  engine.Render();
  EXPECT_EQ(renderer.Take(), (Calls{"begin", "quad 30", "quad 1080", "end"}));
}

TEST(AmbientClock, RestsWhileNobodyTouchesAndGoesOnFromWhereItStood) {
  Clock& c = Clock::Get();
  c.Reset();
  for (int i = 0; i < 60 * 20; ++i) c.Advance(1.0 / 60);
  EXPECT_NEAR(c.ambientTime(), Clock::kAmbientRest, 0.02);
  EXPECT_EQ(c.ambientDeltaTime(), 0.f);
  EXPECT_NEAR(c.time(), 20, 1e-6);
  c.NoteInput();
  c.Advance(0.5);
  EXPECT_NEAR(c.ambientTime(), Clock::kAmbientRest + 0.5, 0.02);
  EXPECT_FLOAT_EQ(c.ambientDeltaTime(), 0.5f);
  c.Reset();
}

// Counts its calls; hides or frees what the test says when it updates.
class Counter : public Component {
 public:
  int updates = 0, lateUpdates = 0, starts = 0;
  Node* hideOnUpdate = nullptr;
  void Start() override { ++starts; }
  void Update() override {
    ++updates;
    if (hideOnUpdate) hideOnUpdate->SetActive(false);
  }
  void LateUpdate() override { ++lateUpdates; }
};

TEST(EngineSweep, ComponentsHiddenOrAddedBetweenFramesAreFollowed) {
  Clock::Get().Reset();
  Engine engine;
  Counter* a = nullptr;
  Counter* b = nullptr;
  Node* bNode = nullptr;
  engine.RegisterScene("S", [&](Node& root) {
    a = root.CreateChild("A")->AddComponent<Counter>();
    bNode = root.CreateChild("B");
    b = bNode->AddComponent<Counter>();
  });
  engine.LoadScene("S");
  engine.Frame(1.0 / 60);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(a->updates, 1);
  EXPECT_EQ(b->updates, 1);
  // Hidden in the middle of a frame: b misses that frame's update and every later one.
  a->hideOnUpdate = bNode;
  engine.Frame(1.0 / 60);
  EXPECT_EQ(b->updates, 1);
  EXPECT_EQ(b->lateUpdates, 1);
  a->hideOnUpdate = nullptr;
  engine.Frame(1.0 / 60);
  EXPECT_EQ(b->updates, 1);
  bNode->SetActive(true);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(b->updates, 2);
  // A component added to a live node starts and updates from the next frame.
  Counter* c = bNode->AddComponent<Counter>();
  engine.Frame(1.0 / 60);
  EXPECT_EQ(c->starts, 1);
  EXPECT_EQ(c->updates, 1);
  // A disabled component is skipped without any change of activity.
  c->SetEnabled(false);
  engine.Frame(1.0 / 60);
  EXPECT_EQ(c->updates, 1);
  EXPECT_EQ(a->updates, 6);
}

TEST(EngineSweep, AComponentDestroyedAtTheFrameEndIsNotCalledAgain) {
  Clock::Get().Reset();
  Engine engine;
  Counter* doomed = nullptr;
  Counter* other = nullptr;
  engine.RegisterScene("S", [&](Node& root) {
    Node* n = root.CreateChild("N");
    doomed = n->AddComponent<Counter>();
    other = n->AddComponent<Counter>();
  });
  engine.LoadScene("S");
  engine.Frame(1.0 / 60);
  engine.Frame(1.0 / 60);
  engine.Destroy(doomed);
  engine.Frame(1.0 / 60);  // freed at this frame's end
  engine.Frame(1.0 / 60);  // must not touch it (the sanitizer run would catch a use after free)
  EXPECT_EQ(other->updates, 3);
}

}  // namespace
}  // namespace mw
