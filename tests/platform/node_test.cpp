/*
 * Drives real engines without a renderer to pin down the order of component callbacks, when
 * requested changes take effect, and how rectangles, taps and cameras map onto the canvas.
 * LoadScene, Destroy and QueueInput only ask for something; the tests that use them step Frame
 * before looking at the outcome. SetActive and the rectangle reads are checked at once, with no
 * frame between. Each test makes its own Engine, and the callback log lives outside it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {
namespace {

// The log is borrowed and each callback writes through it, so it must outlive the component.
// Locals are destroyed in reverse order, which is why the tests declare the vector before the
// Engine.
struct Recorder : Component {
  std::vector<std::string>* log;
  std::string tag;
  Recorder(std::vector<std::string>* l, std::string t) : log(l), tag(std::move(t)) {}
  void Awake() override { log->push_back(tag + ":Awake"); }
  void OnEnable() override { log->push_back(tag + ":OnEnable"); }
  void Start() override { log->push_back(tag + ":Start"); }
  void Update() override { log->push_back(tag + ":Update"); }
  void OnDisable() override { log->push_back(tag + ":OnDisable"); }
  void OnDestroy() override { log->push_back(tag + ":OnDestroy"); }
};

TEST(Engine, SceneBuildsOfflineThenGoesLiveInOrder) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still reports
  Engine engine;
  engine.RegisterScene("A", [&](Node& root) {
    Node* n = root.CreateChild("n");
    n->AddComponent<Recorder>(&log, "n");
    log.push_back("built");
  });
  engine.LoadScene("A");
  engine.Frame(1.0 / 60);  // the change happens at the end of this frame
  engine.Frame(1.0 / 60);
  // "built" comes first because nodes get no callbacks while the scene function is still running.
  // Two frames give a single Update, since the scene only goes live at the end of the first.
  std::vector<std::string> want = {"built", "n:Awake", "n:OnEnable", "n:Start", "n:Update"};
  EXPECT_EQ(log, want);
  EXPECT_EQ(engine.activeScene(), "A");
}

TEST(Engine, DestroyIsDeferredAndWeakRefNotices) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still reports
  Engine engine;
  Node* n = engine.sceneRoot()->CreateChild("victim");
  n->AddComponent<Recorder>(&log, "v");
  // The reference is how to ask whether the node still exists; the raw pointer n dangles once the
  // frame below has ended.
  NodeRef ref = n->ref();
  engine.Destroy(n);
  EXPECT_TRUE(ref);  // still there until the frame ends
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(ref);
  EXPECT_EQ(log.back(), "v:OnDestroy");
  EXPECT_EQ(engine.sceneRoot()->childCount(), 0u);
}

TEST(Engine, DeactivatingParentDisablesChildren) {
  std::vector<std::string> log;  // outlives the engine, whose teardown still reports
  Engine engine;
  Node* p = engine.sceneRoot()->CreateChild("p");
  Node* c = p->CreateChild("c");
  c->AddComponent<Recorder>(&log, "c");
  // Drops whatever the component logged on being added, so that only the two toggles are compared.
  // No frame runs here: the callbacks come within SetActive itself, and coming back on does not
  // repeat Awake.
  log.clear();
  p->SetActive(false);
  p->SetActive(true);
  std::vector<std::string> want = {"c:OnDisable", "c:OnEnable"};
  EXPECT_EQ(log, want);
}

TEST(Engine, PersistentNodesSurviveSceneChange) {
  Engine engine;
  engine.RegisterScene("A", [](Node& root) { root.CreateChild("keep"); });
  engine.RegisterScene("B", [](Node&) {});
  engine.LoadScene("A");
  engine.Frame(0.016);
  // The scene is built during the frame, so the node can only be looked up after it.
  Node* keep = engine.sceneRoot()->Find("keep");
  ASSERT_NE(keep, nullptr);
  engine.DontDestroyOnLoad(keep);
  engine.LoadScene("B");
  engine.Frame(0.016);
  // The same pointer as before shows that the node was moved, not made anew; scene B creates
  // nothing, so its root must not know the name.
  EXPECT_EQ(engine.persistentRoot()->Find("keep"), keep);
  EXPECT_EQ(engine.sceneRoot()->Find("keep"), nullptr);
}

TEST(Engine, RectAnchorsAndPivot) {
  Engine engine;
  engine.SetScreenSize(540, 960);  // canvas 1080 x 1920
  Node* panel = engine.sceneRoot()->CreateChild("panel");
  // A margin of 40 on each side: the panel spans 40 to 1040 across and 40 to 1880 up. The corner's
  // anchor and pivot are both the top right, so it shares the panel's top right point and covers
  // 940 to 1040 by 1830 to 1880.
  panel->Stretch(40);
  Node* corner = panel->CreateChild("corner");
  corner->SetAnchors({1, 1}, {1, 1});
  corner->pivot = {1, 1};
  corner->sizeDelta = {100, 50};
  Rect r = corner->WorldRect();
  EXPECT_FLOAT_EQ(r.xMax(), 1040);
  EXPECT_FLOAT_EQ(r.yMax(), 1880);
  EXPECT_FLOAT_EQ(r.w, 100);
  EXPECT_FLOAT_EQ(r.h, 50);
}

TEST(Engine, LandscapeKeepsTheScale) {
  Engine engine;
  engine.SetScreenSize(540, 960);
  float portrait = engine.canvasScale();
  engine.SetScreenSize(960, 540);
  EXPECT_FLOAT_EQ(engine.canvasScale(), portrait);
  // Two canvas units for each screen pixel either way round: 540 pixels give 1080 and 960 give
  // 1920. Fitting the width to 1080 again would have changed the scale.
  EXPECT_FLOAT_EQ(engine.canvasSize().x, 1920);
}

TEST(Engine, TapClicksTopmostButtonAndDragDoesNot) {
  Engine engine;
  int below = 0, above = 0;
  auto make = [&](const char* name, int* counter) {
    Node* n = engine.sceneRoot()->CreateChild(name);
    n->anchoredPosition = {0, 0};
    n->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    n->sizeDelta = {200, 200};
    // The pointer is captured by value because it is a parameter of make and gone by the time of
    // the click; the int it points at lives in the test.
    n->AddComponent<Button>()->onClick = [counter] { ++*counter; };
  };
  // Both buttons cover the same square, and the later sibling lies on top.
  make("below", &below);
  make("above", &above);
  Vec2 centre = engine.canvasSize() / 2;
  auto ev = [](InputEvent::Type t, Vec2 p) {
    InputEvent e{t};
    e.position = p;
    return e;
  };
  engine.QueueInput(ev(InputEvent::PointerDown, centre));
  engine.QueueInput(ev(InputEvent::PointerUp, centre));
  engine.Frame(0.016);
  EXPECT_EQ(above, 1);
  EXPECT_EQ(below, 0);
  // Releasing outside the button cancels the tap.
  engine.QueueInput(ev(InputEvent::PointerDown, centre));
  // The button reaches 100 from its centre, so 500 to the side is well outside it.
  engine.QueueInput(ev(InputEvent::PointerUp, centre + Vec2{500, 0}));
  engine.Frame(0.016);
  EXPECT_EQ(above, 1);
}

TEST(Engine, CanvasGroupBlocksInteraction) {
  Engine engine;
  int clicks = 0;
  Node* n = engine.sceneRoot()->CreateChild("b");
  n->sizeDelta = {200, 200};
  n->AddComponent<Button>()->onClick = [&] { ++clicks; };
  auto* group = n->AddComponent<CanvasGroup>();
  // The Button itself stays enabled; the group on its node is what stops the tap.
  group->interactable = false;
  Vec2 c = engine.canvasSize() / 2;
  InputEvent d{InputEvent::PointerDown}, u{InputEvent::PointerUp};
  d.position = u.position = c;
  engine.QueueInput(d);
  engine.QueueInput(u);
  engine.Frame(0.016);
  EXPECT_EQ(clicks, 0);
}

TEST(Engine, CameraMapsBoardToCanvas) {
  Engine engine;
  engine.SetScreenSize(540, 960);
  Node* camNode = engine.sceneRoot()->CreateChild("cam");
  auto* cam = camNode->AddComponent<Camera>();
  // The size is half the visible height: 960 shows 1920 board units on a canvas 1920 units high.
  // The camera's position falls on the canvas centre, so the word at board 100, 0 lands on 540,
  // 960.
  cam->orthographicSize = 960;  // one board unit per canvas unit
  cam->position = {100, 0};
  Node* world = engine.sceneRoot()->CreateChild("world");
  // With no size, the root's children are anchored at one and the same point whatever their own
  // anchors are.
  world->anchorMin = world->anchorMax = world->pivot = {0, 0};
  world->sizeDelta = {0, 0};  // board units start at the world root's origin
  world->AddComponent<WorldSpace>()->camera = cam;
  Node* word = world->CreateChild("word");
  word->anchoredPosition = {100, 0};
  Rect r = engine.CanvasRect(word);
  EXPECT_NEAR(r.center().x, 540, 1e-3);
  EXPECT_NEAR(r.center().y, 960, 1e-3);
  // The point is in canvas units: 540, 960 is the centre of the 1080 x 1920 canvas.
  EXPECT_NEAR(cam->ScreenToWorldPoint({540, 960}).x, 100, 1e-3);
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// A service that moves itself to the persistent root while its scene wakes up.
struct SelfPersisting : Component {
  void Awake() override { Engine::Get()->DontDestroyOnLoad(node()); }
};
struct Woken : Component {
  bool* flag;
  explicit Woken(bool* f) : flag(f) {}
  void OnEnable() override { *flag = true; }
};

// The service leaves the scene root while the root's children are being woken. A walk by index
// over the live list would then skip "next", which slides into the place just visited.
TEST(Engine, SiblingStillWakesWhenAServiceMovesItselfAway) {
  Engine engine;
  bool woke = false;
  engine.RegisterScene("S", [&](Node& root) {
    root.CreateChild("service")->AddComponent<SelfPersisting>();
    root.CreateChild("next")->AddComponent<Woken>(&woke);
  });
  engine.LoadScene("S");
  engine.Frame(0.016);
  EXPECT_TRUE(woke);
  EXPECT_NE(engine.persistentRoot()->Find("service"), nullptr);
}

}  // namespace
}  // namespace mw
