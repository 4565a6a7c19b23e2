/*
 * Keeps the scene tree, in which parents own children and components through unique pointers while
 * a NodeRef shares a cell that is nulled on destruction. Changes to a node's parent or active flag
 * compare its activity before and after, and the difference becomes Awake, OnEnable and OnDisable
 * calls down the subtree. Those callbacks may change the tree themselves, so the walks go by index
 * and weak handle. Sizes and transforms are worked out from the parent chain at each call, with
 * nothing cached.
 */
#include "platform/node.h"

#include <algorithm>
#include <typeinfo>

namespace mw {

NodeRef::NodeRef(Node* n) {
  if (n) cell_ = n->cell_;
}

// --- Component

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Here only the flag is kept; ActivateComponents reads it when the node becomes active.
  if (!node_ || !node_->live() || !node_->activeInHierarchy()) return;
  if (e && !live_) {
    if (!awoken_) {
      awoken_ = true;
      Awake();
    }
    live_ = true;
    OnEnable();
  } else if (!e && live_) {
    live_ = false;
    OnDisable();
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy(); }

std::string_view Component::typeName() const { return typeid(*this).name(); }

// --- Node

Node::Node(std::string n) : name(std::move(n)), cell_(std::make_shared<Node*>(this)) {}

Node::~Node() {
  if (!destroyed_) DestroyNow();
}

Node* Node::CreateChild(std::string childName) { return AddChild(std::make_unique<Node>(std::move(childName))); }

Node* Node::AddChild(std::unique_ptr<Node> child, int index) {
  Node* raw = child.get();
  // Has to be read before parent_ changes, because activity depends on the ancestors.
  bool wasActive = raw->activeInHierarchy() && raw->live();
  ++activityChanges_;
  raw->parent_ = this;
  if (index < 0 || index > static_cast<int>(children_.size())) index = static_cast<int>(children_.size());
  children_.insert(children_.begin() + index, std::move(child));
  // Liveness comes first, since RefreshActivity does nothing on a node that is not live.
  if (raw->live_ != live_) raw->SetLiveRecursive(live_);
  raw->RefreshActivity(wasActive);
  return raw;
}

std::unique_ptr<Node> Node::Detach() {
  if (!parent_) return nullptr;
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  // Taking ownership before the erase keeps this node alive; the caller then decides its fate.
  std::unique_ptr<Node> self = std::move(*it);
  sib.erase(it);
  bool wasActive = activeInHierarchy() && live_;
  ++activityChanges_;
  parent_ = nullptr;
  if (wasActive) DeactivateComponents();
  return self;
}

// newParent must lie outside this subtree, or the node would end up owning itself. A root is left
// alone, since no parent holds its pointer to hand over.
void Node::SetParent(Node* newParent, int index) {
  if (newParent == parent_ && index < 0) return;
  if (!parent_ || !newParent) return;
  // Move without lifecycle noise when both trees are live and activity does not change.
  bool wasActive = activeInHierarchy() && live_;
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  sib.erase(it);
  parent_ = newParent;
  auto& dst = newParent->children_;
  // The index counts positions after removal: in A, B, C, moving A to 2 under the same parent
  // gives B, C, A.
  if (index < 0 || index > static_cast<int>(dst.size())) index = static_cast<int>(dst.size());
  dst.insert(dst.begin() + index, std::move(self));
  if (live_ != newParent->live_) {
    // OnDisable goes out while the node still counts as live; in the other direction nothing was
    // active, so RefreshActivity starts from false.
    if (wasActive && !newParent->live_) DeactivateComponents();
    SetLiveRecursive(newParent->live_);
    if (newParent->live_) RefreshActivity(false);
  } else {
    RefreshActivity(wasActive);
  }
}

int Node::GetSiblingIndex() const {
  if (!parent_) return 0;
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return static_cast<int>(i);
  return 0;
}

void Node::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  int cur = GetSiblingIndex();
  index = std::clamp(index, 0, static_cast<int>(sib.size()) - 1);
  if (cur == index) return;
  auto self = std::move(sib[cur]);
  sib.erase(sib.begin() + cur);
  sib.insert(sib.begin() + index, std::move(self));
}

Node* Node::Find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty() && n) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const Node* next = nullptr;
    // Among children of the same name the first is followed, with no return to the others if the
    // rest of the path fails.
    for (auto& c : n->children_)
      if (c->name == part) {
        next = c.get();
        break;
      }
    n = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<Node*>(n);
}

Node* Node::FindDeep(std::string_view n) const {
  // Depth first: a match deep in an early child wins over a direct child further on.
  for (auto& c : children_) {
    if (c->name == n) return c.get();
    if (Node* f = c->FindDeep(n)) return f;
  }
  return nullptr;
}

std::string Node::Path() const { return parent_ ? parent_->Path() + "/" + name : name; }

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

bool Node::IsDescendantOf(const Node* other) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == other) return true;
  return false;
}

bool Node::activeInHierarchy() const {
  for (const Node* n = this; n; n = n->parent_)
    if (!n->active_) return false;
  return true;
}

void Node::SetActive(bool active) {
  if (active_ == active) return;
  bool was = activeInHierarchy() && live_;
  ++activityChanges_;
  active_ = active;
  RefreshActivity(was);
}

void Node::RefreshActivity(bool wasActive) {
  if (!live_) return;
  bool now = activeInHierarchy();
  if (now == wasActive) return;
  if (now)
    ActivateComponents();
  else
    DeactivateComponents();
}

void Node::ActivateComponents() {
  if (!active_ || destroyed_) return;
  // Awake of the whole subtree first, then OnEnable, so siblings can find each other.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->awoken_ && !c->destroyed_) {
      c->awoken_ = true;
      c->Awake();
    }
  }
  // By now this node's components are awake, disabled ones too. The index loop survives a vector
  // that grows during a callback, and activeInHierarchy is asked again because an earlier OnEnable
  // may have hidden the node. Children come after this loop, so a parent's OnEnable runs before a
  // child's Awake.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->enabled_ && !c->live_ && !c->destroyed_ && activeInHierarchy()) {
      c->live_ = true;
      c->OnEnable();
    }
  }
  // A child may move itself elsewhere (DontDestroyOnLoad) while it wakes: walk a snapshot.
  std::vector<NodeRef> kids;
  kids.reserve(children_.size());
  for (auto& ch : children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (Node* ch = k.get(); ch && ch->parent_ == this) ch->ActivateComponents();
}

void Node::DeactivateComponents() {
  // Children go first, the reverse of activation.
  std::vector<NodeRef> kids;
  kids.reserve(children_.size());
  for (auto& ch : children_) kids.emplace_back(ch.get());
  for (auto& k : kids)
    if (Node* ch = k.get(); ch && ch->parent_ == this) ch->DeactivateComponents();
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->live_) {
      // Cleared before the call, so a nested deactivation cannot send OnDisable twice.
      c->live_ = false;
      c->OnDisable();
    }
  }
}

void Node::SetLiveRecursive(bool live) {
  live_ = live;
  for (auto& c : children_) c->SetLiveRecursive(live);
}

void Node::AttachComponent(std::unique_ptr<Component> c) {
  ++activityChanges_;
  Component* raw = c.get();
  raw->node_ = this;
  // The component is in the list before Awake, so GetComponent finds it there. On an inactive node
  // Awake waits for activation.
  components_.push_back(std::move(c));
  if (live_ && activeInHierarchy()) {
    raw->awoken_ = true;
    raw->Awake();
    if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy()) {
      raw->live_ = true;
      raw->OnEnable();
    }
  }
}

void Node::DestroyNow() {
  if (destroyed_) return;
  ++activityChanges_;
  if (live_ && activeInHierarchy()) DeactivateComponents();
  // Set before the callbacks that follow, so a nested destroy returns at once. Children go before
  // this node's components, and the cell is nulled last, so handles to this node still work inside
  // its OnDestroy calls.
  destroyed_ = true;
  for (auto& ch : children_) ch->DestroyNow();
  for (auto& c : components_) {
    if (c->awoken_ && !c->destroyed_) c->OnDestroy();
    c->destroyed_ = true;
  }
  *cell_ = nullptr;
}

void Node::DestroyImmediate() {
  DestroyNow();
  if (parent_) Detach();  // the returned owner frees this node
}

void Node::PurgeDestroyedComponents() {
  ++activityChanges_;  // freed components leave every list that held them
  components_.erase(std::remove_if(components_.begin(), components_.end(),
                                   [](auto& c) { return c->destroyed_; }),
                    components_.end());
}

void Node::Stretch(float inset) {
  anchorMin = {0, 0};
  anchorMax = {1, 1};
  pivot = {0.5f, 0.5f};
  anchoredPosition = {0, 0};
  // Inset 10 gives -20, so a parent 200 wide leaves 180.
  sizeDelta = {-2 * inset, -2 * inset};
}

Vec2 Node::size() const {
  Vec2 ps = parent_ ? parent_->size() : Vec2{0, 0};
  // Anchors that coincide leave sizeDelta as the whole size, and so does a root, whose parent size
  // counts as zero.
  return {(anchorMax.x - anchorMin.x) * ps.x + sizeDelta.x, (anchorMax.y - anchorMin.y) * ps.y + sizeDelta.y};
}

Rect Node::localRect() const {
  Vec2 s = size();
  return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Affine Node::LocalToParent() const {
  if (!parent_) return Affine::TRS(anchoredPosition, rotation, scale);
  Rect pr = parent_->localRect();
  // The pivot sits at the pivot-weighted point of the anchor box, plus the offset.
  Vec2 amin{pr.x + anchorMin.x * pr.w, pr.y + anchorMin.y * pr.h};
  Vec2 amax{pr.x + anchorMax.x * pr.w, pr.y + anchorMax.y * pr.h};
  // In a parent spanning -100 to 100, anchors 0 and 1 with pivot 0.25 give -50.
  Vec2 pos{amin.x + (amax.x - amin.x) * pivot.x, amin.y + (amax.y - amin.y) * pivot.y};
  return Affine::TRS(pos + anchoredPosition, rotation, scale);
}

Affine Node::LocalToWorld() const {
  Affine m = LocalToParent();
  for (const Node* n = parent_; n; n = n->parent_) m = n->LocalToParent() * m;
  return m;
}

void Node::SetWorldPosition(Vec2 p) {
  Affine parentWorld = parent_ ? parent_->LocalToWorld() : Affine{};
  Vec2 inParent = parentWorld.Inverse().Apply(p);
  Vec2 cur = LocalToParent().Apply({0, 0});
  // The offset is added outside rotation and scale, so a shift in parent space moves the pivot by
  // the same amount.
  anchoredPosition += inParent - cur;
}

Rect Node::WorldRect() const {
  Rect r = localRect();
  Affine m = LocalToWorld();
  // All four corners are needed, as rotation can make any of them the outermost.
  Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

Vec2 Node::WorldCenter() const { return LocalToWorld().Apply(localRect().center()); }

}  // namespace mw
