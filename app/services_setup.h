#pragma once
// The services that live for the whole run (inventory, time manager, sound player), created
// once on the persistent root by the start-up scene. A scene started on its own calls it too;
// services that already exist are left as they are.
#include "platform/engine.h"

namespace mw {

void EnsureServices(Engine& engine);

struct RunOptions;
// Chooses the outside services the command line asks for (remote settings, store), once
// at start-up.
void InstallOutsideServices(const RunOptions& options);

}  // namespace mw
