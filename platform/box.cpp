/*
 * Copies a Box onto a node's layout fields; the functions that create a child all go through that
 * one copy and differ only in the Box they build.
 */
#include "platform/box.h"

namespace mw::kit {

void Apply(Node* n, const Box& box) {
  n->anchorMin = box.anchorMin;
  n->anchorMax = box.anchorMax;
  n->pivot = box.pivot;
  n->anchoredPosition = box.offset;
  n->sizeDelta = box.size;
}

Node* Place(Node* parent, const std::string& name, const Box& box) {
  Node* n = parent->CreateChild(name);
  Apply(n, box);
  return n;
}

Node* Place(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size) {
  return Place(parent, name, At(anchor, offset, size));
}

Node* Fill(Node* parent, const std::string& name, float inset) { return Place(parent, name, Inset(inset)); }

}  // namespace mw::kit
