#pragma once
// A grid of equal cells for interface lists: children in order fill rows (or columns) from a
// chosen corner, as many per line as fit or a fixed count, the block aligned inside the
// padding. Children are placed by their top-left anchor at the cell size.
#include <vector>

#include "platform/math.h"
#include "platform/node.h"

namespace mw {

// Padding, child alignment and the preferred size of a layout group.
class ULayoutGroup : public Component {
 public:
  enum class TextAnchor : int {
    UpperLeft = 0, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight
  };
  struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
  };

  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  // The group's active children, in order: the ones it lays out.
  std::vector<Node*> rectChildren() const;
  // Where a block of `required` units starts along an axis (0 across, 1 down) inside the
  // padding, by the child alignment.
  float GetStartOffset(int axis, float required) const;

  // Lays the children out again at the end of this frame (or call SetLayout at once).
  void SetDirty() { dirty_ = true; }
  virtual void SetLayout() = 0;
  void LateUpdate() override;

 protected:
  bool dirty_ = true;
  size_t lastCount_ = 0;
  Vec2 lastSize_;
};

class UGridLayoutGroup : public ULayoutGroup {
 public:
  enum class Corner : int { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
  enum class Axis : int { Horizontal = 0, Vertical = 1 };
  enum class Constraint : int { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  // Columns and rows the children take in the group's current width and height.
  int columns() const;
  int rows() const;
  // The width and height the children want with the padding (the minimum along the
  // fixed axis, the preferred one along the other).
  float preferredWidth() const;
  float preferredHeight() const;
  // A child's rectangle in the group, from its top-left corner (x right, y down).
  Rect CellRect(size_t index) const;

  void SetLayout() override;

 private:
  void Counts(int count, int& cellsX, int& cellsY, int& perMainAxis) const;
};

}  // namespace mw
