#pragma once
// The services that live for the whole run (inventory, time manager, sound player), created
// once on the persistent root by the first scene that needs them.
#include "platform/engine.h"

namespace mw {

void EnsureServices(Engine& engine);

}  // namespace mw
