#pragma once
// Numbers, arrays and random choices shared by the whole game.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/seeded_random.h"
#include "platform/log.h"
#include "platform/math.h"

namespace mw {

namespace detail {
// The "empty" element that FillEmpty may replace: a null pointer, an empty optional
// or an empty handle. Plain values (numbers, records) are never empty.
template <class T>
bool IsNullElement(const T& v) {
  if constexpr (std::is_pointer_v<T>) {
    return v == nullptr;
  } else if constexpr (requires { v.has_value(); }) {
    return !v.has_value();
  } else if constexpr (requires { v == nullptr; }) {
    return v == nullptr;
  } else {
    return false;
  }
}
}  // namespace detail

struct UMath {
  // Index drawn with probability proportional to its weight; -1 for no weights.
  // Without a generator the threshold comes from the process-wide random source.
  static int WeigtedRandomSelection(const std::vector<float>& weights, SeededRandom* random = nullptr);
  static int WeigtedRandomSelection(const std::vector<float>& weights, SeededRandom& random) {
    return WeigtedRandomSelection(weights, &random);
  }

  static int Sum(const std::vector<int>& array);
  static float Sum(const std::vector<float>& array);
  // Element-wise, as long as the shorter one.
  static std::vector<int> Sum(const std::vector<int>& a, const std::vector<int>& b);

  template <class T>
  static std::vector<T> ArrayOf(const T& item, int count) {
    return std::vector<T>(static_cast<size_t>(std::max(count, 0)), item);
  }
  static std::vector<int> ArrayOfIndexes(int size);

  // As long as the longer input: a[i] while a has it, else b[i]; with fillNullsWithB an
  // empty a[i] is replaced by b[i] where b has one.
  template <class T>
  static std::vector<T> FillEmpty(const std::vector<T>& a, const std::vector<T>& b, bool fillNullsWithB) {
    size_t n = std::max(a.size(), b.size());
    std::vector<T> out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) {
      if (i < a.size()) {
        out.push_back(fillNullsWithB && i < b.size() && detail::IsNullElement(a[i]) ? b[i] : a[i]);
      } else {
        out.push_back(b[i]);
      }
    }
    return out;
  }

  // count distinct elements in draw order; count >= size gives the array as it is.
  template <class T>
  static std::vector<T> RandChoose(const std::vector<T>& array, int count, std::optional<int> seed = std::nullopt) {
    if (count >= static_cast<int>(array.size())) return array;
    if (count < 0) {
      Log::Error("UMath.RandChoose: negative count " + std::to_string(count));
      return {};
    }
    std::vector<T> working(array);
    std::vector<T> result;
    result.reserve(static_cast<size_t>(count));
    SeededRandom random = seed ? SeededRandom(*seed) : SeededRandom();
    for (int i = 0; i < count; ++i) {
      int k = random.Next(0, static_cast<int>(working.size()));
      result.push_back(working[static_cast<size_t>(k)]);
      working.erase(working.begin() + k);
    }
    return result;
  }

  // array[indexes[0]], array[indexes[1]], ...; an index outside the array is a caller
  // error: logged and left out.
  template <class T>
  static std::vector<T> Choose(const std::vector<T>& array, const std::vector<int>& indexes) {
    std::vector<T> out;
    out.reserve(indexes.size());
    for (int i : indexes) {
      if (i < 0 || i >= static_cast<int>(array.size())) {
        Log::Error("UMath.Choose: index " + std::to_string(i) + " outside an array of " +
                   std::to_string(array.size()));
        continue;
      }
      out.push_back(array[static_cast<size_t>(i)]);
    }
    return out;
  }

  static float UnboundedLerp(float a, float b, float frac) { return a + (b - a) * frac; }

  // value split into at most maxSize random parts (each >= 0) that add up to value.
  static std::vector<int> RandomSplitToArray(int value, int maxSize);

  // min + (max - min) * Next(0, 100000) / 100000 of the first draw of a generator seeded with seed.
  static float RandomFloat(float min, float max, int seed);
  // The same draw from rand; a fresh unseeded generator when rand is null.
  static float RandomFloat(float min, float max, SeededRandom* rand = nullptr);
  static float RandomFloat(float min, float max, SeededRandom& rand) { return RandomFloat(min, max, &rand); }

  template <class T>
  static std::vector<T> Merge(const std::vector<std::vector<T>>& array) {
    std::vector<T> out;
    for (const auto& inner : array) out.insert(out.end(), inner.begin(), inner.end());
    return out;
  }

  // Mean of the points; the origin for none.
  static Vec2 AveragePos(const std::vector<Vec2>& positions);

  // Elements of array that do not occur in remove, order kept.
  template <class T>
  static std::vector<T> Remove(const std::vector<T>& array, const std::vector<T>& remove) {
    std::vector<T> out;
    for (const auto& x : array)
      if (std::find(remove.begin(), remove.end(), x) == remove.end()) out.push_back(x);
    return out;
  }

  // Elements of a that occur in b, order and repeats of a kept.
  template <class T>
  static std::vector<T> Intersection(const std::vector<T>& a, const std::vector<T>& b) {
    std::vector<T> out;
    for (const auto& x : a)
      if (std::find(b.begin(), b.end(), x) != b.end()) out.push_back(x);
    return out;
  }
};

}  // namespace mw
