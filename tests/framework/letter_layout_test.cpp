#include "framework/letter_layout.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {
namespace {

using S = LetterScaleType;
using Settings = LetterLayoutGroup::Settings;

LayoutItem A() { return {S::Active, 0, ""}; }
LayoutItem Sp() { return {S::Space, 0, ""}; }
LayoutItem St(float w, std::string text = "x") { return {S::Static, w, std::move(text)}; }

// n active tiles per word, words joined by space tiles.
std::vector<LayoutItem> Words(std::vector<int> lengths) {
  std::vector<LayoutItem> items;
  for (size_t w = 0; w < lengths.size(); ++w) {
    if (w) items.push_back(Sp());
    for (int i = 0; i < lengths[w]; ++i) items.push_back(A());
  }
  return items;
}

Settings Base() {
  Settings s;
  s.padding = 20;
  s.staticPadding = 10;
  s.spacing = 8;
  s.lineSpacing = 10;
  s.minChildWidth = 40;
  s.maxChildWidth = 100;
  s.childHeight = 80;
  s.spaceWidth = 30;
  return s;
}

// Lines by distinct y among the active tiles, top first.
std::vector<std::vector<float>> LinesOf(const LetterLayoutGroup::Result& r, const std::vector<LayoutItem>& items) {
  std::vector<float> ys;
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].type == S::Active && std::find(ys.begin(), ys.end(), r.positions[i].y) == ys.end())
      ys.push_back(r.positions[i].y);
  std::vector<std::vector<float>> lines(ys.size());
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].type == S::Active)
      lines[std::find(ys.begin(), ys.end(), r.positions[i].y) - ys.begin()].push_back(r.positions[i].x);
  return lines;
}

TEST(LetterLayoutTest, FiveLettersOnAWideScreenFormOneCentredLineOfWidestTiles) {
  auto items = Words({5});
  auto r = LetterLayoutGroup::Compute(Base(), items, 1080);
  EXPECT_EQ(r.lines, 1);
  EXPECT_FLOAT_EQ(r.targetWidth, 100);
  for (const Vec2& s : r.sizes) EXPECT_FLOAT_EQ(s.x, 100);
  // Centred: the middle tile sits on the axis, the ends mirror each other.
  EXPECT_NEAR(r.positions[2].x, 0, 1e-4);
  EXPECT_NEAR(r.positions[0].x, -r.positions[4].x, 1e-4);
  EXPECT_NEAR(r.positions[1].x - r.positions[0].x, 100 + 8, 1e-4);
  EXPECT_FLOAT_EQ(r.positions[0].y, -40);  // Top: half a tile below the origin
}

TEST(LetterLayoutTest, NarrowButPossibleOneLineSharesTheWidthBelowTheMaximum) {
  // W = 600 - 40 = 560 holds 10 tiles and their 9 gaps at 40 but not at 100: one line of
  // (560 - 72) / 10 wide tiles.
  auto items = Words({10});
  auto r = LetterLayoutGroup::Compute(Base(), items, 600);
  EXPECT_EQ(r.lines, 1);
  EXPECT_FLOAT_EQ(r.targetWidth, 48.8f);
}

TEST(LetterLayoutTest, ThreeWordsTooWideBreakAtSpacesAndShareOneWidth) {
  // W = 560: words of 6, 5 and 4 letters (plus two spaces) cannot fit at the minimum width.
  auto items = Words({6, 5, 4});
  auto r = LetterLayoutGroup::Compute(Base(), items, 600);
  ASSERT_GT(r.lines, 1);
  auto lines = LinesOf(r, items);
  ASSERT_EQ(static_cast<int>(lines.size()), r.lines);
  // Line breaks fall only at space tiles: every line holds whole words.
  std::vector<size_t> counts;
  for (auto& l : lines) counts.push_back(l.size());
  size_t total = 0;
  for (size_t c : counts) total += c;
  EXPECT_EQ(total, 15u);
  for (size_t c : counts) EXPECT_TRUE(c == 6 || c == 5 || c == 4 || c == 9 || c == 11 || c == 10) << c;
  // Each line centred by itself.
  for (auto& l : lines) {
    float lo = *std::min_element(l.begin(), l.end()), hi = *std::max_element(l.begin(), l.end());
    if (l.size() == 6 || l.size() == 5 || l.size() == 4) {
      EXPECT_NEAR(lo, -hi, 1e-3);
    }
  }
  // One width for all active tiles.
  for (size_t i = 0; i < items.size(); ++i)
    if (items[i].type == S::Active) {
      EXPECT_FLOAT_EQ(r.sizes[i].x, r.targetWidth);
    }
}

struct GreedyCase {
  const char* name;
  std::vector<int> words;
  float canvas;
  int lines;
};
void PrintTo(const GreedyCase& c, std::ostream* os) { *os << c.name; }

class GreedyBreakTest : public ::testing::TestWithParam<GreedyCase> {};

TEST_P(GreedyBreakTest, LinesFollowTheRunningWidthAtMinimumSize) {
  const auto& c = GetParam();
  auto r = LetterLayoutGroup::Compute(Base(), Words(c.words), c.canvas);
  EXPECT_EQ(r.lines, c.lines);
}

// A word of n letters contributes 48n (min width + spacing), plus 30 for its space after the first.
INSTANTIATE_TEST_SUITE_P(
    Cases, GreedyBreakTest,
    ::testing::Values(
        // W = 340: 8 tiles at 40 and a space (350) do not fit; 192 + 222 = 414 > 340 -> two lines.
        GreedyCase{"two_words_two_lines", {4, 4}, 380, 2},
        // W = 460: 8 tiles at 40 and a space (350) fit one line.
        GreedyCase{"fits_at_minimum", {4, 4}, 500, 1},
        // W = 260: every 5-letter word (240, then 270 each) alone on its line.
        GreedyCase{"each_word_alone", {5, 5, 5}, 300, 3},
        // W = 560: 6 (288) + 5 (270) = 558 fits; + 4 (222) breaks.
        GreedyCase{"first_two_share", {6, 5, 4}, 600, 2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LetterLayoutTest, ForceSplitPutsEveryWordOnItsLineAndASingleWordStaysOne) {
  Settings s = Base();
  s.forceSplit = true;
  EXPECT_EQ(LetterLayoutGroup::Compute(s, Words({5}), 1080).lines, 1);
  EXPECT_EQ(LetterLayoutGroup::Compute(s, Words({3, 2, 4}), 1080).lines, 3);
  // Break tiles keep (0, 0).
  auto items = Words({3, 2});
  auto r = LetterLayoutGroup::Compute(s, items, 1080);
  EXPECT_EQ(r.positions[3], Vec2(0, 0));
}

TEST(LetterLayoutTest, OneTooLongWordStaysOnOneLineBelowTheMinimumWidth) {
  auto r = LetterLayoutGroup::Compute(Base(), Words({20}), 600);
  EXPECT_EQ(r.lines, 1);
  EXPECT_FLOAT_EQ(r.targetWidth, 20.4f);  // (560 - 19 gaps of 8) / 20
}

struct FitCase {
  const char* name;
  std::vector<int> words;
  float canvas;
  int lines;
};
void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }

class RowFitTest : public ::testing::TestWithParam<FitCase> {};

// Every line, its gaps included, lies within W around the group's axis.
TEST_P(RowFitTest, EveryLineStaysWithinTheWidth) {
  const FitCase& c = GetParam();
  const Settings s = Base();
  auto items = Words(c.words);
  auto r = LetterLayoutGroup::Compute(s, items, c.canvas);
  EXPECT_EQ(r.lines, c.lines);
  const float half = (c.canvas - 2 * s.padding) / 2;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].type != S::Active) continue;
    EXPECT_GE(r.positions[i].x - r.sizes[i].x / 2, -half - 1e-3f) << "tile " << i;
    EXPECT_LE(r.positions[i].x + r.sizes[i].x / 2, half + 1e-3f) << "tile " << i;
  }
  EXPECT_GE(r.targetWidth, s.minChildWidth);
  EXPECT_LE(r.targetWidth, s.maxChildWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RowFitTest,
    ::testing::Values(
        // 11 tiles at 100 are 1100 but the gaps need 80 more: W = 1100 shrinks them.
        FitCase{"gaps_tip_the_widest_size", {11}, 1140, 1},
        // 10 tiles at 100 and their gaps make exactly 1072.
        FitCase{"widest_with_gaps_exactly", {10}, 1112, 1},
        // W = 560: 10 tiles at 56 fill it only without their gaps.
        FitCase{"shared_width_counts_gaps", {10}, 600, 1},
        // A space and its two gaps in a row that must shrink.
        FitCase{"two_words_one_line", {6, 5}, 700, 1},
        // Three words broken into lines: each line shrinks for its own gaps.
        FitCase{"broken_lines_count_gaps", {6, 5, 4}, 600, 2}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(LetterLayoutTest, BottomAlignmentPutsTheFirstLineHighest) {
  Settings s = Base();
  s.alingn = LetterLayoutGroup::Alingn::Bottom;
  s.forceSplit = true;
  auto items = Words({3, 3, 3});
  auto r = LetterLayoutGroup::Compute(s, items, 1080);
  ASSERT_EQ(r.lines, 3);
  EXPECT_FLOAT_EQ(r.positions[0].y, 2 * (80 + 10) + 40);
  EXPECT_FLOAT_EQ(r.positions[4].y, 1 * (80 + 10) + 40);
  EXPECT_FLOAT_EQ(r.positions[8].y, 40);
  s.alingn = LetterLayoutGroup::Alingn::Top;
  auto top = LetterLayoutGroup::Compute(s, items, 1080);
  EXPECT_FLOAT_EQ(top.positions[0].y, -40);
  EXPECT_FLOAT_EQ(top.positions[8].y, -2 * 90 - 40);
}

TEST(LetterLayoutTest, StaticTilesAreSizedToTextAndALoneDHasItsFixedWidth) {
  std::vector<LayoutItem> items = {A(), St(60, "d"), St(60, "x"), A()};
  auto sizes = LetterLayoutGroup::Sizes(Base(), items, 70);
  EXPECT_FLOAT_EQ(sizes[0].x, 70);
  EXPECT_FLOAT_EQ(sizes[1].x, 25.33f + 10);
  EXPECT_FLOAT_EQ(sizes[2].x, 70);  // 60 measured + 10 padding
  for (const Vec2& s : sizes) EXPECT_FLOAT_EQ(s.y, 80);
}

TEST(LetterLayoutTest, StaticTilesStepLikeActiveTilesAndTakeTheScaledOffset) {
  Settings s = Base();
  s.staticOffset = {0.5f, -0.25f};
  std::vector<LayoutItem> line = {A(), St(20), A()};
  auto pos = LetterLayoutGroup::Positions(s, line, 50, 0, 1);
  // T = 50 + 30 + 50 = 130; x starts at -0.5 * (130 + 16 - 50) = -48.
  EXPECT_FLOAT_EQ(pos[0].x, -48);
  EXPECT_FLOAT_EQ(pos[1].x, -48 + 58 + 0.5f * 50 / 100 * 1);
  EXPECT_FLOAT_EQ(pos[1].y, -40 - 0.25f * 0.5f);
  EXPECT_FLOAT_EQ(pos[2].x, -48 + 2 * 58);
}

TEST(LetterLayoutTest, NoActiveTilesGiveFiniteSizes) {
  auto r = LetterLayoutGroup::Compute(Base(), {St(30), Sp(), St(30)}, 1080);
  EXPECT_EQ(r.lines, 1);
  EXPECT_TRUE(std::isfinite(r.targetWidth));
  for (const Vec2& p : r.positions) EXPECT_TRUE(std::isfinite(p.x));
}

struct SplitCase {
  std::vector<int> items;
  std::vector<int> at;
  std::vector<std::vector<int>> parts;
};
void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(c.items) << " cut at " << ::testing::PrintToString(c.at);
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, CutsAtIndexesAndDropsThem) {
  EXPECT_EQ(LetterLayoutGroup::Split(GetParam().items, GetParam().at), GetParam().parts);
}

INSTANTIATE_TEST_SUITE_P(Cases, SplitTest,
                         ::testing::Values(SplitCase{{1, 2, 3}, {}, {{1, 2, 3}}},
                                           SplitCase{{1, 2, 3, 4, 5}, {2}, {{1, 2}, {4, 5}}},
                                           SplitCase{{1, 2, 3, 4, 5}, {0, 4}, {{}, {2, 3, 4}, {}}},
                                           SplitCase{{1, 2, 3, 4}, {1, 2}, {{1}, {}, {4}}}));

// --- the component in a running engine

class LetterLayoutGroupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Get().Reset();
    engine.SetScreenSize(1080, 1920);
    Node* n = engine.sceneRoot()->CreateChild("Group");
    group = n->AddComponent<LetterLayoutGroup>();
    group->padding = 20;
    group->spacing = 8;
    group->minChildWidth = 40;
    group->maxChildWidth = 100;
    group->childHeight = 80;
    group->spaceWidth = 30;
  }
  LayoutLetter* Tile(S type, const std::string& text = "") {
    Node* n = group->node()->CreateChild("tile");
    Node* t = n->CreateChild("text");
    auto* label = t->AddComponent<Label>(text, 40);
    auto* l = n->AddComponent<LayoutLetter>();
    l->type = type;
    l->text = label;
    return l;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(1.0 / 60);
  }
  Engine engine;
  LetterLayoutGroup* group = nullptr;
};

TEST_F(LetterLayoutGroupTest, AppliesAtOnceWithClampedSizes) {
  for (int i = 0; i < 3; ++i) Tile(S::Active);
  Tile(S::Space);
  Tile(S::Active);
  EXPECT_EQ(group->UpdateTransforms(false), 1);
  Node* first = group->node()->child(0);
  EXPECT_FLOAT_EQ(first->sizeDelta.x, 100);
  // The space tile's own size is clamped to the active bounds as every tile is.
  EXPECT_FLOAT_EQ(group->node()->child(3)->sizeDelta.x, 40);
  EXPECT_FLOAT_EQ(group->targetWidth, 100);
  EXPECT_EQ(group->GetLetterTypeCount(nullptr, S::Active), 4);
  EXPECT_EQ(group->GetWords().size(), 2u);
}

TEST_F(LetterLayoutGroupTest, AnimatedMoveReachesTheTargetAfterHalfASecond) {
  for (int i = 0; i < 4; ++i) Tile(S::Active);
  group->UpdateTransforms(false);
  Node* last = group->node()->child(3);
  Vec2 before = last->anchoredPosition;
  Tile(S::Active);  // a fifth tile re-centres the row
  group->UpdateTransforms(true);
  Frames(10);
  EXPECT_NE(last->anchoredPosition, before);
  Frames(30);
  auto r = group->CalculateTransforms();
  EXPECT_NEAR(last->anchoredPosition.x, r.positions[3].x, 1e-3);
  EXPECT_NEAR(last->sizeDelta.x, 100, 1e-3);
}

TEST_F(LetterLayoutGroupTest, ClearChildsEmptiesTheGroupAtOnceAndFreesLater) {
  LayoutLetter* a = Tile(S::Active);
  Tile(S::Active);
  NodeRef ref = a->node()->ref();
  group->ClearChilds();
  EXPECT_EQ(group->node()->childCount(), 0u);
  EXPECT_TRUE(group->childs.empty());
  EXPECT_FALSE(ref->activeInHierarchy());
  Frames(1);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace mw
