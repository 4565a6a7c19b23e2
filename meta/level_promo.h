#pragma once
// The panel that presents a level given away by a quest event: its name, summary and word
// counts, a play button, and the level's unlock count-down started for free.
#include <functional>
#include <memory>
#include <string>

#include "platform/node.h"

namespace mw {

class Button;
class Label;
class LevelData;
class UAnimObject;

class LevelPromo : public Component {
 public:
  static constexpr const char* kResource = "LevelGiftPanel";
  // The panel is the running scene's template kResource (SceneTemplates).

  UAnimObject* panel = nullptr;  // "enabled", "disabled"
  Label *title = nullptr, *summary = nullptr, *stats = nullptr;
  Button *play = nullptr, *close = nullptr;

  // The promo of a catalogue level, on top of the scene; nothing (logged) for an unknown name.
  static LevelPromo* ShowUnlockLevelPromo(const std::string& normalizedLevelName);
  void Setup(const std::shared_ptr<LevelData>& level);
  void Close();
};

}  // namespace mw
