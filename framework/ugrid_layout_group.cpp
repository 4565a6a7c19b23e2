/*
 * Arranges a group's active children in a grid of equal cells and reports how many columns, rows
 * and units that grid takes. The late update compares the child count and group size with those of
 * the last layout; if either differs, or a layout was requested, each child gets its cell's size
 * and position. Layout, cell rectangles and column and row queries share one counting routine,
 * while the preferred sizes count for themselves. Cell positions are not stored, so each query
 * walks the children again.
 */
#include "framework/ugrid_layout_group.h"

#include <algorithm>
#include <cmath>

namespace mw {

std::vector<Node*> ULayoutGroup::rectChildren() const {
  std::vector<Node*> out;
  for (size_t i = 0; i < node()->childCount(); ++i)
    if (Node* c = node()->child(i); c->activeSelf() && !c->destroyed()) out.push_back(c);
  return out;
}

float ULayoutGroup::GetStartOffset(int axis, float required) const {
  const Vec2 size = node()->size();
  const float available = axis == 0 ? size.x - padding.horizontal() : size.y - padding.vertical();
  // Anchors are numbered row by row, so the remainder by 3 is the column and the quotient the row,
  // worth 0, 0.5 or 1 of the free space. MiddleRight is 5, giving 1 across and 0.5 down.
  const int a = static_cast<int>(childAlignment);
  const float fraction = axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
  return (axis == 0 ? padding.left : padding.top) + (available - required) * fraction;
}

void ULayoutGroup::LateUpdate() {
  // A child added or gone, or the group resized, lays the grid out again.
  const size_t count = rectChildren().size();
  const Vec2 size = node()->size();
  // Only count and size are compared, so a change of padding, spacing or child order needs
  // SetDirty or SetLayout.
  if (count != lastCount_ || !(size == lastSize_)) dirty_ = true;
  if (!dirty_) return;
  SetLayout();
}

void UGridLayoutGroup::Counts(int count, int& cellsX, int& cellsY, int& perMainAxis) const {
  const Vec2 size = node()->size();
  const int fixed = std::max(1, constraintCount);
  if (constraint == Constraint::FixedColumnCount) {
    cellsX = fixed;
    cellsY = (count + fixed - 1) / fixed;
  } else if (constraint == Constraint::FixedRowCount) {
    cellsY = fixed;
    cellsX = (count + fixed - 1) / fixed;
  } else {
    // The last cell needs no spacing after it, so one spacing is added before dividing: without
    // padding, a width of 320 with cells of 100 and spacing 10 gives 330 / 110 = 3. The 0.001
    // keeps rounding from losing a cell that just fits.
    const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
    cellsX = stepX <= 0 ? 1 << 30 : std::max(1, static_cast<int>(std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) / stepX)));
    cellsY = stepY <= 0 ? 1 << 30 : std::max(1, static_cast<int>(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) / stepY)));
  }
  perMainAxis = std::max(1, startAxis == Axis::Horizontal ? cellsX : cellsY);
  // Only the cells the children fill count.
  const int lines = count == 0 ? 0 : (count + perMainAxis - 1) / perMainAxis;
  // Shrinks the block to the cells in use, so 2 children with room for 3 across are aligned as 2
  // columns. perMainAxis stays 3.
  if (startAxis == Axis::Horizontal) {
    cellsX = std::clamp(cellsX, 1, std::max(1, count));
    cellsY = std::clamp(cellsY, 1, std::max(1, lines));
  } else {
    cellsY = std::clamp(cellsY, 1, std::max(1, count));
    cellsX = std::clamp(cellsX, 1, std::max(1, lines));
  }
}

int UGridLayoutGroup::columns() const {
  int x = 0, y = 0, per = 0;
  Counts(static_cast<int>(rectChildren().size()), x, y, per);
  return x;
}

int UGridLayoutGroup::rows() const {
  int x = 0, y = 0, per = 0;
  Counts(static_cast<int>(rectChildren().size()), x, y, per);
  return y;
}

float UGridLayoutGroup::preferredWidth() const {
  const int count = static_cast<int>(rectChildren().size());
  int cols = 1;
  // A flexible grid asks for a nearly square shape: 10 children give ceil(3.16) = 4 columns.
  if (constraint == Constraint::FixedColumnCount)
    cols = std::max(1, constraintCount);
  else if (constraint == Constraint::FixedRowCount)
    cols = (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
  else
    cols = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
  cols = std::max(cols, 1);
  return padding.horizontal() + (cellSize.x + spacing.x) * cols - spacing.x;
}

float UGridLayoutGroup::preferredHeight() const {
  const int count = static_cast<int>(rectChildren().size());
  int lines = 1;
  if (constraint == Constraint::FixedColumnCount) {
    lines = (count + std::max(1, constraintCount) - 1) / std::max(1, constraintCount);
  } else if (constraint == Constraint::FixedRowCount) {
    lines = std::max(1, constraintCount);
  } else {
    // The flexible height follows from the node's current width, so the width must be settled
    // first.
    const float width = node()->size().x;
    const float step = cellSize.x + spacing.x;
    const int across = step <= 0 ? 1 : std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / step)));
    lines = (count + across - 1) / across;
  }
  lines = std::max(lines, 1);
  return padding.vertical() + (cellSize.y + spacing.y) * lines - spacing.y;
}

Rect UGridLayoutGroup::CellRect(size_t index) const {
  const int count = static_cast<int>(rectChildren().size());
  int cellsX = 1, cellsY = 1, per = 1;
  Counts(count, cellsX, cellsY, per);
  const Vec2 required{cellsX * cellSize.x + (cellsX - 1) * spacing.x, cellsY * cellSize.y + (cellsY - 1) * spacing.y};
  const Vec2 start{GetStartOffset(0, required.x), GetStartOffset(1, required.y)};
  const int i = static_cast<int>(index);
  // With 3 per line, index 5 is column 2 of row 1 when rows fill first, and column 1 of row 2 when
  // columns do.
  int x = startAxis == Axis::Horizontal ? i % per : i / per;
  int y = startAxis == Axis::Horizontal ? i / per : i % per;
  const int corner = static_cast<int>(startCorner);
  // Odd corners are on the right, 2 and 3 at the bottom. Mirroring stays within the used block: of
  // 3 columns, 0 becomes 2.
  if (corner % 2 == 1) x = cellsX - 1 - x;
  if (corner / 2 == 1) y = cellsY - 1 - y;
  return {start.x + (cellSize.x + spacing.x) * x, start.y + (cellSize.y + spacing.y) * y, cellSize.x, cellSize.y};
}

void UGridLayoutGroup::SetLayout() {
  const std::vector<Node*> children = rectChildren();
  for (size_t i = 0; i < children.size(); ++i) {
    Node* c = children[i];
    const Rect cell = CellRect(i);
    // Anchored at the group's top left; the child's own pivot is kept.
    c->anchorMin = c->anchorMax = {0, 1};
    c->sizeDelta = {cell.w, cell.h};
    // Places the pivot, with y negated because cell rectangles count downward: a 100 by 100 cell
    // at (110, 0) with a centred pivot gives (160, -50).
    c->anchoredPosition = {cell.x + cell.w * c->pivot.x, -(cell.y + cell.h * (1 - c->pivot.y))};
  }
  dirty_ = false;
  lastCount_ = children.size();
  lastSize_ = node()->size();
}

}  // namespace mw
