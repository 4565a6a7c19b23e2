#pragma once
// Back goes back: Escape, a phone's back gesture and the browser's Back close the topmost
// panel that has a way out (a dialog with a cancel, the payment sheet, an offer, the settings,
// the quiz, the shop, the level details, the level list), one at a time. At the main menu
// nothing happens.
#include "platform/engine.h"
#include "platform/node.h"

namespace mw {

// Presses the way out of the topmost open panel, as a tap would; false when there is none.
bool CloseTopPanel(Engine& engine);

// Escape in a scene without keys of its own (the menu): CloseTopPanel.
class BackKey : public Component {
 public:
  void Update() override;
};

}  // namespace mw
