#pragma once
#include "platform/node.h"

namespace mw {

// Desktop keys: letters tap the first free key showing them, Backspace takes the last
// letter back, Return checks, Escape closes the word panel or leaves the level.
class LevelKeys : public Component {
 public:
  void Update() override;
};

}  // namespace mw
