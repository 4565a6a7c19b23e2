#pragma once
// Two values whose hash ignores their order: (x, y) and (y, x) hash alike, while
// equality still compares a with a and b with b.
#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

namespace mw {

template <class T>
struct Pair {
  T a{};
  T b{};

  bool operator==(const Pair&) const = default;

  size_t Hash() const {
    size_t ha = std::hash<T>{}(a), hb = std::hash<T>{}(b);
    std::string text = std::to_string(std::min(ha, hb)) + "\\" + std::to_string(std::max(ha, hb));
    return std::hash<std::string>{}(text);
  }
};

}  // namespace mw

template <class T>
struct std::hash<mw::Pair<T>> {
  size_t operator()(const mw::Pair<T>& p) const { return p.Hash(); }
};
