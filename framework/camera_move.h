#pragma once
// The level view's camera controller: one-finger (or mouse) pan with inertia and an
// elastic pull back into the playing area, two-finger pinch and wheel zoom, smooth moves
// to a point, and the button lock that keeps a drag from tapping a word.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "framework/uanim.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class Camera;

// A rectangle by its four edges; the playing area of the board and safe-area insets.
struct Bounds2D {
  float top = 0, right = 0, bottom = 0, left = 0;

  constexpr Bounds2D() = default;
  // Edges in the order left, right, bottom, top.
  constexpr Bounds2D(float left_, float right_, float bottom_, float top_)
      : top(top_), right(right_), bottom(bottom_), left(left_) {}

  // Empty: any point enlarges it.
  static const Bounds2D min;
  // The whole plane.
  static const Bounds2D max;

  bool HasWidth() const { return right >= left; }
  bool HasHeight() const { return top >= bottom; }
  // The largest square centred in the rectangle.
  Bounds2D MinSquare() const;
  void EditBoundsToSurroundPosition(Vec2 pos);
  // "[ T: top R: right B: bottom L: left ]"
  std::string ToString() const;

  bool operator==(const Bounds2D&) const = default;
};

// Whoever holds the board's selected word: a pan or a tap on the empty board drops it.
class BoardSelection {
 public:
  virtual ~BoardSelection() = default;
  virtual void UnselectActiveWord(bool forceUnselect) = 0;
};

class CameraMove : public Component {
 public:
  enum class CameraBoundsType : int { MinCenterSquare = 0, ViewArea = 1 };

  // The running level of the board this camera shows, set when the board is built; none:
  // there is no selection to drop.
  BoardSelection* selection = nullptr;

  static constexpr float camZpos = -50;

  // --- class-level state other parts read
  static inline CameraMove* cm = nullptr;
  static inline float orthSize = 500;
  static inline bool movLock = false;
  static inline bool btnLock = false;
  static inline UAnimHandle specAnim;

  // --- authored settings
  Camera* mainCamera = nullptr;
  std::vector<Camera*> secondaryCameras;
  float btnLockDelta = 400;  // squared camera travel in board units that turns a drag into a pan
  float maxSpeed = 20;
  float slidingFriction = 0.9f;
  int stabAmount = 4;
  AnimationCurve spectateAnim = AnimationCurve::EaseInOut(0, 0, 1, 1);
  float elasticSpeed = 100;
  float elasticDist = 1000;
  CameraBoundsType cameraBoundsType = CameraBoundsType::ViewArea;
  float minSize = 250;
  // Framing the board: the scale that keeps a word box readable, and the closest a framed
  // view zooms in (canvas units per board unit).
  float readableScale = 0.6f;
  float framedScale = 1.37f;
  // Interface panels whose hits block panning; other parts add to it.
  std::vector<NodeRef> blockingUI;

  // --- run-time state
  Vec2 camTargetPos;
  Vec2 size{281.25f, 500};
  Bounds2D bounds = Bounds2D::min;
  Bounds2D margins;
  Vec2 delta;
  float maxSize = 700;
  std::deque<Vec2> dragSpeedStabilication;
  Vec2 slideSpeed;
  int dragFrameCount = 0;
  int lastTouchCount = 0;
  Vec2 lastPointerPos;
  Vec2 pointerPos;
  float startSeperation = -1;
  float startSize = 500;
  Vec2 dragStartPos;
  float screenHeight = 0;

  static void SetCameraBounds(Bounds2D bounds);
  static void SetPointToCameraBounds(Vec2 pos);
  static void SetCameraPos(Vec2 pos);
  static void SpectateTarget(Vec2 targ, bool instant);
  // Where the camera stands and how far it is zoomed out (half the view height).
  struct View {
    Vec2 position;
    float size = 0;
  };
  // The view that shows as many of the board rectangles as fit, in their order, inside the
  // part of the canvas the interface leaves free (canvas units, origin lower left). The
  // scale (canvas units per board unit) stays within [minScale, maxScale]: boxes that would
  // need less than minScale to fit with the earlier ones are left out.
  static View FrameBoxes(const std::vector<Rect>& boxes, Rect free, Vec2 canvas, float minScale, float maxScale);
  // Moves the camera to a view over 1/3 second (or at once), zooming along; the playing area
  // grows to hold the view's centre so that the elastic pull keeps it.
  static void SpectateView(View view, bool instant);
  void SetCameraSize(float size);
  float CalculateTouchSeperation();
  bool RaycastBlocked(Vec2 screenPos);
  // The elastic pull: the movement v from pos corrected by how far the view would leave
  // the playing area.
  Vec2 GetoffsetPos(Vec2 pos, Vec2 v);
  // One axis of it: the view [c - ext, c + ext] against the area [low - lowMargin, high +
  // highMargin]; a view that leaves it stops sliding on that axis.
  float ElasticPull(float c, float ext, float low, float lowMargin, float high, float highMargin, float& slide) const;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void PointerDataUpd();
  void Place();
  Vec2 ScreenToWorld(Vec2 screen) const;
  void TrackTap();

  float framedSize_ = 0;  // the last framed view's size, always reachable by zoom
  // A tap that starts and ends on the empty board drops the selection.
  bool tapCandidate_ = false;
  bool tapPanned_ = false;
  bool pressing_ = false;
  bool allEndedLastFrame_ = false;
  Vec2 tapStart_;
};

}  // namespace mw
