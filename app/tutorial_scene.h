#pragma once
// The "Tutorial" scene: the Welcome level in the level scene, with the first-run guidance.
#include "platform/node.h"

namespace mw {

inline constexpr const char* kTutorialScene = "Tutorial";
inline constexpr const char* kTutorialHint = "TutorialHint";

void BuildTutorialScene(Node& root);

}  // namespace mw
