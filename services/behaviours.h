#pragma once
// Small interface behaviours: spinning, staying level inside a turning parent, a box that
// opens and closes through its animated states, and children set out on a circle.
#include <vector>

#include "platform/node.h"

namespace mw {

class Button;
class UAnimObject;

// Turns its rectangle by -dt * rotSpeed degrees after every frame.
class Rotator : public Component {
 public:
  float rotSpeed = 30;  // degrees per second
  void LateUpdate() override;
};

// Keeps its world rotation at worldAngle, however its parents turn.
class KeepAngleLevel : public Component {
 public:
  float worldAngle = 0;
  void LateUpdate() override;
};

// A collapsible box: its element goes to "active" or "disabled".
class InfoBox : public Component {
 public:
  bool isActive = false;
  float speed = 0.4f;
  UAnimObject* obj = nullptr;
  std::vector<Button*> buttons;
  void OnEnable() override;
  void ChangeState();
};

// Places child i at range * (sin a, cos a), a = (360 / child count) * i + angOffset degrees,
// the division being an integer one.
class SetChildsToCircle : public Component {
 public:
  float range = 100;
  float angOffset = 0;
  void UpdateChilds();
  void Start() override { UpdateChilds(); }
};

}  // namespace mw
