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

// Players never see the developer tools: the settings switch and a stored debug mode count only
// in a developer build (CMake option MW_DEVELOPER) or when the program was started with
// --developer (the page with ?developer). A launch option: the process state's reset clears
// it and a start (or the driver's restart) sets it from the command line again.
bool DeveloperToolsAllowed();
void AllowDeveloperTools(bool allowed);
std::unique_ptr<Node> MakeDeveloperPanel();

}  // namespace mw
