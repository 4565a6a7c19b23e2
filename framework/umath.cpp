/*
 * Weighted picks, random splits and array sums for the game's numbers. Draws from a SeededRandom
 * pass through the pointer form of RandomFloat, which the seed form also calls, so one generator
 * gives a repeatable sequence and advances with each draw. The weighted pick without a generator
 * uses Random::Get() instead. Nothing is kept here between calls.
 */
#include "framework/umath.h"

#include <cmath>
#include <random>

#include "platform/random.h"

namespace mw {
// Walks the running total until it reaches a threshold drawn from 0 to the sum. Weights {1, 3}
// with threshold 2.5 give totals 1, then 4, so index 1.
int UMath::WeigtedRandomSelection(const std::vector<float>& weights, SeededRandom* random) {
  if (weights.empty()) return -1;
  float sum = Sum(weights);
  float x;
  if (random) {
    x = RandomFloat(0, sum, random);
  } else {
    // Both ends inclusive.
    std::uniform_real_distribution<float> dist(0.f, std::nextafter(sum, sum + 1.f));
    // The distribution excludes its upper bound, so that bound is one float step above sum; min
    // brings a draw past sum back to it.
    x = std::min(dist(Random::Get().engine()), sum);
  }
  float total = 0;
  for (size_t i = 0; i < weights.size(); ++i) {
    total += weights[i];
    if (total >= x) return static_cast<int>(i);
  }
  // Only reachable through rounding (or negative weights): the threshold is at the top.
  return static_cast<int>(weights.size()) - 1;
}

int UMath::Sum(const std::vector<int>& array) {
  int sum = 0;
  for (int v : array) sum += v;
  return sum;
}

float UMath::Sum(const std::vector<float>& array) {
  float sum = 0;
  for (float v : array) sum += v;
  return sum;
}

std::vector<int> UMath::Sum(const std::vector<int>& a, const std::vector<int>& b) {
  size_t n = std::min(a.size(), b.size());
  std::vector<int> out(n);
  for (size_t i = 0; i < n; ++i) out[i] = a[i] + b[i];
  return out;
}

std::vector<int> UMath::ArrayOfIndexes(int size) {
  // A negative size must become 0 before the cast, which would otherwise turn it into a huge
  // length.
  std::vector<int> out(static_cast<size_t>(std::max(size, 0)));
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<int>(i);
  return out;
}

std::vector<int> UMath::RandomSplitToArray(int value, int maxSize) {
  // A value below maxSize is not split: 3 over 5 parts gives {3}.
  if (value < maxSize || maxSize <= 0) return ArrayOf(1, value);

  std::vector<float> weights;
  weights.reserve(static_cast<size_t>(maxSize));
  for (int i = 0; i < maxSize; ++i) weights.push_back(RandomFloat(0, 100));
  float sum = Sum(weights);
  // Generators of one millisecond draw alike, so all weights can be 0 together:
  // split evenly rather than divide by zero.
  if (!(sum > 0)) {
    weights.assign(static_cast<size_t>(maxSize), 1.f);
    sum = static_cast<float>(maxSize);
  }

  std::vector<int> parts;
  parts.reserve(weights.size());
  float carry = 0;
  for (float w : weights) {
    float x = value * w / sum;
    float f = x - std::floor(x);
    // The carry hands cut-off fractions to later parts. Splitting 5 by weights {1, 1} makes each x
    // 2.5: the first part is 2 with carry 0.5, the second 3 as the carry reaches 1.
    carry += f;
    parts.push_back(static_cast<int>(std::floor((x - f) + carry)));
    if (carry >= 1) carry -= 1;
  }
  int total = Sum(parts);
  // Float rounding can leave the total off by a little; the first part takes the difference so the
  // sum is exactly value.
  if (total != value) parts[0] += value - total;
  return parts;
}

float UMath::RandomFloat(float min, float max, int seed) {
  SeededRandom random(seed);
  return RandomFloat(min, max, &random);
}

float UMath::RandomFloat(float min, float max, SeededRandom* rand) {
  if (!rand) {
    SeededRandom fresh;
    return RandomFloat(min, max, &fresh);
  }
  return min + (max - min) * static_cast<float>(rand->Next(0, 100000)) / 100000.f;
}

Vec2 UMath::AveragePos(const std::vector<Vec2>& positions) {
  if (positions.empty()) return {};
  Vec2 sum;
  for (const Vec2& p : positions) sum += p;
  return sum / static_cast<float>(positions.size());
}

}  // namespace mw
