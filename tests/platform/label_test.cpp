/*
 * Checks a text label's layout cache, wrapping, automatic sizing and drawing against numbers that
 * can be worked out by hand. The fixture puts one label, on a 200 by 100 node, into an engine
 * whose font counts its measurements, so an unchanged count shows that a layout was reused. Tests
 * change the label or its node, then ask for a layout or a size and compare. The text scale is
 * static and shared by labels, so the tests that raise it set it back to 1 before they end.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine.h"
#include "platform/richtext.h"
#include "platform/text.h"
#include "platform/ui.h"

namespace mw {
namespace {

// Fixed-width font that counts how often layout asks it to measure.
struct CountingText : TextEngine {
  int measures = 0;
  // Width depends on the character count alone, half the size for each: "hello world" at 20 is 11
  // * 0.5 * 20 = 110. The fixture's tests work out their widths from this.
  float Measure(std::string_view s, const std::string&, float px) override {
    ++measures;
    return Utf8Length(s) * 0.5f * px;
  }
  // One line at size 20 is 25 high, the unit in which the preferred heights below are counted.
  float LineHeight(const std::string&, float px) override { return 1.25f * px; }
  float Ascent(const std::string&, float px) override { return px; }
  bool HasCharacter(const std::string&, char32_t) override { return true; }
  std::string DefaultFont() const override { return "Body"; }
};

struct RecordingBackend : RenderBackend {
  std::vector<TextCmd> texts;
  void Begin(int, int, Color) override {}
  void Quad(const QuadCmd&) override {}
  void Text(const TextCmd& t) override { texts.push_back(t); }
  void Mesh(const MeshCmd&) override {}
  void End() override {}
  bool SavePNG(const std::string&) override { return false; }
};

class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.text = &font;
    node = engine.sceneRoot()->CreateChild("label");
    node->SetSize({200, 100});
    label = node->AddComponent<Label>("hello world", 20);
  }
  Engine engine;
  CountingText font;
  Node* node = nullptr;
  Label* label = nullptr;
};

TEST_F(LabelTest, LayoutIsCachedUntilAnInputChanges) {
  const TextLayout* first = label->Layout();
  ASSERT_NE(first, nullptr);
  int measured = font.measures;
  EXPECT_GT(measured, 0);
  label->Layout();
  label->SetText("hello world");  // same text: nothing to do
  label->Layout();
  // Covers both the repeated call and the equal text: neither may measure again.
  EXPECT_EQ(font.measures, measured);

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  // The changes pile up on the one label, and each differs from the state it finds, so each must
  // cause a layout of its own.
  std::vector<Change> changes = {
      {"text", [&] { label->SetText("goodbye"); }},
      {"font size", [&] { label->fontSize = 30; }},
      {"font", [&] { label->font = "Display"; }},
      {"rectangle", [&] { node->SetSize({150, 100}); }},
      {"pivot", [&] { node->pivot = {0, 0}; }},
      {"alignment", [&] { label->align = TextAlign::Left; }},
      {"wrap", [&] { label->wrap = false; }},
  };
  for (auto& c : changes) {
    int before = font.measures;
    c.apply();
    label->Layout();
    EXPECT_GT(font.measures, before) << c.what << " should lay out again";
    int after = font.measures;
    label->Layout();
    EXPECT_EQ(font.measures, after) << c.what << " should then be cached";
  }
}

TEST_F(LabelTest, ColourChangeRecoloursWithoutLayout) {
  label->SetText("<#F00>red</color> plain");
  // Laid out before the count is taken, so that measuring the new text is not put down to the
  // colour.
  label->Layout();
  int measured = font.measures;
  label->color = Color(0, 0, 1);
  const TextLayout* l = label->Layout();
  EXPECT_EQ(font.measures, measured);
  ASSERT_EQ(l->runs.size(), 2u);
  EXPECT_EQ(l->runs[0].color, Color(1, 0, 0));  // tagged colour stays
  EXPECT_EQ(l->runs[1].color, Color(0, 0, 1));  // untagged follows the label
}

TEST_F(LabelTest, WrapsToTheRectangle) {
  label->SetText("aaaa bbbb cccc dddd");  // each word is 40 wide at size 20
  // Two words and the space between them take 9 * 10 = 90, exactly the width; a third word would
  // need 140.
  node->SetSize({90, 200});
  const TextLayout* l = label->Layout();
  EXPECT_EQ(l->lines.size(), 2u);
  label->wrap = false;
  EXPECT_EQ(label->Layout()->lines.size(), 1u);
}

TEST_F(LabelTest, LargeTextScalesEveryLabelAndAutoSizeStillFits) {
  label->wrap = false;
  const float plain = label->preferredWidth();  // 11 characters at 20: 110
  Label::textScale = 1.25f;
  EXPECT_NEAR(label->preferredWidth(), plain * 1.25f, 0.01f);
  EXPECT_NEAR(label->renderedFontSize(), 25, 0.01f) << "the layout follows the new scale at once";
  label->autoSize = true;
  label->fontSizeMin = 5;
  // Scaled to 25 the text would need 137.5, so the fit brings it back to about 20.
  node->SetSize({110, 100});  // room for the authored size only
  EXPECT_NEAR(label->renderedFontSize(), 20, 0.3f) << "an auto-sized label still fits its box";
  Label::textScale = 1;
  EXPECT_NEAR(label->renderedFontSize(), 20, 0.3f);
}

TEST_F(LabelTest, LargeTextLeavesTitlesAtTheirSize) {
  Label::textScale = 1.25f;
  label->fontSize = 80;  // grows only up to the largest scaled size
  EXPECT_NEAR(label->renderedFontSize(), Label::kLargestScaled, 0.01f);
  // Here the scale is not applied at all: 150 stays 150 rather than growing to 187.5, nor is it
  // cut down to kLargestScaled.
  label->fontSize = 150;  // a title is large already
  EXPECT_NEAR(label->renderedFontSize(), 150, 0.01f);
  Label::textScale = 1;
}

TEST_F(LabelTest, AutoSizeShrinksUntilItFits) {
  label->SetText("a fairly long line of text");  // 26 characters: 260 wide at 20
  label->wrap = false;
  label->autoSize = true;
  label->fontSizeMin = 5;
  node->SetSize({130, 100});
  float size = label->renderedFontSize();
  EXPECT_LT(size, 20);
  EXPECT_NEAR(size, 10, 0.3f);  // 26 * 0.5 * size <= 130
  const TextLayout* l = label->Layout();
  EXPECT_LE(l->size.x, 130.01f);
  EXPECT_FALSE(l->overflow);

  // At 15 the line needs 26 * 7.5 = 195, more than the 130 there is.
  label->fontSizeMin = 15;  // cannot fit: stays at the minimum
  EXPECT_FLOAT_EQ(label->renderedFontSize(), 15);

  // Shrinking leaves fontSize itself alone, so the authored 20 is back once fitting is off.
  label->autoSize = false;
  EXPECT_FLOAT_EQ(label->renderedFontSize(), 20);
}

TEST_F(LabelTest, AutoSizeScalesAbsoluteSizeTags) {
  // At size 20 the tagged word takes 3 * 20 = 60 and the other 21 characters 210. At a fitted size
  // s the tagged run becomes 2 * s, so the line is 13.5 * s wide and fits 100 at about 7.4.
  label->SetText("<size=40>big</size> and small words here");
  label->wrap = false;
  label->autoSize = true;
  label->fontSizeMin = 2;
  node->SetSize({100, 100});
  float size = label->renderedFontSize();
  ASSERT_LT(size, 20);
  const TextLayout* l = label->Layout();
  EXPECT_NEAR(l->runs[0].size, 40 * size / 20, 0.01f);
  EXPECT_LE(l->size.x, 100.01f);
}

TEST_F(LabelTest, PreferredSizes) {
  label->SetText("aaaa bbbb");  // 9 characters at 10 each
  EXPECT_FLOAT_EQ(label->preferredWidth(), 90);
  EXPECT_FLOAT_EQ(label->preferredHeight(1000), 25);
  EXPECT_FLOAT_EQ(label->preferredHeight(50), 50);  // two lines
  EXPECT_FLOAT_EQ(label->preferredHeight(), 25);    // the node's 200 width
  label->fontSize = 10;
  EXPECT_FLOAT_EQ(label->preferredWidth(), 45);
}

TEST_F(LabelTest, DrawEmitsTextWithTheGroupAlpha) {
  RecordingBackend backend;
  label->color = Color(1, 1, 1, 0.5f);
  // The group's 0.5 multiplies the 0.5 of the label's own colour, which gives the 0.25 expected
  // below.
  DrawContext ctx{&backend, Affine{}, 0.5f};
  label->Draw(ctx);
  ASSERT_EQ(backend.texts.size(), 1u);
  EXPECT_EQ(backend.texts[0].layout, label->Layout());
  EXPECT_FLOAT_EQ(backend.texts[0].tint.a, 0.25f);

  label->SetText("");
  label->Draw(ctx);
  EXPECT_EQ(backend.texts.size(), 1u);  // nothing to draw
}

TEST(LabelNoEngine, FallbackMetricLaysOut) {
  // With no engine there is no font to ask, so each character counts as 0.55 of the size: 4 * 0.55
  // * 10 = 22.
  Node n("free");
  n.SetSize({500, 100});
  auto* label = n.AddComponent<Label>("abcd", 10);
  EXPECT_FLOAT_EQ(label->preferredWidth(), 4 * 0.55f * 10);
  EXPECT_EQ(label->Layout()->lines.size(), 1u);
}

}  // namespace
}  // namespace mw
