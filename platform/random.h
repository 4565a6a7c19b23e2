#pragma once
// The game's one source of chance: decoy letters, idle offsets of animations, weighted draws
// without a generator of their own, the board's bursts, and the seed of every generator made
// without one. It starts from the device's chance unless the run installs a seed
// (`--seed N`): then a session plays the same way every time, in the headless driver to the
// pixel (the wall clock is pinned by --now). ResetProcessState starts it again from the
// installed seed.
#include <cstdint>
#include <optional>
#include <random>

namespace mw {

class Random {
 public:
  // The run's generator, made from the installed seed (or the device) on first use.
  static Random& Get();
  // The seed the run starts from; nothing = the device's own chance. Starts again from it.
  static void Install(std::optional<uint32_t> seed);
  static std::optional<uint32_t> installedSeed();
  // Starts again from the installed seed (from a new device seed without one).
  static void Reset();

  std::mt19937& engine() { return engine_; }
  // In [0, 1).
  double Unit();
  // Any 32-bit value (for seeding a generator of its own).
  int32_t NextSeed();
  // The millisecond count a generator made now without a seed starts from: the steady clock
  // without an installed seed; with one, the seed plus the game's real seconds since start,
  // so two made in the same millisecond still agree and a replay sees the same counts.
  static int32_t MillisecondSeed();
  // 32 bits of an identifier that must differ between devices and purchases: the device's own
  // chance (a generator seeded with 32 bits would repeat across players), or the seeded stream
  // when the run has a seed, so a replay writes the same identifiers.
  static uint32_t IdentifierBits();

 private:
  explicit Random(uint32_t seed) : engine_(seed) {}
  std::mt19937 engine_;
};

}  // namespace mw
