#pragma once
// Listener lists. A listener is known by its identity: the owner object it belongs to and
// an optional key naming which of the owner's callbacks it is (or a key alone). Adding
// the same identity twice keeps the first listener.
//
// A listener may be a plain callback (void) or a checked one returning bool, where false
// means it failed (the game builds without exceptions):
//  - UEvent<>: a failure ends the invocation and removes every listener (logged).
//  - UEvent<T>: a failure ends the invocation and Invoke returns false; listeners stay.
// Listeners are called in the order they were added. One added during an invocation is
// first called by the next one; one removed during an invocation is not called after
// its removal.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/log.h"

namespace mw {

struct ListenerId {
  const void* owner = nullptr;
  std::string key;

  ListenerId(const void* owner_) : owner(owner_) {}  // NOLINT: implicit by design
  ListenerId(const void* owner_, std::string key_) : owner(owner_), key(std::move(key_)) {}
  ListenerId(const char* key_) : key(key_) {}         // NOLINT
  ListenerId(std::string key_) : key(std::move(key_)) {}  // NOLINT
  bool operator==(const ListenerId&) const = default;
};

namespace detail {

template <class... A>
class ListenerList {
 public:
  using Checked = std::function<bool(A...)>;

  void RemoveListener(const ListenerId& id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
      if ((*it)->id == id) {
        (*it)->removed = true;
        entries_.erase(it);
        return;
      }
    }
  }

  // Every listener of one owner, whatever its key (for an owner that goes away).
  void RemoveListenersOf(const void* owner) {
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
      if (e->id.owner != owner) return false;
      e->removed = true;
      return true;
    });
  }

  void RemoveAllListeners() {
    for (auto& e : entries_) e->removed = true;
    entries_.clear();
  }

  bool HasListener(const ListenerId& id) const { return Find(id) != nullptr; }

 protected:
  struct Entry {
    ListenerId id;
    Checked fn;
    bool removed = false;
  };

  template <class F>
  static Checked MakeChecked(F&& f) {
    using R = std::invoke_result_t<std::decay_t<F>&, A...>;
    static_assert(std::is_void_v<R> || std::is_same_v<R, bool>,
                  "a listener returns nothing, or bool (false = it failed)");
    if constexpr (std::is_same_v<R, bool>) {
      return Checked(std::forward<F>(f));
    } else {
      return [fn = std::decay_t<F>(std::forward<F>(f))](A... args) mutable {
        fn(args...);
        return true;
      };
    }
  }

  // False when the identity is already registered (or the callback is empty).
  bool Add(ListenerId id, Checked fn) {
    if (!fn || Find(id)) return false;
    entries_.push_back(std::make_shared<Entry>(Entry{std::move(id), std::move(fn)}));
    return true;
  }

  // False as soon as a listener fails; the rest are not called.
  bool CallAll(A... args) {
    auto snapshot = entries_;  // keeps each callback alive while it runs
    for (auto& e : snapshot) {
      if (e->removed) continue;
      if (!e->fn(args...)) return false;
    }
    return true;
  }

  const Entry* Find(const ListenerId& id) const {
    for (const auto& e : entries_)
      if (e->id == id) return e.get();
    return nullptr;
  }

  std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace detail

// One-argument form, e.g. UEvent<int> for seconds left. Members declare the
// no-argument form as UEvent<>.
template <class T = void>
class UEvent : public detail::ListenerList<T> {
  using Base = detail::ListenerList<T>;

 public:
  template <class F>
  void AddListener(ListenerId id, F&& action) {
    if (Base::Find(id)) {
      Log::Warning("Can't Add Listener");
      return;
    }
    Base::Add(std::move(id), Base::MakeChecked(std::forward<F>(action)));
  }

  // False when a listener failed: that one ended the call, the failure is the caller's.
  bool Invoke(T t0) { return Base::CallAll(std::move(t0)); }
};

template <>
class UEvent<void> : public detail::ListenerList<> {
  using Base = detail::ListenerList<>;

 public:
  template <class F>
  void AddListener(ListenerId id, F&& action) {
    Base::Add(std::move(id), Base::MakeChecked(std::forward<F>(action)));
  }

  // A failing listener ends the call and clears the list; the failure goes no further.
  void Invoke() {
    if (!Base::CallAll()) {
      Log::Error("UEvent: a listener failed; all listeners removed");
      RemoveAllListeners();
    }
  }

  int ListenerCount() const { return static_cast<int>(entries_.size()); }
};

}  // namespace mw
