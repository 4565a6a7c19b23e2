#pragma once
#include <memory>

#include "platform/node.h"

namespace mw {

// Two halves of a heart that crack apart, tumble and fade over one second.
class HeartBreak : public Component {
 public:
  Node* left = nullptr;
  Node* right = nullptr;
  float length = 1;
  void Update() override;

 private:
  float age_ = 0;
};

std::unique_ptr<Node> MakeHeartBreak();

}  // namespace mw
