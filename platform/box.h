#pragma once
// The one way a node is placed in its parent, for every builder and relayout above the engine
// (the interface kit's screens in app/ and the game's own parts in core/).
#include <string>

#include "platform/math.h"
#include "platform/node.h"

namespace mw::kit {

// Where a node sits in its parent, the one way a builder or a relayout places a node: the
// anchors (a point or a part of the parent, 0..1 each way), the pivot, the offset of the pivot
// from the anchors and the size beyond them (Unity's rect-transform fields).
struct Box {
  Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  Vec2 offset{0, 0};
  Vec2 size{100, 100};
};
// Centred at a point of the parent (0..1 each way) plus offset.
constexpr Box At(Vec2 anchor, Vec2 offset, Vec2 size) { return {anchor, anchor, {0.5f, 0.5f}, offset, size}; }
// At a point of the parent with its own pivot there (a bottom edge, a corner).
constexpr Box AtPivot(Vec2 anchor, Vec2 pivot, Vec2 offset, Vec2 size) { return {anchor, anchor, pivot, offset, size}; }
// Filling the parent, inset on every side.
constexpr Box Inset(float inset = 0) { return {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-2 * inset, -2 * inset}}; }
// Over a part of the parent (min..max), offsetMin from the lower-left anchor and offsetMax from
// the upper-right one.
constexpr Box Span(Vec2 min, Vec2 max, Vec2 offsetMin = {0, 0}, Vec2 offsetMax = {0, 0}) {
  return {min, max, {0.5f, 0.5f}, (offsetMin + offsetMax) / 2, offsetMax - offsetMin};
}
// Across the top of the parent, `top` units down, `height` tall, inset left and right.
constexpr Box TopStrip(float top, float height, float left = 60, float right = 60) {
  return {{0, 1}, {1, 1}, {0.5f, 1}, {(left - right) / 2, -top}, {-(left + right), height}};
}

// Centred `x` right of the parent's top centre, its own top `top` units below the parent's top.
constexpr Box BelowTop(float x, float top, Vec2 size) { return At({0.5f, 1}, {x, -(top + size.y / 2)}, size); }
// Across the bottom of the parent, `bottom` units up, `height` tall, inset left and right.
constexpr Box BottomStrip(float bottom, float height, float left = 60, float right = 60) {
  return {{0, 0}, {1, 0}, {0.5f, 0}, {(left - right) / 2, bottom}, {-(left + right), height}};
}

// Puts an existing node in its box (a relayout moves nodes this way).
void Apply(Node* n, const Box& box);
// A new child in its box.
Node* Place(Node* parent, const std::string& name, const Box& box);
// Shorthands of Place: centred at a point of the parent, and filling it.
Node* Place(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size);
Node* Fill(Node* parent, const std::string& name, float inset = 0);

}  // namespace mw::kit
