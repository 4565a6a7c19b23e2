#include "app/heart_break.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace mw {

std::unique_ptr<Node> MakeHeartBreak() {
  auto n = std::make_unique<Node>("HeartBreak");
  n->sizeDelta = {90, 90};
  n->AddComponent<CanvasGroup>()->blocksRaycasts = false;
  auto half = [&](const char* name, bool fromEnd) {
    Node* h = n->CreateChild(name);
    h->sizeDelta = {90, 90};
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
  node()->scale = p < 0.15f ? 1 + 0.35f * (p / 0.15f) : 1.35f - 0.25f * ((p - 0.15f) / 0.85f);
  const float q = std::max(0.f, (p - 0.12f) / 0.88f);
  if (left) {
    left->rotation = 30 * q;
    left->anchoredPosition = {-34 * q, 24 * q - 140 * q * q};
  }
  if (right) {
    right->rotation = -30 * q;
    right->anchoredPosition = {34 * q, 24 * q - 140 * q * q};
  }
  if (auto* g = node()->GetComponent<CanvasGroup>()) g->alpha = 1 - q * q * q;
}

}  // namespace mw
