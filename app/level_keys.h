#pragma once
#include "platform/node.h"

namespace mw {

// Desktop keys: letters tap the first free key showing them, Backspace takes the last
// letter back, Return checks, Escape closes the topmost panel over the level, else the word
// panel, else leaves the level.
class LevelKeys : public Component {
 public:
  void Update() override;
};

}  // namespace mw
