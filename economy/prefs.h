#pragma once
// The store of small settings and counters: four typed maps mirrored in "prefs.csv" in
// the data folder, one "key,type,value" line per entry. Every change saves the file.
#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/node.h"

namespace mw {

// A map that keeps its keys in the order they were first added.
template <class V>
class OrderedMap {
 public:
  const V* Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool Contains(const std::string& key) const { return index_.count(key) != 0; }
  // Replaces the value in place, or adds the key at the end.
  void Set(const std::string& key, V value) {
    auto it = index_.find(key);
    if (it != index_.end()) {
      entries_[it->second].second = std::move(value);
      return;
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  const std::vector<std::pair<std::string, V>>& entries() const { return entries_; }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::vector<std::pair<std::string, V>> entries_;
  std::unordered_map<std::string, size_t> index_;
};

// The settings store's place in the scene: it loads the file when enabled and follows the
// application's focus (reloading when it comes back, saving when it goes) like the other stores.
class SettingsStore : public Component {
 public:
  static inline SettingsStore* store = nullptr;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;
  FocusRound focusRound() const override { return FocusRound::Stores; }
};

class Prefs {
 public:
  // Separate name spaces: one key may live in several maps at once.
  static inline OrderedMap<bool> boolValues;
  static inline OrderedMap<int> intValues;
  static inline OrderedMap<float> floatValues;
  static inline OrderedMap<std::optional<std::string>> stringValues;  // nullopt = null text

  // The stored value, else def, else (logged) false / 0 / 0.
  static bool GetBool(const std::string& key, std::optional<bool> def = std::nullopt);
  static int GetInt(const std::string& key, std::optional<int> def = std::nullopt);
  static float GetFloat(const std::string& key, std::optional<float> def = std::nullopt);
  // The stored value (possibly null), else def. Never logs.
  static std::optional<std::string> GetString(const std::string& key, std::optional<std::string> def = std::nullopt);

  static void SetBool(const std::string& key, bool value);
  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, std::optional<std::string> value);

  template <class V>
  static void SetValue(const std::string& key, V value, OrderedMap<V>& map) {
    EnsureLoaded();
    map.Set(key, std::move(value));
    if (batch_ > 0)
      batchWanted_ = true;
    else
      Serialize();
  }

  // While one is alive, changes are saved once, together, when the outermost one ends: values
  // that belong together reach the file in one write.
  struct Batch {
    Batch() { ++batch_; }
    ~Batch() {
      if (--batch_ == 0 && batchWanted_) {
        batchWanted_ = false;
        Serialize();
      }
    }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  // False (logged) when the file could not be written.
  static bool Serialize();
  static void Deserialize();
  static void DeleteAll();
  static std::string prefPath();

  // Forgets the maps without saving; the next access loads the file again (for a
  // switch of the data folder).
  static void Unload();

  // The file text for the current maps.
  static std::string ToText();

  // Called by the scene glue for the store's object.
  static void OnEnable() { Deserialize(); }
  static void OnApplicationFocus(bool focus) {
    // Changes that could not be saved stay in memory rather than be replaced by the older file.
    if (focus && !saveFailed_)
      Deserialize();
    else
      Serialize();
  }
  static void OnDisable() { Serialize(); }
  static void OnDestroy() { Serialize(); }

 private:
  // A write before the first load would replace the file with a nearly empty one:
  // every access loads first if nothing has been loaded yet.
  static void EnsureLoaded();
  static void ClearMaps();
  static inline bool loaded_ = false;
  static inline bool saveFailed_ = false;
  static inline int batch_ = 0;
  static inline bool batchWanted_ = false;
};

}  // namespace mw
