#pragma once
// The one list of process-wide state: everything in memory that a new process starts without.
// The driver's `restart`, the benchmarks and every test fixture call ResetProcessState()
// between runs, so a run never sees what the one before it left behind.
//
// Adding a static to the game (a singleton pointer that outlives its component, a registry, a
// cache, a hook or a factory set at run time)? Reset it in ResetProcessState() under its
// owner's heading, and nowhere else. Singleton pointers that a component sets on creation and
// clears on destruction (`ItemManager::im`, `GameManager::gm`, ...) need no entry: the engine
// going away clears them.
//
// Not process state, and so not reset here: the data folder (Storage), the clocks and the
// outside services installed at start-up (platform/services/*), which belong to the host.
namespace mw {

void ResetProcessState();

}  // namespace mw
