// The grid layout group: cells filled along an axis from a corner, as many per line as fit
// or a fixed count, the block aligned inside the padding.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/ugrid_layout_group.h"
#include "platform/engine.h"

namespace mw {
namespace {

using G = UGridLayoutGroup;
using A = ULayoutGroup::TextAnchor;

// One layout with its expected result. The flexible cases also carry a count of 2, which must have
// no effect: some of them expect three columns.
struct GridCase {
  // Also used as the test's name suffix, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  Vec2 size;
  int children;
  G::Constraint constraint;
  int count;
  G::Corner corner;
  G::Axis axis;
  A alignment;
  int columns, rows;
  std::vector<Vec2> cells;  // top-left corners, from the group's top left, down positive
};
void PrintTo(const GridCase& c, std::ostream* os) { *os << c.name; }

class GridTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridTest, PlacesEveryChildInItsCell) {
  const GridCase& c = GetParam();
  Engine engine;
  Node* group = engine.sceneRoot()->CreateChild("Grid");
  group->sizeDelta = c.size;
  auto* grid = group->AddComponent<G>();
  grid->cellSize = {100, 50};
  // Cell plus gap gives a step of 110 across and 55 down, from which the expected positions are
  // built.
  grid->spacing = {10, 5};
  // Takes 40 off the width and 20 off the height; the first cell of a top-left layout therefore
  // starts at (20, 10).
  grid->padding = {20, 20, 10, 10};
  grid->constraint = c.constraint;
  grid->constraintCount = c.count;
  grid->startCorner = c.corner;
  grid->startAxis = c.axis;
  grid->childAlignment = c.alignment;
  std::vector<Node*> kids;
  for (int i = 0; i < c.children; ++i) kids.push_back(group->CreateChild("Child " + std::to_string(i)));
  // If this child took a cell, the case with two children would report three columns instead of
  // two.
  Node* hidden = group->CreateChild("Hidden");
  hidden->SetActive(false);  // inactive children take no cell
  // Lays out directly, so no engine frame is needed before the positions are read.
  grid->SetLayout();
  EXPECT_EQ(grid->columns(), c.columns);
  EXPECT_EQ(grid->rows(), c.rows);
  ASSERT_EQ(c.cells.size(), kids.size());
  const Rect g = group->localRect();
  for (size_t i = 0; i < kids.size(); ++i) {
    // The child's rectangle in the group's space, as its top-left corner measured downward.
    const Rect r = kids[i]->localRect();
    // The y axis points up, so the top edge is yMax. The expected cells count downward, which is
    // why y is subtracted from the group's top below.
    const Vec2 topLeft = kids[i]->LocalToParent().Apply({r.x, r.yMax()});
    EXPECT_NEAR(topLeft.x - g.x, c.cells[i].x, 1e-3) << "child " << i;
    EXPECT_NEAR(g.yMax() - topLeft.y, c.cells[i].y, 1e-3) << "child " << i;
    EXPECT_EQ(kids[i]->size(), Vec2(100, 50)) << "child " << i;
  }
}

// The expected values are worked out by hand. With two fixed rows, five children need three
// columns, the last one half filled. In the 50 wide group (50 - 40 + 10) / 110 rounds down to 0,
// and the layout falls back to one column.
INSTANTIATE_TEST_SUITE_P(
    Layouts, GridTest,
    ::testing::Values(
        // 360 wide: (360 - 40 + 10) / 110 = 3 across.
        GridCase{"flexible_rows_from_upper_left", {360, 300}, 5, G::Constraint::Flexible, 2, G::Corner::UpperLeft,
                 G::Axis::Horizontal, A::UpperLeft, 3, 2,
                 {{20, 10}, {130, 10}, {240, 10}, {20, 65}, {130, 65}}},
        GridCase{"fixed_two_columns_centred", {360, 300}, 3, G::Constraint::FixedColumnCount, 2, G::Corner::UpperLeft,
                 G::Axis::Horizontal, A::UpperCenter, 2, 2,
                 // 210 wide block in 320: starts 55 in from the padding.
                 {{75, 10}, {185, 10}, {75, 65}}},
        GridCase{"from_the_upper_right", {360, 300}, 4, G::Constraint::Flexible, 2, G::Corner::UpperRight,
                 G::Axis::Horizontal, A::UpperLeft, 3, 2,
                 {{240, 10}, {130, 10}, {20, 10}, {240, 65}}},
        GridCase{"down_the_columns_first", {360, 300}, 5, G::Constraint::FixedRowCount, 2, G::Corner::UpperLeft,
                 G::Axis::Vertical, A::UpperLeft, 3, 2,
                 {{20, 10}, {20, 65}, {130, 10}, {130, 65}, {240, 10}}},
        GridCase{"from_the_lower_left_aligned_low", {360, 300}, 2, G::Constraint::Flexible, 2, G::Corner::LowerLeft,
                 G::Axis::Horizontal, A::LowerLeft, 2, 1,
                 // One row of 50 in 280 of height: 230 down from the padding.
                 {{20, 240}, {130, 240}}},
        GridCase{"narrower_than_a_cell_still_one_column", {50, 300}, 2, G::Constraint::Flexible, 2,
                 G::Corner::UpperLeft, G::Axis::Horizontal, A::UpperLeft, 1, 2, {{20, 10}, {20, 65}}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(GridSizeTest, PreferredSizeFollowsTheConstraint) {
  Engine engine;
  Node* group = engine.sceneRoot()->CreateChild("Grid");
  group->sizeDelta = {360, 0};
  auto* grid = group->AddComponent<G>();
  grid->cellSize = {100, 50};
  grid->spacing = {10, 5};
  grid->padding = {20, 20, 10, 10};
  // Seven children leave the last line incomplete for both three and two columns, so the row count
  // has to be rounded up.
  for (int i = 0; i < 7; ++i) group->CreateChild("c");
  // Flexible: three across in 360, so three rows.
  EXPECT_FLOAT_EQ(grid->preferredHeight(), 20 + 3 * 55 - 5);
  grid->constraint = G::Constraint::FixedColumnCount;
  grid->constraintCount = 2;
  // Two columns need four rows: 20 of padding plus four steps of 55, less the gap after the last
  // row, makes 235. The width follows the same pattern: 40 + 220 - 10 = 250.
  EXPECT_FLOAT_EQ(grid->preferredHeight(), 20 + 4 * 55 - 5);
  EXPECT_FLOAT_EQ(grid->preferredWidth(), 40 + 2 * 110 - 10);
}

// SetLayout is not called here; the layout has to be redone by the engine's frame after the group
// changes.
TEST(GridSizeTest, AChildAddedOrAResizedGroupLaysOutAgainAtTheEndOfTheFrame) {
  Engine engine;
  Node* group = engine.sceneRoot()->CreateChild("Grid");
  group->sizeDelta = {360, 300};
  auto* grid = group->AddComponent<G>();
  grid->cellSize = {100, 50};
  Node* a = group->CreateChild("a");
  // Running a frame before b exists means the first layout is already finished, so b is placed
  // only if its arrival triggers another.
  engine.Frame(1.0 / 60);
  Node* b = group->CreateChild("b");
  engine.Frame(1.0 / 60);
  // No spacing was set, so neighbours are exactly one cell width apart.
  EXPECT_NEAR(b->anchoredPosition.x - a->anchoredPosition.x, 100, 1e-3);
  group->sizeDelta = {150, 300};  // one across now
  engine.Frame(1.0 / 60);
  EXPECT_NEAR(b->anchoredPosition.x, a->anchoredPosition.x, 1e-3);
  // With one column b moves below a, by one cell height; a has the larger y because the axis
  // points up.
  EXPECT_NEAR(a->anchoredPosition.y - b->anchoredPosition.y, 50, 1e-3);
}

}  // namespace
}  // namespace mw
