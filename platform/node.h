#pragma once
// The scene tree: a Node is a rectangle (anchors, pivot, size, scale, rotation) that owns
// its children and its components. Coordinates grow rightwards and upwards.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/math.h"

namespace mw {

class Node;
class Engine;
struct PointerEvent;

// Weak handle: turns null once the node is destroyed.
class NodeRef {
 public:
  NodeRef() = default;
  explicit NodeRef(Node* n);
  Node* get() const { return cell_ ? *cell_ : nullptr; }
  Node* operator->() const { return get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const NodeRef& o) const { return get() == o.get(); }

 private:
  std::shared_ptr<Node*> cell_;
};

class Component {
 public:
  virtual ~Component() = default;
  Node* node() const { return node_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;
  std::string_view typeName() const;

  // Lifecycle, called by the engine.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // The defaults note that they are not overridden, so the frame stops calling them.
  virtual void Update() { noUpdate_ = true; }
  virtual void LateUpdate() { noLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool focus) {}
  // The engine tells components of a focus change in rounds: when focus comes back the stores
  // reload their files first, then the count-downs resume from what they hold, then every view
  // follows; when it goes, the other way round.
  enum class FocusRound { Stores = 0, CountDowns = 1, Views = 2 };
  virtual FocusRound focusRound() const { return FocusRound::Views; }

  // Pointer handling. A component that returns true from BlocksPointer takes part in hit tests.
  virtual bool BlocksPointer() const { return false; }
  virtual bool HandlesPointer() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual bool HandlesScroll() const { return false; }
  virtual void OnPointerDown(const PointerEvent&) {}
  virtual void OnPointerUp(const PointerEvent&) {}
  virtual void OnPointerClick(const PointerEvent&) {}
  virtual void OnBeginDrag(const PointerEvent&) {}
  virtual void OnDrag(const PointerEvent&) {}
  virtual void OnEndDrag(const PointerEvent&) {}
  virtual void OnScroll(const PointerEvent&) {}

 private:
  friend class Node;
  friend class Engine;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool noUpdate_ = false, noLateUpdate_ = false;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable delivered, OnDisable not yet
  bool destroyed_ = false;
};

class Node {
 public:
  explicit Node(std::string name = "Node");
  ~Node();
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;

  // --- identity and tree
  std::string name;
  Node* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Node* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  Node* CreateChild(std::string childName);
  Node* AddChild(std::unique_ptr<Node> child, int index = -1);
  // Moves this node (with its subtree) under another parent; keeps its local layout values.
  void SetParent(Node* newParent, int index = -1);
  std::unique_ptr<Node> Detach();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling() { SetSiblingIndex(1 << 30); }
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  Node* Find(std::string_view path) const;      // "a/b/c" by child names
  Node* FindDeep(std::string_view name) const;  // first descendant of that name
  std::string Path() const;
  Node* Root();
  bool IsDescendantOf(const Node* other) const;
  NodeRef ref() { return NodeRef(this); }

  // --- activity
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool destroyed() const { return destroyed_; }
  // Counts every change that can alter which nodes are active in their hierarchy (a node
  // shown or hidden, attached, detached or destroyed), so a frame's sweep knows when its
  // list of active components can still be trusted without walking up the tree.
  static uint64_t activityChanges() { return activityChanges_; }
  // Destroys the subtree now and frees it (Engine::Destroy waits for the frame end).
  // The caller must not touch this node afterwards.
  void DestroyImmediate();

  // --- rectangle
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
  float scale = 1;
  float rotation = 0;  // degrees, counter-clockwise about the view axis
  void SetAnchors(Vec2 min, Vec2 max) { anchorMin = min; anchorMax = max; }
  void Stretch(float inset = 0);  // fill the parent, inset on every side
  void SetSize(Vec2 s) { sizeDelta = s; }

  Vec2 size() const;                 // resolved width and height in own units
  Rect localRect() const;            // (-pivot * size, size)
  Affine LocalToParent() const;      // from own space to the parent's space
  Affine LocalToWorld() const;       // to the space of the tree root (canvas or board)
  Vec2 WorldPosition() const { return LocalToWorld().Apply({0, 0}); }
  void SetWorldPosition(Vec2 p);     // moves anchoredPosition so the pivot lands on p
  Rect WorldRect() const;            // axis-aligned bounds of the rectangle in root space
  Vec2 WorldCenter() const;

  // --- components
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf())
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf()) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // The tree this node is in belongs to a live scene (components get lifecycle calls).
  bool live() const { return live_; }

 private:
  friend class Engine;
  friend class Component;
  friend class NodeRef;
  static inline uint64_t activityChanges_ = 0;
  void AttachComponent(std::unique_ptr<Component> c);
  void RefreshActivity(bool wasActive);  // deliver enable/disable after a change
  void SetLiveRecursive(bool live);
  void ActivateComponents();
  void DeactivateComponents();
  void DestroyNow();                     // OnDestroy for the subtree, then null the handle
  void PurgeDestroyedComponents();

  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  std::shared_ptr<Node*> cell_;
  bool active_ = true;
  bool live_ = false;
  bool destroyed_ = false;
};

}  // namespace mw
