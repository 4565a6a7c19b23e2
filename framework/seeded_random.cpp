/*
 * Fills a table from the seed, then makes each draw by subtracting one entry from another and
 * storing the result back. Sample() and both Next() forms share that table and its two indices, so
 * a result depends on the seed and on the draws before it.
 */
#include "framework/seeded_random.h"

#include <chrono>
#include <climits>
#include <string>

#include "platform/random.h"
#include "platform/log.h"

namespace mw {
namespace {

constexpr int32_t kBig = 2147483647;
constexpr int32_t kSeed = 161803398;

// The table arithmetic wraps at 32 bits (large seeds push it past the range);
// done unsigned so the wrap is defined and the same on every compiler.
int32_t Sub(int32_t a, int32_t b) { return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
int32_t AddBig(int32_t a) { return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(kBig)); }

}  // namespace

int SeededRandom::ClockSeed() { return Random::MillisecondSeed(); }

SeededRandom::SeededRandom() : SeededRandom(ClockSeed()) {}

SeededRandom::SeededRandom(int seed) {
  // Seeds 5 and -5 give the same sequence.
  int32_t magnitude = seed == INT_MIN ? INT_MAX : (seed < 0 ? -seed : seed);
  int32_t mj = Sub(kSeed, magnitude);
  table_[0] = 0;
  table_[55] = mj;
  int32_t mk = 1;
  for (int i = 1; i < 55; ++i) {
    // 21 and 55 share no factor, so the steps 21, 42, 8, ... reach each slot from 1 to 54 once.
    int ii = (21 * i) % 55;
    table_[ii] = mk;
    mk = Sub(mj, mk);
    if (mk < 0) mk = AddBig(mk);
    mj = table_[ii];
  }
  for (int pass = 0; pass < 4; ++pass) {
    for (int i = 1; i < 56; ++i) {
      // From i = 25 on, the partner entry was already changed in this pass, so the order matters.
      table_[i] = Sub(table_[i], table_[1 + (i + 30) % 55]);
      if (table_[i] < 0) table_[i] = AddBig(table_[i]);
    }
  }
  inext_ = 0;
  inextp_ = 31;
}

int32_t SeededRandom::NextRaw() {
  if (++inext_ >= 56) inext_ = 1;
  if (++inextp_ >= 56) inextp_ = 1;
  int32_t v = Sub(table_[inext_], table_[inextp_]);
  if (v < 0) v = AddBig(v);
  table_[inext_] = v;
  return v;
}

double SeededRandom::Sample() { return NextRaw() / static_cast<double>(kBig); }

int SeededRandom::Next() { return NextRaw(); }

int SeededRandom::Next(int min, int max) {
  if (max < min) {
    Log::Error("SeededRandom.Next: max " + std::to_string(max) + " is below min " + std::to_string(min));
    return min;
  }
  // Widened first, since INT_MIN to INT_MAX spans 4294967295, which overflows int but fits
  // uint32_t.
  uint32_t range = static_cast<uint32_t>(static_cast<int64_t>(max) - min);
  if (range < 2) return min;
  return static_cast<int>(min + static_cast<int64_t>(range * Sample()));
}

}  // namespace mw

