#pragma once
// The looks of the developer tools: the frame-rate chip (node "FPSCounter", tap it for the
// panel) and the developer panel (node "DeveloperSettings") with one button per tool:
// "ResetGameProgression", "ResetItems", "DeleteTimeStamps", "ResetOtherValues", "ResetAll",
// "ScehuleTestNotification", "SolveLevel" and "DeveloperClose".
#include <memory>

#include "platform/node.h"

namespace mw {

inline constexpr const char* kFPSCounterNode = "FPSCounter";
inline constexpr const char* kDeveloperSettingsNode = "DeveloperSettings";

std::unique_ptr<Node> MakeFPSCounter();
std::unique_ptr<Node> MakeDeveloperPanel();

}  // namespace mw
