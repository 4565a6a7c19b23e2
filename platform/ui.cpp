/*
 * Gives the interface components their behaviour: images and meshes become backend commands,
 * pointer events drive buttons, toggles and scrolling, and cameras map board points to the canvas.
 * Drawing multiplies each colour by the alpha handed down in the DrawContext. Scrolling is split
 * in two: pointer handlers place the content and record the drag, while LateUpdate measures speed
 * during a drag and afterwards plays the inertia or the pull back to the edge. Content position is
 * the only scroll state, so normalised positions and limits are worked out from it on demand.
 */
#include "platform/ui.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/engine.h"

namespace mw {

// Ids start at 1 and are not reused. TurnLayer counts separately, so one of each kind can share a
// number.
CachedLayer::CachedLayer() {
  static uint64_t next = 0;
  id_ = ++next;
}

TurnLayer::TurnLayer() {
  static uint64_t next = 0;
  id_ = ++next;
}

void Image::Draw(const DrawContext& ctx) {
  if (!ctx.backend || color.a * ctx.alpha <= 0.001f) return;
  QuadCmd q;
  q.toPixels = ctx.toPixels;
  q.rect = node()->localRect();
  q.color = color.WithAlpha(color.a * ctx.alpha);
  q.cornerRadius = cornerRadius;
  q.outline = outline;
  q.sprite = sprite;
  q.fill = fillMethod;
  q.fillAmount = std::clamp(fillAmount, 0.f, 1.f);
  q.fillFromEnd = fillFromEnd;
  q.preserveAspect = preserveAspect;
  ctx.backend->Quad(q);
}

// --- Button

bool Button::IsInteractable() const {
  if (!interactable) return false;
  for (const Node* n = node(); n; n = n->parent())
    if (auto* g = n->GetComponent<CanvasGroup>()) {
      // One disabled group on the way up is enough to refuse. A group that ignores its parents
      // still applies its own flag before the walk stops.
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}

void Button::Click() {
  if (IsInteractable() && onClick) onClick();
}

void Button::OnEnable() { pressed_ = false; }

void Button::OnPointerDown(const PointerEvent&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  // The scale is saved only when none is held (-1), so a second press before the release cannot
  // squeeze an already squeezed button: 1 goes to 0.96, not 0.9216.
  if (baseScale_ < 0) baseScale_ = node()->scale;
  node()->scale = baseScale_ * pressScale;
}

void Button::OnPointerUp(const PointerEvent&) {
  if (pressed_ && baseScale_ > 0) node()->scale = baseScale_;
  pressed_ = false;
  baseScale_ = -1;
}

void Button::OnPointerClick(const PointerEvent&) {
  if (!IsInteractable()) return;
  if (onClick) {
    auto cb = onClick;  // the handler may destroy this button
    cb();
  }
}

void Button::LateUpdate() {
  if (!targetGraphic) return;
  Color tint = !IsInteractable() ? disabledColor : pressed_ ? pressedColor : normalColor;
  (void)tint;  // graphics keep their own colour; the tint is applied through the press scale
}

// --- Toggle

void Toggle::SetIsOn(bool on, bool notify) {
  isOn = on;
  // State and checkmark change before the callback, so a handler sees the new value. The callback
  // runs even when the value is unchanged.
  if (checkmark) checkmark->SetActive(on);
  if (notify && onValueChanged) onValueChanged(on);
}

void Toggle::OnEnable() {
  if (checkmark) checkmark->SetActive(isOn);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (interactable) SetIsOn(!isOn);
}

// --- ScrollRect

Vec2 ScrollRect::Limits() const {
  if (!content) return {};
  Vec2 view = node()->size(), c = content->size();
  return {std::max(0.f, c.x - view.x), std::max(0.f, c.y - view.y)};
}

// Content is anchored to the top left of the view: x runs 0..-limit, y runs 0..+limit.
Vec2 ScrollRect::Overflow(Vec2 pos) const {
  // Signed, so that pos minus the result lies on the edge: with a limit of 300, y = 340 gives 40
  // and y = -20 gives -20.
  Vec2 lim = Limits();
  Vec2 o;
  if (pos.x > 0) o.x = pos.x;
  if (pos.x < -lim.x) o.x = pos.x + lim.x;
  if (pos.y < 0) o.y = pos.y;
  if (pos.y > lim.y) o.y = pos.y - lim.y;
  return o;
}

float ScrollRect::verticalNormalizedPosition() const {
  float lim = Limits().y;
  if (!content || lim <= 0) return 1;
  return 1 - std::clamp(content->anchoredPosition.y / lim, 0.f, 1.f);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  if (!content) return;
  content->anchoredPosition.y = (1 - std::clamp(v, 0.f, 1.f)) * Limits().y;
  velocity = {};
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  if (!content) return;
  dragging_ = true;
  velocity = {};
  dragStartContent_ = content->anchoredPosition;
  dragStartPointer_ = e.position;
  lastPos_ = content->anchoredPosition;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  if (!content || !dragging_) return;
  // Measured from the start of the drag, not the last event, so the resistance below is not
  // applied on top of itself.
  Vec2 delta = e.position - dragStartPointer_;
  Vec2 pos = dragStartContent_ + Vec2{horizontal ? delta.x : 0, vertical ? delta.y : 0};
  // Past the edge the content follows with resistance.
  Vec2 o = Overflow(pos);
  Vec2 view = node()->size();
  // Resistance grows with distance and the result stays below the view's size: 200 past the edge
  // of a 1000 view shows as about 99.
  auto rubber = [](float over, float size) { return size <= 0 ? 0 : (1 - 1 / (std::fabs(over) * 0.55f / size + 1)) * size * (over < 0 ? -1 : 1); };
  if (o.x != 0) pos.x = pos.x - o.x + rubber(o.x, view.x);
  if (o.y != 0) pos.y = pos.y - o.y + rubber(o.y, view.y);
  content->anchoredPosition = pos;
  if (onValueChanged) onValueChanged(pos);
}

void ScrollRect::OnEndDrag(const PointerEvent&) { dragging_ = false; }

void ScrollRect::OnScroll(const PointerEvent& e) {
  if (!content) return;
  Vec2 pos = content->anchoredPosition;
  if (vertical) pos.y -= e.wheel.y * scrollSensitivity;
  if (horizontal) pos.x += e.wheel.x * scrollSensitivity;
  Vec2 lim = Limits();
  pos.x = std::clamp(pos.x, -lim.x, 0.f);
  pos.y = std::clamp(pos.y, 0.f, lim.y);
  content->anchoredPosition = pos;
  velocity = {};
  if (onValueChanged) onValueChanged(pos);
}

void ScrollRect::LateUpdate() {
  if (!content) return;
  float dt = Clock::Get().unscaledDeltaTime();
  if (dt <= 0) return;
  Vec2 pos = content->anchoredPosition;
  if (dragging_) {
    Vec2 v = (pos - lastPos_) / dt;
    // Blends the speed over several frames so one jerky move does not decide the throw; at 60
    // frames a second each frame weighs about a sixth.
    velocity = Vec2::Lerp(velocity, v, std::min(1.f, dt * 10));
    lastPos_ = pos;
    return;
  }
  Vec2 o = Overflow(pos);
  bool moved = false;
  for (int axis = 0; axis < 2; ++axis) {
    float& p = axis == 0 ? pos.x : pos.y;
    float& v = axis == 0 ? velocity.x : velocity.y;
    float over = axis == 0 ? o.x : o.y;
    if (over != 0) {
      // Spring back to the edge within about elasticity seconds.
      float target = p - over;
      // Covers a share of the distance left: at 60 frames a second and elasticity 0.1, 60 units
      // over become 50, then about 42. The cap at 1 prevents overshoot on a long frame, and the
      // half-unit snap ends the approach.
      float k = std::min(1.f, dt / std::max(0.01f, elasticity));
      p = p + (target - p) * k;
      if (std::fabs(target - p) < 0.5f) p = target;
      v = 0;
      moved = true;
    } else if (std::fabs(v) > 1) {
      p += v * dt;
      // The rate is the share of speed left after one second, whatever the frame rate: at 0.135,
      // 1000 becomes 135.
      v *= std::pow(decelerationRate, dt);
      moved = true;
    } else {
      v = 0;
    }
  }
  if (moved) {
    content->anchoredPosition = pos;
    if (onValueChanged) onValueChanged(pos);
  }
}

// --- MeshView

void MeshView::AddLine(Vec2 a, Vec2 b, float width, Color c) {
  Vec2 d = (b - a).Normalized();
  // Half the width, at right angles to the line. From (0,0) to (10,0) with width 4, n is (0,2) and
  // the corners are (0,2), (0,-2), (10,-2), (10,2).
  Vec2 n{-d.y * width / 2, d.x * width / 2};
  int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), {a + n, a - n, b - n, b + n});
  colors.insert(colors.end(), {c, c, c, c});
  indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void MeshView::Draw(const DrawContext& ctx) {
  if (!ctx.backend || vertices.empty()) return;
  MeshCmd m;
  m.toPixels = ctx.toPixels;
  m.vertices = vertices;
  m.indices = indices;
  m.colors = colors;
  if (m.colors.empty()) m.colors.push_back(color);
  for (auto& c : m.colors) c = Color(c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a * ctx.alpha);
  ctx.backend->Mesh(m);
}

// --- Camera

Camera* Camera::main = nullptr;

void Camera::Awake() {
  // The first camera to wake stays main until it is destroyed; later ones do not replace it.
  if (!main) main = this;
}

void Camera::OnDestroy() {
  if (main == this) main = nullptr;
}

Affine Camera::WorldToCanvas() const {
  Engine* e = Engine::Get();
  Vec2 canvas = e ? e->canvasSize() : Vec2{1080, 1920};
  Vec2 vpMin{viewport.x * canvas.x, viewport.y * canvas.y};
  Vec2 vpSize{viewport.w * canvas.x, viewport.h * canvas.y};
  // Only the viewport's height sets the scale. On a 1080x1920 canvas with a full viewport and size
  // 500 it is 960 / 500 = 1.92, and position lands at (540, 960).
  float s = orthographicSize > 0 ? (vpSize.y / 2) / orthographicSize : 1;
  Vec2 centre = vpMin + vpSize / 2;
  return Affine{s, 0, 0, s, centre.x - position.x * s, centre.y - position.y * s};
}

Vec2 Camera::ScreenToWorldPoint(Vec2 canvasPoint) const { return WorldToCanvas().Inverse().Apply(canvasPoint); }
Vec2 Camera::WorldToScreenPoint(Vec2 worldPoint) const { return WorldToCanvas().Apply(worldPoint); }

// --- full-screen passes

void ImageEffect::OnEnable() {
  // The engine is handed a bare pointer, so disabling and destroying both take it back.
  if (Engine* e = Engine::Get()) e->AddImageEffect(this);
}
void ImageEffect::OnDisable() {
  if (Engine* e = Engine::Get()) e->RemoveImageEffect(this);
}
void ImageEffect::OnDestroy() {
  if (Engine* e = Engine::Get()) e->RemoveImageEffect(this);
}

}  // namespace mw
