/*
 * Small components that set a node's rotation, state or child positions from their public fields,
 * mostly in per-frame or lifecycle hooks.
 */
#include "services/behaviours.h"

#include <cmath>

#include "framework/uanim_object.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "services/sound_manager.h"

namespace mw {

// A positive speed lowers the angle: 30 over half a second subtracts 15 degrees.
void Rotator::LateUpdate() { node()->rotation += -Clock::Get().ambientDeltaTime() * rotSpeed; }

void KeepAngleLevel::LateUpdate() {
  // Rotations are relative to the parent, so parents at 30 and 15 need -45 here for a worldAngle
  // of 0.
  float parents = 0;
  for (const Node* p = node()->parent(); p; p = p->parent()) parents += p->rotation;
  node()->rotation = worldAngle - parents;
}

void InfoBox::OnEnable() {
  if (obj) obj->SetState(isActive ? "active" : "disabled");
}

void InfoBox::ChangeState() {
  SoundManager::PlayOneShot("button_click", 1);
  node()->SetActive(true);
  isActive = !isActive;
  for (Button* b : buttons)
    if (b) b->interactable = false;
  if (!obj) return;
  obj->ChangeState(isActive ? "active" : "disabled", speed, [this] {
    for (Button* b : buttons)
      if (b) b->interactable = true;
  });
}

void SetChildsToCircle::UpdateChilds() {
  const int count = static_cast<int>(node()->childCount());
  if (count == 0) return;
  // Whole degrees only: seven children stand 51 apart, leaving 54 between last and first.
  const int step = 360 / count;
  for (int i = 0; i < count; ++i) {
    const float a = (step * i + angOffset) * 3.14159265358979f / 180.f;
    node()->child(i)->anchoredPosition = {range * std::sin(a), range * std::cos(a)};
  }
}

}  // namespace mw
