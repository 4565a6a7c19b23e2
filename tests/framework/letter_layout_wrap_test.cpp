// A group that wraps its tiles breaks between any two of them into the fewest even lines
// that fit at the minimum width, gaps included, and keeps the tiles in reading order.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/letter_layout.h"

namespace mw {
namespace {

using S = LetterScaleType;

// The phantom keyboard's settings: W = canvas - 44.
LetterLayoutGroup::Settings Wrapping() {
  LetterLayoutGroup::Settings s;
  s.alingn = LetterLayoutGroup::Alingn::Bottom;
  s.wrapTiles = true;
  s.padding = 22;
  s.spacing = 10;
  s.lineSpacing = 10;
  s.minChildWidth = 100;
  s.maxChildWidth = 130;
  s.childHeight = 96;
  s.staticPadding = 10;
  s.spaceWidth = 30;
  return s;
}

std::vector<LayoutItem> Tiles(int n) { return std::vector<LayoutItem>(n, LayoutItem{S::Active, 0, ""}); }

struct WrapCase {
  const char* name;
  std::vector<LayoutItem> items;
  float canvas;
  std::vector<int> lines;  // tiles per line, top first
  float width;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << c.name; }

class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, FewestEvenLinesInReadingOrderEachCentredAndInsideTheWidth) {
  const WrapCase& c = GetParam();
  const auto s = Wrapping();
  const auto r = LetterLayoutGroup::Compute(s, c.items, c.canvas);
  ASSERT_EQ(r.lines, static_cast<int>(c.lines.size()));
  EXPECT_NEAR(r.targetWidth, c.width, 1e-3);
  const float W = c.canvas - 2 * s.padding;
  size_t i = 0;
  float lastY = 1e9f;
  for (size_t ln = 0; ln < c.lines.size(); ++ln) {
    const size_t begin = i, end = i + c.lines[ln];
    ASSERT_LE(end, c.items.size());
    const float y = r.positions[begin].y;
    EXPECT_LT(y, lastY) << "line " << ln << " is below the one before";
    lastY = y;
    float left = 1e9f, right = -1e9f;
    for (size_t k = begin; k < end; ++k) {
      EXPECT_FLOAT_EQ(r.positions[k].y, y) << "tile " << k;
      if (k > begin) {
        EXPECT_GT(r.positions[k].x, r.positions[k - 1].x) << "tile " << k;
      }
      left = std::min(left, r.positions[k].x - r.sizes[k].x / 2);
      right = std::max(right, r.positions[k].x + r.sizes[k].x / 2);
    }
    EXPECT_NEAR(left, -right, 1e-3) << "line " << ln << " is not centred";
    EXPECT_LE(right - left, W + 1e-3) << "line " << ln << " is wider than the screen";
    i = end;
  }
  EXPECT_EQ(i, c.items.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WrapTest,
    ::testing::Values(
        // W = 1036: fifteen keys need 1640 on one line; 8 + 7 fit, the wider line sets the width.
        WrapCase{"fifteen_keys_portrait", Tiles(15), 1080, {8, 7}, (1036 - 70) / 8.0f},
        // The landscape panel: W = 956.
        WrapCase{"fifteen_keys_landscape", Tiles(15), 1000, {8, 7}, (956 - 70) / 8.0f},
        // Seven keys fit one line and take the widest size.
        WrapCase{"seven_keys_one_line", Tiles(7), 1080, {7}, 130},
        // Ten keys at the minimum are 1000 < 1036, but with their gaps 1090: two lines.
        WrapCase{"gaps_count", Tiles(10), 1080, {5, 5}, 130},
        // W = 556: neither one nor two lines fit, three of five do.
        WrapCase{"three_lines", Tiles(15), 600, {5, 5, 5}, (556 - 40) / 5.0f},
        // W = 56 holds no tile at the minimum: one tile a line, as wide as the screen allows.
        WrapCase{"narrower_than_a_tile", Tiles(3), 100, {1, 1, 1}, 56}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LetterLayoutWrapTest, ForceSplitStillBreaksAtEverySpace) {
  auto s = Wrapping();
  s.forceSplit = true;
  std::vector<LayoutItem> items = Tiles(3);
  items.push_back({S::Space, 0, ""});
  for (int i = 0; i < 3; ++i) items.push_back({S::Active, 0, ""});
  const auto r = LetterLayoutGroup::Compute(s, items, 1080);
  EXPECT_EQ(r.lines, 2);
  EXPECT_FLOAT_EQ(r.positions[3].x, 0);  // the break tile is not placed
  EXPECT_FLOAT_EQ(r.positions[3].y, 0);
}

TEST(LetterLayoutWrapTest, AnEmptyGroupIsOneLineOfNothing) {
  const auto r = LetterLayoutGroup::Compute(Wrapping(), {}, 1080);
  EXPECT_EQ(r.lines, 1);
  EXPECT_TRUE(r.positions.empty());
  EXPECT_FLOAT_EQ(r.targetWidth, 130);
}

}  // namespace
}  // namespace mw
