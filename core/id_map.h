#pragma once
// A map from word id to a value that enumerates in insertion order. The level's words and
// the running level's nodes are walked "in stored order", so a sorted map would change
// which word wins a tie and the order of the progress file.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mw {

template <typename V>
class IdMap {
 public:
  using value_type = std::pair<int32_t, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }
  size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }

  void clear() {
    items_.clear();
    index_.clear();
  }

  // False (and nothing changed) when the id is already present.
  bool insert(int32_t id, V value) {
    if (index_.count(id)) return false;
    index_.emplace(id, items_.size());
    items_.emplace_back(id, std::move(value));
    return true;
  }

  // Inserts a default value at the end when the id is new.
  V& operator[](int32_t id) {
    auto it = index_.find(id);
    if (it != index_.end()) return items_[it->second].second;
    insert(id, V{});
    return items_.back().second;
  }

  bool contains(int32_t id) const { return index_.count(id) != 0; }

  V* find(int32_t id) {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const V* find(int32_t id) const {
    auto it = index_.find(id);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }

  bool erase(int32_t id) {
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(it->second));
    index_.clear();
    for (size_t i = 0; i < items_.size(); ++i) index_.emplace(items_[i].first, i);
    return true;
  }

 private:
  std::vector<value_type> items_;
  std::unordered_map<int32_t, size_t> index_;
};

}  // namespace mw
