#pragma once
// The game's fixed pseudo-random generator (Knuth's subtractive method, in its
// Numerical Recipes "ran3" form), so a stored seed gives the same result on every device.
#include <cstdint>

namespace mw {

class SeededRandom {
 public:
  // Seeded from a millisecond clock: two made in the same millisecond agree.
  SeededRandom();
  // |seed| of the lowest 32-bit value does not exist; that seed is read as 2147483647.
  explicit SeededRandom(int seed);

  // In [0, 1).
  double Sample();
  // The raw draw behind Sample(), in [0, 2147483647).
  int Next();
  // In [min, max); min itself when max - min < 2 (no draw is used then). max < min is
  // a caller error: it is logged and min is returned without a draw.
  int Next(int min, int max);

  // The seed a generator made now without one would get.
  static int ClockSeed();

 private:
  int32_t NextRaw();
  int32_t table_[56];
  int inext_ = 0;
  int inextp_ = 31;
};

}  // namespace mw
