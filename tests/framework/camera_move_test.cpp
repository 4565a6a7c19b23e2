/*
 * Drives the camera through a real engine: tests queue pointer and wheel events, step frames of
 * fixed length, then read the target position, the size and the locks. Queued input takes effect
 * only when a frame runs, so the order of sends and frames is part of each case. Size, bounds and
 * locks are static and outlive a single camera, which is why the fixture sets them again before
 * each test. The plain bounds type, on which the playing area rests, is checked first without an
 * engine.
 */
#include "framework/camera_move.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <memory>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {
namespace {

TEST(Bounds2DTest, EdgesSquareGrowthAndText) {
  const Bounds2D b(0, 10, 0, 4);  // left, right, bottom, top
  EXPECT_EQ(b.left, 0);
  EXPECT_EQ(b.right, 10);
  EXPECT_EQ(b.bottom, 0);
  EXPECT_EQ(b.top, 4);
  // The square takes the shorter side and keeps the centre: a 10 by 4 area has its centre at x 5,
  // so the square runs from 3 to 7. The next line does the same for a tall area.
  EXPECT_EQ(b.MinSquare(), Bounds2D(3, 7, 0, 4));
  EXPECT_EQ(Bounds2D(0, 2, -5, 5).MinSquare(), Bounds2D(0, 2, -1, 1));
  EXPECT_EQ(b.MinSquare().ToString(), "[ T: 4 R: 7 B: 0 L: 3 ]");

  // Starts as an empty area that any point replaces, so the first point sets all four edges and
  // gives a box of zero size.
  Bounds2D grown = Bounds2D::min;
  EXPECT_FALSE(grown.HasWidth());
  grown.EditBoundsToSurroundPosition({2, -1});
  EXPECT_EQ(grown, Bounds2D(2, 2, -1, -1));
  // Edges move only outwards: left goes from 2 to -3 and top from -1 to 4, while right and bottom
  // stay.
  grown.EditBoundsToSurroundPosition({-3, 4});
  EXPECT_EQ(grown, Bounds2D(-3, 2, -1, 4));
  EXPECT_EQ(Bounds2D::max.left, -FLT_MAX);
  EXPECT_EQ(Bounds2D::max.top, FLT_MAX);
}

class CameraMoveTest : public ::testing::Test {
 protected:
  // 64 frames make one second, and 1/64 is exact in binary, so adding up frames brings no rounding
  // error.
  static constexpr double kDt = 1.0 / 64;

  void SetUp() override {
    Log::SetMuted(true);
    Clock::Get().Reset();
    // These are static and would otherwise carry over from the test before.
    CameraMove::orthSize = 500;
    CameraMove::movLock = CameraMove::btnLock = false;
    engine = std::make_unique<Engine>();
    engine->SetScreenSize(1080, 1920);  // one canvas unit per pixel
    Node* camNode = engine->sceneRoot()->CreateChild("Camera");
    camera = camNode->AddComponent<Camera>();
    cm = camNode->AddComponent<CameraMove>();
    cm->SetCameraSize(500);
    CameraMove::SetCameraBounds(Bounds2D(-2000, 2000, -2000, 2000));
    // The largest allowed size depends on the playing area, so the size is set again once the area
    // is known. Tests that change the bounds follow the same order.
    cm->SetCameraSize(500);
    // A blocking panel across the bottom of the screen.
    panel = engine->sceneRoot()->CreateChild("Panel");
    // Anchored to both bottom corners with its pivot at the bottom, the panel covers the full
    // width from y 0 to 300. Touches at y 100 hit it; those at 900 or 1000 miss it.
    panel->SetAnchors({0, 0}, {1, 0});
    panel->pivot = {0.5f, 0};
    panel->sizeDelta = {0, 300};
    panel->AddComponent<Image>(Color(1, 1, 1, 1))->raycastTarget = true;
    cm->blockingUI.push_back(panel->ref());
    cm->selection = &selection;
    // The last pointer position decides the lock; start with it over the open board.
    cm->pointerPos = {540, 1000};
    Frame();
  }
  void TearDown() override {
    // The camera holds a pointer to selection, which is declared after the engine and so would be
    // destroyed before it. Resetting here ends the camera while selection is still alive.
    engine.reset();
    Log::SetMuted(false);
  }

  void Frame() { engine->Frame(kDt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Only queues the event; nothing sees it until the next Frame. Tests with two fingers must pass
  // different ids.
  void Send(InputEvent::Type type, Vec2 p, int id = 0) {
    InputEvent e(type, p);
    e.pointerId = id;
    engine->QueueInput(e);
  }
  // A one-finger drag in steps, one frame each; the finger stays down.
  void Drag(Vec2 from, Vec2 step, int steps) {
    // The press gets a frame of its own. Each move is measured from the starting point, so the
    // finger ends at from + step * steps, which is where Release should be called.
    Send(InputEvent::PointerDown, from);
    Frame();
    for (int i = 1; i <= steps; ++i) {
      Send(InputEvent::PointerMove, from + step * static_cast<float>(i));
      Frame();
    }
  }
  void Release(Vec2 at) {
    Send(InputEvent::PointerUp, at);
    Frame();
  }
  Vec2 Pos() const { return cm->camTargetPos; }

  // Owns the node tree. The raw pointers below lead into it and are valid only until it is reset.
  std::unique_ptr<Engine> engine;
  Camera* camera = nullptr;
  CameraMove* cm = nullptr;
  Node* panel = nullptr;
  // Counts what the camera tells the board's selection.
  struct CountingSelection : BoardSelection {
    void UnselectActiveWord(bool force) override {
      ++unselects;
      lastForce = force;
    }
    int unselects = 0;
    // Starts as true so that a check for false passes only after a real call with false.
    bool lastForce = true;
  } selection;
};

struct SizeCase {
  int w, h;
  Bounds2D bounds;
  float requested;
  float want;
};
// GoogleTest finds this overload by its name and argument type and uses it to describe the case in
// its output.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << c.w << "x" << c.h << " screen, area x " << c.bounds.left << " to " << c.bounds.right << ", y "
      << c.bounds.bottom << " to " << c.bounds.top << ", asked " << c.requested;
}

class CameraSizeTest : public CameraMoveTest, public ::testing::WithParamInterface<SizeCase> {};

// Screen shape and playing area both feed the limits, so they are set before the size is asked
// for.
TEST_P(CameraSizeTest, IsClampedBetweenMinimumAndPlayingArea) {
  const SizeCase& c = GetParam();
  engine->SetScreenSize(c.w, c.h);
  CameraMove::SetCameraBounds(c.bounds);
  cm->SetCameraSize(c.requested);
  EXPECT_NEAR(CameraMove::orthSize, c.want, 1e-3);
  EXPECT_NEAR(camera->orthographicSize, c.want, 1e-3);
  const Vec2 canvas = engine->canvasSize();
  // The width follows the canvas shape: at size 420 on 1080x1920 it is 0.5625 * 420 = 236.25.
  EXPECT_NEAR(cm->size.x, canvas.x / canvas.y * c.want, 1e-2);
  EXPECT_EQ(cm->margins.top, cm->size.y);
  EXPECT_EQ(cm->margins.left, cm->size.x);
}

// The upper limit is 700 or the height of the playing area if that is larger: -1500 to 1500 gives
// 3000. The lower limit is 250 in portrait and 250 * 1080 / 1920 = 140.625 in landscape, where the
// upper limit stays at 700.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraSizeTest,
    ::testing::Values(SizeCase{1080, 1920, Bounds2D(-100, 100, -100, 100), 100, 250},
                      SizeCase{1080, 1920, Bounds2D(-100, 100, -100, 100), 5000, 700},
                      SizeCase{1080, 1920, Bounds2D(-100, 100, -100, 100), 420, 420},
                      // A playing area taller than 700 allows zooming out to its height.
                      SizeCase{1080, 1920, Bounds2D(-2000, 2000, -1500, 1500), 5000, 3000},
                      // Landscape: the smallest size shrinks by height / width.
                      SizeCase{1920, 1080, Bounds2D(-100, 100, -100, 100), 100, 140.625f},
                      SizeCase{1920, 1080, Bounds2D(-100, 100, -100, 100), 900, 700}));

TEST_F(CameraMoveTest, DragPansAgainstTheFingerAndLocksButtonsOnce) {
  const Vec2 start = Pos();
  Drag({540, 1000}, {40, 0}, 6);
  EXPECT_LT(Pos().x, start.x - 20);
  EXPECT_NEAR(Pos().y, start.y, 1e-3);
  EXPECT_TRUE(CameraMove::btnLock);
  EXPECT_EQ(selection.unselects, 1);
  EXPECT_FALSE(selection.lastForce);
  // Never faster than maxSpeed per frame.
  const Vec2 before = Pos();
  // The finger jumps 600 pixels within one frame, to x 1380, to make the speed limit take effect.
  Send(InputEvent::PointerMove, {540 + 40 * 6 + 600, 1000});
  Frame();
  EXPECT_LE(Vec2::Distance(before, Pos()), cm->maxSpeed + 1e-3);
  Release({1380, 1000});
  Frame();
  EXPECT_FALSE(CameraMove::btnLock);
  EXPECT_EQ(selection.unselects, 1);
}

TEST_F(CameraMoveTest, DragStartingOnABlockingPanelMovesNothing) {
  const Vec2 start = Pos();
  Drag({540, 100}, {40, 0}, 8);
  EXPECT_EQ(Pos(), start);
  EXPECT_FALSE(CameraMove::btnLock);
  // The movement lock is what holds the view still. The button lock stays off because no pan ever
  // began.
  EXPECT_TRUE(CameraMove::movLock);
  Release({860, 100});
  EXPECT_EQ(Pos(), start);
  EXPECT_EQ(selection.unselects, 0);
}

TEST_F(CameraMoveTest, FlickGlidesOnAndSlowsDown) {
  Drag({540, 1000}, {-30, 0}, 5);
  Release({390, 1000});
  const Vec2 a = Pos();
  Frame();
  const Vec2 b = Pos();
  Frames(10);
  const Vec2 c = Pos();
  Frame();
  const Vec2 d = Pos();
  EXPECT_GT(b.x, a.x);  // still moving after the finger left
  EXPECT_GT(d.x, c.x);
  EXPECT_LT(d.x - c.x, b.x - a.x);  // slower by the friction
  // Friction is the share of speed lost per second. The second step measured comes 11 frames after
  // the first, so the ratio is (1 - friction) to the power of 11/64.
  EXPECT_NEAR((d.x - c.x) / (b.x - a.x), std::pow(1 - cm->slidingFriction, 11 * kDt), 0.02);
}

TEST_F(CameraMoveTest, ElasticEdgePullsTheViewBackIntoThePlayingArea) {
  CameraMove::SetCameraBounds(Bounds2D(-100, 100, -100, 100));
  cm->SetCameraSize(500);
  CameraMove::SetCameraPos({300, 0});
  Frame();
  const float first = Pos().x;
  EXPECT_LT(first, 300);
  // The overshoot shrinks about six times its size per second.
  EXPECT_NEAR(300 - first, 200 * 6 * kDt, 0.5);
  Frames(128);
  EXPECT_NEAR(Pos().x, 100, 0.5);
  // The pull weakens with the overshoot, so the view nears the edge without crossing it.
  EXPECT_GE(Pos().x, 100);
}

TEST_F(CameraMoveTest, FlickIntoTheEdgeStopsSlidingThere) {
  // The area is narrow only sideways, so only the right edge can stop the glide.
  CameraMove::SetCameraBounds(Bounds2D(-100, 100, -2000, 2000));
  cm->SetCameraSize(500);
  CameraMove::SetCameraPos({60, 0});
  Frame();
  Drag({540, 1000}, {-60, 0}, 4);
  Release({300, 1000});
  Frames(3);
  EXPECT_EQ(cm->slideSpeed.x, 0);  // sideways sliding ends in the elastic zone
  Frames(192);
  EXPECT_NEAR(Pos().x, 100, 1);
}

TEST_F(CameraMoveTest, WidenedBoundsStopThePullAtTheNewEdge) {
  CameraMove::SetCameraBounds(Bounds2D(-100, 100, -100, 100));
  cm->SetCameraSize(500);
  CameraMove::SetCameraPos({300, 0});
  // No frame has run since the view was placed, so it is still at exactly 300 when the right edge
  // moves out to 400. Being inside again, it must stay put.
  CameraMove::SetPointToCameraBounds({400, 0});
  EXPECT_EQ(cm->bounds.right, 400);
  Frames(64);
  EXPECT_NEAR(Pos().x, 300, 1e-3);
}

TEST_F(CameraMoveTest, InstantSpectatePlacesAtOnceAndHoldsTheLockOneMoreStep) {
  CameraMove::SpectateTarget({250, -120}, true);
  EXPECT_EQ(Pos(), Vec2(250, -120));
  EXPECT_EQ(camera->position, Vec2(250, -120));
  EXPECT_TRUE(CameraMove::movLock);
  // The position is already final, yet the animation still runs and keeps the lock until later
  // frames end it.
  EXPECT_TRUE(CameraMove::specAnim.IsRunning());
  Frames(3);
  EXPECT_FALSE(CameraMove::movLock);
  EXPECT_FALSE(CameraMove::specAnim.IsRunning());
}

TEST_F(CameraMoveTest, SpectateMovesOverAThirdOfASecond) {
  const Vec2 start = Pos();
  CameraMove::SpectateTarget({300, 0}, false);
  Frames(10);  // about 0.16 s
  EXPECT_GT(Pos().x, start.x + 10);
  EXPECT_LT(Pos().x, 290);
  // 24 frames in all are 0.375 seconds, just past the end of the move.
  Frames(14);
  EXPECT_NEAR(Pos().x, 300, 1e-3);
  // A new move stops the running one.
  CameraMove::SpectateTarget({0, 0}, false);
  CameraMove::SpectateTarget({-300, 0}, true);
  // If the replaced move were still running, it would draw the view back towards 0 during these
  // frames.
  Frames(20);
  EXPECT_NEAR(Pos().x, -300, 1e-3);
}

TEST_F(CameraMoveTest, WheelZooms) {
  InputEvent e(InputEvent::Wheel, {540, 1000});
  e.wheel = {0, 2};
  engine->QueueInput(e);
  Frame();
  // Each wheel unit changes the current size by 5 percent: 2 units take 500 to 450, and -4 units
  // then multiply 450 by 1.2 to give 540.
  EXPECT_NEAR(CameraMove::orthSize, 450, 1e-3);
  e.wheel = {0, -4};
  engine->QueueInput(e);
  Frame();
  EXPECT_NEAR(CameraMove::orthSize, 450 * 1.2f, 1e-2);
}

TEST_F(CameraMoveTest, PinchZoomsByTheChangeOfSeparation) {
  cm->SetCameraSize(600);
  Send(InputEvent::PointerDown, {340, 1000}, 1);
  Send(InputEvent::PointerDown, {740, 1000}, 2);
  Frame();
  Send(InputEvent::PointerMove, {140, 1000}, 1);
  Send(InputEvent::PointerMove, {940, 1000}, 2);
  Frame();
  // The fingers go from 400 to 800 apart, so the size becomes 600 * 400 / 800 = 300.
  EXPECT_NEAR(CameraMove::orthSize, 300, 1e-2);
  // One finger onto the blocking panel: separation -1, the smallest size.
  Send(InputEvent::PointerMove, {940, 100}, 2);
  Frame();
  EXPECT_NEAR(CameraMove::orthSize, cm->minSize, 1e-3);
  Send(InputEvent::PointerUp, {140, 1000}, 1);
  Send(InputEvent::PointerUp, {940, 100}, 2);
  Frames(2);
  // With both fingers up, -1 means that no pinch is under way.
  EXPECT_EQ(cm->startSeperation, -1);
}

TEST_F(CameraMoveTest, TapOnTheEmptyBoardDropsTheSelection) {
  Send(InputEvent::PointerDown, {540, 1000});
  Frame();
  // Two pixels of travel still count as a tap and not as a drag.
  Release({542, 1000});
  EXPECT_EQ(selection.unselects, 1);
  // Press and release inside one frame.
  Send(InputEvent::PointerDown, {500, 900});
  Send(InputEvent::PointerUp, {500, 900});
  Frame();
  EXPECT_EQ(selection.unselects, 2);
  // Not on a button, not on a blocking panel.
  Node* b = engine->sceneRoot()->CreateChild("Button");
  // Centred on the screen, the button covers x 440 to 640 and y 860 to 1060, so the tap at (540,
  // 960) lands on it.
  b->anchoredPosition = {0, 0};
  b->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  b->sizeDelta = {200, 200};
  b->AddComponent<Image>()->raycastTarget = true;
  b->AddComponent<Button>();
  Send(InputEvent::PointerDown, {540, 960});
  Frame();
  Release({540, 960});
  EXPECT_EQ(selection.unselects, 2);
  Send(InputEvent::PointerDown, {540, 100});
  Frame();
  Release({540, 100});
  EXPECT_EQ(selection.unselects, 2);
}

TEST_F(CameraMoveTest, QuickSecondTapDoesNotJumpTheCamera) {
  Send(InputEvent::PointerDown, {200, 900});
  Send(InputEvent::PointerUp, {200, 900});
  Frame();
  const Vec2 before = Pos();
  // The next finger lands in the very next frame, far from the first.
  Send(InputEvent::PointerDown, {900, 1500});
  Frame();
  Release({900, 1500});
  Frames(4);
  EXPECT_NEAR(Vec2::Distance(before, Pos()), 0, 1e-3);
  EXPECT_FALSE(CameraMove::btnLock);
}

TEST_F(CameraMoveTest, BlockingPanelThatIsGoneIsDropped) {
  panel->DestroyImmediate();
  // The call does two things: it reports the spot as free and removes the dead entry from the
  // list.
  EXPECT_FALSE(cm->RaycastBlocked({540, 100}));
  EXPECT_TRUE(cm->blockingUI.empty());
}

}  // namespace
}  // namespace mw
