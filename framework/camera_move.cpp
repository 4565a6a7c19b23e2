/*
 * Moves and zooms the view of a board from touch, mouse and wheel input, and runs scripted moves
 * to a point or a framed view. Each LateUpdate, PointerDataUpd turns the pointer's movement into
 * slideSpeed and shifts camTargetPos by it with an elastic correction, then Place copies the
 * result to the cameras. SetCameraSize derives size and margins from the zoom, and both the
 * correction and the hard limits build on them. Scripted moves write the same camTargetPos from
 * tasks. The class-level calls that move the camera go through cm, so they do nothing until Awake
 * has set it.
 */
#include "framework/camera_move.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "framework/text_format.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {

// The edges are inverted, so HasWidth and HasHeight are false and the first point sets all four:
// after (3, 4) left and right are 3, bottom and top are 4.
const Bounds2D Bounds2D::min = Bounds2D(FLT_MAX, -FLT_MAX, FLT_MAX, -FLT_MAX);
const Bounds2D Bounds2D::max = Bounds2D(-FLT_MAX, FLT_MAX, -FLT_MAX, FLT_MAX);

Bounds2D Bounds2D::MinSquare() const {
  const float w = right - left, h = top - bottom;
  const float side = std::min(w, h);
  const float cx = (left + right) / 2, cy = (bottom + top) / 2;
  return Bounds2D(cx - side / 2, cx + side / 2, cy - side / 2, cy + side / 2);
}

void Bounds2D::EditBoundsToSurroundPosition(Vec2 pos) {
  top = std::max(top, pos.y);
  bottom = std::min(bottom, pos.y);
  right = std::max(right, pos.x);
  left = std::min(left, pos.x);
}

std::string Bounds2D::ToString() const {
  return "[ T: " + FormatFloat(top) + " R: " + FormatFloat(right) + " B: " + FormatFloat(bottom) +
         " L: " + FormatFloat(left) + " ]";
}

// --- class-level operations

void CameraMove::SetCameraBounds(Bounds2D b) {
  if (cm) cm->bounds = b;
}

void CameraMove::SetPointToCameraBounds(Vec2 pos) {
  if (cm) cm->bounds.EditBoundsToSurroundPosition(pos);
}

void CameraMove::SetCameraPos(Vec2 pos) {
  if (!cm) return;
  cm->camTargetPos = pos;
  cm->Place();
}

// The task runs in steps that share the Move object, and a new move stops the earlier one.
// Progress is elapsed time times 3: after 0.1 seconds p is 0.3, and the move ends after a third of
// a second.
void CameraMove::SpectateTarget(Vec2 targ, bool instant) {
  if (!cm) return;
  if (specAnim.IsRunning()) specAnim.Stop();
  cm->slideSpeed = {};
  CameraMove* self = cm;
  struct Move {
    int phase = 0;
    double startTime = 0;
    Vec2 start;
  };
  auto move = std::make_shared<Move>();
  specAnim = UAnim::StartTask(self->node(), [self, move, targ, instant]() -> UAnimWait {
    if (move->phase == 0) {
      // First step: take the start and lock panning while the move runs.
      move->startTime = Clock::Get().time();
      movLock = true;
      move->start = self->camTargetPos;
      if (Engine* e = Engine::Get()) {
        const Vec2 canvas = e->canvasSize();
        if (canvas.x > canvas.y) self->size = self->size * (canvas.y / canvas.x);
      }
      move->phase = 1;
    }
    if (move->phase == 1) {
      float p = static_cast<float>((Clock::Get().time() - move->startTime) * 3);
      bool done = false;
      if (p >= 1 || instant) {
        p = 1;
        done = true;
      }
      const float t = std::clamp(self->spectateAnim.Evaluate(p), 0.f, 1.f);
      self->camTargetPos = Vec2::Lerp(move->start, targ, t);
      self->Place();
      if (done) move->phase = 2;
      return UAnimWait::NextFrame();
    }
    if (move->phase == 2) {
      movLock = false;
      move->phase = 3;
      return UAnimWait::NextFrame();
    }
    // Makes a finger that is still down count as a new one in PointerDataUpd, so its next delta is
    // zero and the view does not jump.
    self->lastTouchCount = 0;
    self->slideSpeed = {};
    return UAnimWait::Done();
  });
}

CameraMove::View CameraMove::FrameBoxes(const std::vector<Rect>& boxes, Rect free, Vec2 canvas, float minScale,
                                        float maxScale) {
  // A size of 0 means no view, and SpectateView ignores it.
  View view;
  if (canvas.y <= 0 || free.w <= 0 || free.h <= 0 || minScale <= 0) return view;
  maxScale = std::max(maxScale, minScale);
  auto scaleFor = [&](const Rect& r) {
    const float sx = r.w > 0 ? free.w / r.w : maxScale, sy = r.h > 0 ? free.h / r.h : maxScale;
    return std::min({sx, sy, maxScale});
  };
  // Grow the framed rectangle box by box; a box that would zoom out past readable stays out.
  std::optional<Rect> framed;
  bool left = false;
  // A box left out does not end the loop, so a later one may still fit. The first box is framed
  // even when it is too large: 2000 wide in 1080 free units needs 0.54, and at minScale 0.6 its
  // sides are cut off.
  for (const Rect& b : boxes) {
    Rect u = b;
    if (framed) {
      const float x0 = std::min(framed->x, b.x), y0 = std::min(framed->y, b.y);
      const float x1 = std::max(framed->xMax(), b.xMax()), y1 = std::max(framed->yMax(), b.yMax());
      u = {x0, y0, x1 - x0, y1 - y0};
    }
    if (framed && scaleFor(u) < minScale) {
      left = true;
      continue;
    }
    framed = u;
  }
  if (!framed) return view;
  // With boxes left out, show as much round the framed ones as stays readable.
  const float s = left ? minScale : std::max(scaleFor(*framed), minScale);
  // size is half the view height in board units: a canvas 1920 high at scale 0.6 gives 1600.
  view.size = canvas.y / 2 / s;
  // The framed centre lands on the free area's centre: canvas = centre + (board - camera) * s.
  const Vec2 offset = (free.center() - canvas / 2) / s;
  // Example: with the free centre 100 canvas units above the canvas centre and s at 0.5, the
  // camera goes 200 board units below the framed centre.
  view.position = framed->center() - offset;
  return view;
}

void CameraMove::SpectateView(View view, bool instant) {
  if (!cm || view.size <= 0) return;
  CameraMove* self = cm;
  SetPointToCameraBounds(view.position);
  // Set, like the bounds above, before SetCameraSize, which takes both into the zoom limit;
  // otherwise the requested size could be clamped down.
  self->framedSize_ = view.size;
  const float from = orthSize;
  self->SetCameraSize(instant ? view.size : from);
  SpectateTarget(view.position, instant);
  if (instant) return;
  // The zoom follows the move's own progress.
  const double start = Clock::Get().time();
  UAnim::StartTask(self->node(), [self, from, view, start]() -> UAnimWait {
    if (cm != self) return UAnimWait::Done();
    const float p = std::min(1.f, static_cast<float>((Clock::Get().time() - start) * 3));
    const float t = std::clamp(self->spectateAnim.Evaluate(p), 0.f, 1.f);
    self->SetCameraSize(from + (view.size - from) * t);
    return p >= 1 ? UAnimWait::Done() : UAnimWait::NextFrame();
  });
}

// --- zoom

void CameraMove::SetCameraSize(float requested) {
  if (std::isnan(requested)) return;
  Engine* e = Engine::Get();
  const Vec2 canvas = e ? e->canvasSize() : Vec2{1080, 1920};
  const float w = canvas.x, h = canvas.y;
  const float b = w > h ? h / w : 1;
  // A framed view of the board may stand further out than the playing area alone allows.
  maxSize = std::max({std::min((bounds.right - bounds.left) * h / w, bounds.top - bounds.bottom), 700.f, minSize * b,
                      framedSize_});
  // maxSize already includes minSize * b, so the lower limit cannot exceed the upper one, as clamp
  // requires.
  const float value = std::clamp(requested, minSize * b, maxSize);
  if (mainCamera) mainCamera->orthographicSize = value;
  for (Camera* c : secondaryCameras)
    if (c) c->orthographicSize = value;
  orthSize = value;
  size = {w / h * value, value};
  // The margins equal the view's half extents. With the ViewArea setting they cancel out in
  // ElasticPull, so the pull begins when the camera's centre leaves the playing area, at every
  // zoom.
  margins.top = margins.bottom = size.y;
  margins.left = margins.right = size.x;
}

float CameraMove::CalculateTouchSeperation() {
  const Input& in = Input::Get();
  if (in.touchCount() < 2) return 0;
  const Vec2 a = in.GetTouch(0).position, b = in.GetTouch(1).position;
  if (RaycastBlocked(a) || RaycastBlocked(b)) return -1;
  return Vec2::Distance(a, b);
}

namespace {
// Whether any hit-taking element of the subtree covers the point.
bool SubtreeHit(const Engine& e, const Node* n, Vec2 p) {
  if (!n->activeSelf() || n->destroyed()) return false;
  if (auto* g = n->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return false;
  for (auto& c : n->components())
    if (c->enabled() && c->BlocksPointer() && e.CanvasRect(n).Contains(p)) return true;
  for (auto& ch : n->children())
    if (SubtreeHit(e, ch.get(), p)) return true;
  return false;
}
}  // namespace

// Goes on after a hit so that dead entries are removed from the whole list. Do not call it while
// iterating over blockingUI.
bool CameraMove::RaycastBlocked(Vec2 screenPos) {
  Engine* e = Engine::Get();
  bool blocked = false;
  for (auto it = blockingUI.begin(); it != blockingUI.end();) {
    Node* n = it->get();
    if (!n) {
      it = blockingUI.erase(it);  // a panel that is gone blocks nothing
      continue;
    }
    if (e && n->activeInHierarchy() && SubtreeHit(*e, n, screenPos)) blocked = true;
    ++it;
  }
  return blocked;
}

// --- the elastic pull

float CameraMove::ElasticPull(float c, float ext, float low, float lowMargin, float high, float highMargin,
                              float& slide) const {
  // The pull grows with the overshoot. With speed 100 and distance 1000, being 100 units past the
  // high side in a frame of 1/60 second gives -10 units. Clearing slide keeps inertia from working
  // against it.
  const float dt = Clock::Get().deltaTime();
  if (c + ext > high + highMargin) {
    slide = 0;
    const float over = c + ext - high - highMargin;
    return dt * (over / elasticDist) * (elasticSpeed * -60);
  }
  if (c - ext < low - lowMargin) {
    slide = 0;
    const float over = low - lowMargin - (c - ext);
    return dt * (over / elasticDist) * (elasticSpeed * 60);
  }
  return 0;
}

Vec2 CameraMove::GetoffsetPos(Vec2 pos, Vec2 v) {
  elasticSpeed = 100;
  elasticDist = 1000;
  const Vec2 c = pos + v;
  Vec2 ext = size;
  if (cameraBoundsType == CameraBoundsType::MinCenterSquare) {
    const float m = std::min(size.x, size.y);
    ext = {m, m};
  }
  // An empty playing area (no open word yet) pulls nowhere.
  if (bounds.HasWidth())
    v.x += ElasticPull(c.x, ext.x, bounds.left, margins.left, bounds.right, margins.right, slideSpeed.x);
  if (bounds.HasHeight())
    v.y += ElasticPull(c.y, ext.y, bounds.bottom, margins.bottom, bounds.top, margins.top, slideSpeed.y);
  return v;
}

// --- lifecycle

void CameraMove::Awake() {
  cm = this;
  dragSpeedStabilication.clear();
  if (!mainCamera) mainCamera = node()->GetComponent<Camera>();
  if (!mainCamera) mainCamera = Camera::main;
  if (mainCamera) camTargetPos = mainCamera->position;
  // Comes after the cameras are found, so the size reaches them. orthSize is shared by the class,
  // so an earlier camera's zoom carries over.
  SetCameraSize(orthSize);
}

void CameraMove::Start() {
  if (!mainCamera) mainCamera = Camera::main;
}

void CameraMove::OnDestroy() {
  // A camera already replaced must leave the shared state to the newer one. The running move holds
  // a bare pointer to this object, so it has to stop here.
  if (cm == this) {
    cm = nullptr;
    if (specAnim.IsRunning()) specAnim.Stop();
    specAnim.Reset();
    movLock = false;
    btnLock = false;
  }
}

Vec2 CameraMove::ScreenToWorld(Vec2 screen) const {
  return mainCamera ? mainCamera->ScreenToWorldPoint(screen) : screen;
}

void CameraMove::Place() {
  if (std::isnan(camTargetPos.x) || std::isnan(camTargetPos.y)) return;
  if (mainCamera) mainCamera->position = camTargetPos;
  for (Camera* c : secondaryCameras)
    if (c) c->position = camTargetPos;
}

void CameraMove::LateUpdate() {
  PointerDataUpd();
  Place();
}

void CameraMove::PointerDataUpd() {
  const Input& in = Input::Get();
  const int touches = in.touchCount();
  delta = {};
  if (movLock) slideSpeed = {};

  // Mouse, when no finger is down.
  const bool mouseHeld = touches == 0 && in.GetMouseButton(0);
  if (mouseHeld) {
    lastPointerPos = pointerPos;
    pointerPos = in.mousePosition();
    if (!in.GetMouseButtonDown(0)) delta = ScreenToWorld(pointerPos) - ScreenToWorld(lastPointerPos);
  }

  // Zoom.
  if (touches > 1) {
    const float s = CalculateTouchSeperation();
    if (startSeperation > 0) {
      // Example: fingers 200 apart at the start and 400 now halve the size, 500 to 250, which
      // zooms in. The ratio is to the start, so errors do not add up over frames.
      SetCameraSize(startSeperation / s * startSize);
    } else {
      startSeperation = s;
      startSize = orthSize;
    }
  } else {
    const float w = in.mouseScrollDelta().y;
    if (w != 0) SetCameraSize(orthSize * (1 - 0.05f * w));
    startSeperation = -1;
  }

  // Touches: the mean point pans, and a finger added or lifted does not jump.
  if (touches >= 1) {
    lastPointerPos = pointerPos;
    Vec2 sum;
    for (const Touch& t : in.touches()) sum += t.position;
    pointerPos = sum / static_cast<float>(touches);
    // A finger that lands in the frame right after the last one lifted is a new touch too.
    bool landed = allEndedLastFrame_;
    for (const Touch& t : in.touches()) landed = landed || t.phase == TouchPhase::Began;
    if (touches != lastTouchCount || landed) lastPointerPos = pointerPos;
    // Both points go through the camera as it stands now; a stored world point would also contain
    // the camera's own movement since the last frame.
    delta = ScreenToWorld(pointerPos) - ScreenToWorld(lastPointerPos);
  }

  lastTouchCount = touches;
  const bool pressed = touches > 0 || mouseHeld;
  // The lock only matters while a pointer drags or the board still slides: the interface is
  // not hit-tested in every frame nobody touches.
  movLock = (pressed || slideSpeed.SqrLength() > 0) && RaycastBlocked(pointerPos);

  // Every finger lifted last frame: whatever is down now starts a new drag.
  if (allEndedLastFrame_) {
    dragSpeedStabilication.clear();
    dragFrameCount = 0;
    btnLock = false;
  }
  allEndedLastFrame_ = touches > 0;
  for (const Touch& t : in.touches())
    allEndedLastFrame_ = allEndedLastFrame_ && (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled);
  // Friction depends on time, not on frames: at 0.9 a tenth of the speed is left after one second,
  // whatever the frame rate.
  if (movLock || !pressed) {
    if (!movLock && slideSpeed.SqrLength() > 0.001f)
      slideSpeed *= std::pow(1 - slidingFriction, Clock::Get().deltaTime());
    dragSpeedStabilication.clear();
    dragFrameCount = 0;
    btnLock = false;
  } else {
    if (dragFrameCount == 0) {
      dragStartPos = camTargetPos;
      btnLock = false;
    } else if (!btnLock && (camTargetPos - dragStartPos).SqrLength() > btnLockDelta) {
      // btnLockDelta is a squared distance, so 400 means 20 board units of travel. Setting btnLock
      // makes this happen once per drag.
      if (selection) selection->UnselectActiveWord(false);
      btnLock = true;
    }
    ++dragFrameCount;
    dragSpeedStabilication.push_back(delta);
    while (static_cast<int>(dragSpeedStabilication.size()) > std::max(stabAmount, 1)) dragSpeedStabilication.pop_front();
    Vec2 mean;
    for (Vec2 d : dragSpeedStabilication) mean += d;
    // The mean is the drag movement itself and, after release, the starting speed of the slide:
    // deltas 8, 0, 4 and 4 give 4. The deque holds at least the delta just added, so the divisor
    // is not zero.
    slideSpeed = mean / static_cast<float>(dragSpeedStabilication.size());
    if (slideSpeed.Length() > maxSpeed) slideSpeed = slideSpeed.Normalized() * maxSpeed;
  }

  TrackTap();

  // Drag and slide both move the camera here. The minus sign makes the board follow the finger: a
  // drag to the right sends the camera left.
  if (!movLock) camTargetPos = camTargetPos + GetoffsetPos(camTargetPos, -slideSpeed);

  // Hard limits, on the axes that have a playing area.
  if (bounds.HasWidth())
    camTargetPos.x = std::clamp(camTargetPos.x, bounds.left - margins.left - elasticDist,
                                bounds.right + margins.right + elasticDist);
  // The test also protects clamp, which needs its low limit below the high one; an empty area has
  // its edges inverted.
  if (bounds.HasHeight())
    camTargetPos.y = std::clamp(camTargetPos.y, bounds.bottom - margins.bottom - elasticDist,
                                bounds.top + margins.top + elasticDist);
}

void CameraMove::TrackTap() {
  const Input& in = Input::Get();
  Engine* e = Engine::Get();
  if (!e) return;
  const int touches = in.touchCount();
  const bool touchEnded = touches == 1 && in.GetTouch(0).phase == TouchPhase::Ended;
  const bool began = (touches == 1 && in.GetTouch(0).phase == TouchPhase::Began) ||
                     (touches == 0 && in.GetMouseButtonDown(0)) || (touchEnded && !pressing_);
  const bool ended = touchEnded || (touches == 0 && in.GetMouseButtonUp(0));
  const Vec2 p = touches >= 1 ? in.GetTouch(0).position : in.mousePosition();
  // A touch that starts and ends within one frame may show only its Ended phase, so began and
  // ended can both hold; the start must be handled first.
  if (began) {
    Node* hit = e->HitTest(p);
    tapCandidate_ = !RaycastBlocked(p) && !e->IsPointerOverUI(p) && !(hit && hit->GetComponentInParent<Button>());
    tapPanned_ = false;
    tapStart_ = p;
    pressing_ = true;
  }
  // Remembered until release, because PointerDataUpd clears btnLock as soon as nothing is pressed
  // or movLock is set.
  if (btnLock || touches > 1) tapPanned_ = true;
  if (ended) {
    if (tapCandidate_ && !tapPanned_ && Vec2::Distance(p, tapStart_) <= e->dragThreshold && selection)
      selection->UnselectActiveWord(false);
    tapCandidate_ = false;
    tapPanned_ = false;
    pressing_ = false;
  }
}

}  // namespace mw
