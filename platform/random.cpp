/*
 * Keeps one process-wide generator and the optional seed it starts from. The first Get after start
 * or Reset builds the generator; Install and Reset only drop it, so a reference from Get dangles
 * after either.
 */
#include "platform/random.h"

#include <chrono>
#include <cmath>
#include <memory>

#include "platform/clock.h"

namespace mw {
namespace {

struct State {
  std::optional<uint32_t> seed;
  std::unique_ptr<Random> random;
};

State& Run() {
  static State state;
  return state;
}

}  // namespace

Random& Random::Get() {
  State& s = Run();
  if (!s.random) s.random.reset(new Random(s.seed ? *s.seed : std::random_device{}()));
  return *s.random;
}

void Random::Install(std::optional<uint32_t> seed) {
  Run().seed = seed;
  Reset();
}

uint32_t Random::IdentifierBits() {
  // With a seed this draws from the shared stream, so each call shifts the draws that follow.
  if (Run().seed) return Get().engine()();
  return std::random_device{}();
}

std::optional<uint32_t> Random::installedSeed() { return Run().seed; }

void Random::Reset() { Run().random.reset(); }

double Random::Unit() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

int32_t Random::NextSeed() { return std::uniform_int_distribution<int32_t>(INT32_MIN, INT32_MAX)(engine_); }

int32_t Random::MillisecondSeed() {
  uint64_t ms;
  if (const std::optional<uint32_t> seed = Run().seed) {
    // Draws nothing from the stream: seed 7 at 1.25 s gives 7 + 1250 = 1257.
    ms = *seed + static_cast<uint64_t>(std::floor(Clock::Get().unscaledTime() * 1000));
  } else {
    ms = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
  }
  // Keeps the low 32 bits, so a large count wraps and may turn negative.
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

}  // namespace mw
