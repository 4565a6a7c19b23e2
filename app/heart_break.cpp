#include "app/heart_break.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace mw {
namespace {

// The broken heart's size and its fall, as parts of the effect's length: a quick swell, then
// the halves part, tilt away, rise a little and fall, fading.
struct HeartBreakMetrics {
  Vec2 size{90, 90};
  float swellUntil = 0.15f, swell = 0.35f, shrink = 0.25f;  // scale 1 to 1 + swell, then down by shrink
  float partFrom = 0.12f;
  float tilt = 30, apart = 34, rise = 24, fall = 140;  // degrees, units at the end
};
constexpr HeartBreakMetrics kM{};

}  // namespace

std::unique_ptr<Node> MakeHeartBreak() {
  auto n = std::make_unique<Node>("HeartBreak");
  n->sizeDelta = kM.size;
  n->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  auto half = [&](const char* name, bool fromEnd) {
    Node* h = n->CreateChild(name);
    h->sizeDelta = kM.size;
    Image* img = kit::AddSprite(h, "hearth");
    img->fillMethod = FillMethod::Horizontal;
    img->fillAmount = 0.5f;
    img->fillFromEnd = fromEnd;
    return h;
  };
  auto* hb = n->AddComponent<HeartBreak>();
  hb->left = half("Left", false);
  hb->right = half("Right", true);
  return n;
}

void HeartBreak::Update() {
  age_ += Clock::Get().deltaTime();
  const float p = std::min(age_ / std::max(length, 0.01f), 1.f);
  // A quick swell, then the halves part, tumble and fall.
  node()->scale = p < kM.swellUntil ? 1 + kM.swell * (p / kM.swellUntil)
                                     : 1 + kM.swell - kM.shrink * ((p - kM.swellUntil) / (1 - kM.swellUntil));
  const float q = std::max(0.f, (p - kM.partFrom) / (1 - kM.partFrom));
  const float y = kM.rise * q - kM.fall * q * q;
  if (left) {
    left->rotation = kM.tilt * q;
    left->anchoredPosition = {-kM.apart * q, y};
  }
  if (right) {
    right->rotation = -kM.tilt * q;
    right->anchoredPosition = {kM.apart * q, y};
  }
  if (auto* g = node()->GetComponent<CanvasGroup>()) g->alpha = 1 - q * q * q;
}

}  // namespace mw
