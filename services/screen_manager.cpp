/*
 * Turns the engine's pixel size, canvas scale and insets into static metrics that other code can
 * read, and fits the camera and the registered rectangles to them. Start and Update both lead to
 * Refresh, which does all the work; Update calls it only when the canvas size differs from the one
 * last seen.
 */
#include "services/screen_manager.h"

#include "platform/engine.h"

namespace mw {

void ScreenManager::Awake() { sm = this; }

void ScreenManager::OnDestroy() {
  if (sm == this) sm = nullptr;
}

void ScreenManager::Start() { Refresh(); }

void ScreenManager::Update() {
  Engine* engine = Engine::Get();
  if (engine && !(engine->canvasSize() == lastCanvas_)) Refresh();
}

void ScreenManager::Refresh() {
  Engine* engine = Engine::Get();
  if (!engine) return;
  lastCanvas_ = engine->canvasSize();
  const float w = static_cast<float>(engine->pixelWidth()), h = static_cast<float>(engine->pixelHeight());
  resolution = {w, h};
  canvasSize = resolution / engine->canvasScale();
  if (CameraMove::cm) CameraMove::cm->SetCameraSize(h / w * CameraMove::orthSize);

  // The safe area of the screen in pixels (origin bottom left), from the engine's insets.
  const SafeInsets& in = engine->safeInsets;
  const float px = engine->canvasScale();
  const Rect safe{in.left * px, in.bottom * px, w - (in.left + in.right) * px, h - (in.bottom + in.top) * px};
  // This turns pixels back into canvas units. At scale 3 and height 1920 the canvas is 640 high,
  // so k is 1/3; a top inset of 40 units is 120 pixels above and comes back as 40.
  const float k = canvasSize.y / h;
  safeArea.left = k * safe.x;
  safeArea.right = k * (w - safe.xMax());
  safeArea.bottom = k * safe.y;
  safeArea.top = k * (h - safe.yMax());
  for (const NodeRef& ref : safeAreaRects) {
    Node* rt = ref.get();
    if (!rt) continue;
    // With both anchors on one point, sizeDelta is the whole size of the rectangle and not a
    // margin against its parent.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->pivot = {0, 0};
    rt->anchoredPosition = {safeArea.left, safeArea.bottom};
    rt->sizeDelta = {canvasSize.x - safeArea.right - safeArea.left, canvasSize.y - safeArea.bottom - safeArea.top};
  }
}

}  // namespace mw
