/*
 * Follows tagged text from ParseRichText, which turns markup into styled spans, to LayoutRichText,
 * which breaks the spans into lines of placed runs. The parser cases compare a one-line picture of
 * the spans; the layout cases build settings with Box, go through Lay with the default metrics and
 * compare numbers worked out by hand. One test lets the layout find the engine's text engine
 * instead. The UTF-8 tests guard against cutting characters in half, and the last test holds
 * StripRichTags to the parser's idea of what a tag is.
 */
#include "platform/richtext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/text.h"
#include "support/printers.h"

namespace mw {
namespace {

// A compact picture of the spans: kind, text and the style fields that are set.
std::string Describe(const std::vector<RichSpan>& spans) {
  std::string out;
  // Turns a channel from 0 to 1 into two hex digits; a value outside that range would index past
  // the digits. It rounds because a float channel times 255 may land just under the whole number:
  // half gives 127.5, so 128, written 80.
  auto hex = [](float v) {
    static const char* d = "0123456789ABCDEF";
    int b = static_cast<int>(std::lround(v * 255));
    return std::string{d[b >> 4], d[b & 15]};
  };
  for (const auto& s : spans) {
    if (!out.empty()) out += " | ";
    out += s.kind == RichSpan::Text ? "T'" + s.text + "'" : s.kind == RichSpan::Sprite ? "S:" + s.text : std::string("BR");
    const RichStyle& st = s.style;
    // Alpha is written only when below 1, so an opaque colour looks the same whether or not its
    // tag gave an alpha. The fields come in this fixed order, whatever order the tags were opened
    // in.
    if (st.color) out += " #" + hex(st.color->r) + hex(st.color->g) + hex(st.color->b) + (st.color->a < 1 ? hex(st.color->a) : "");
    // As a percentage: a scale of 0.8 prints x80, while an absolute size prints =40.
    if (st.sizeScale != 1) out += " x" + std::to_string(static_cast<int>(std::lround(st.sizeScale * 100)));
    if (st.sizeAbsolute > 0) out += " =" + std::to_string(static_cast<int>(st.sizeAbsolute));
    if (!st.font.empty()) out += " f:" + st.font;
    if (!st.material.empty()) out += " m:" + st.material;
    if (st.nobr) out += " nobr";
    if (st.bold) out += " b";
  }
  return out;
}

struct ParseCase {
  const char* input;
  const char* want;
};
// GoogleTest finds this by its name and argument type and uses it to show the parameter; without
// it a failure would list the struct's raw bytes.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << Quoted(c.input); }

class ParseRichTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseRichTextTest, Spans) {
  EXPECT_EQ(Describe(ParseRichText(GetParam().input)), GetParam().want) << GetParam().input;
}

// Each attribute closes by itself: after a nested blue the text returns to red, </size> and
// </color> may close in either order, and </font> also ends the material named in the font tag. A
// backslash followed by n breaks the line just as a real newline does. A closing </color> with
// nothing open vanishes, but an opening tag whose value cannot be read stays in the text as
// written.
INSTANTIATE_TEST_SUITE_P(
    Tags, ParseRichTextTest,
    ::testing::Values(
        ParseCase{"plain words", "T'plain words'"},
        ParseCase{"<color=red>R</color>G", "T'R' #FF0000 | T'G'"},
        ParseCase{"<color=#00FF00>x</color>", "T'x' #00FF00"},
        ParseCase{"<color=\"#0000FF\">x</color>", "T'x' #0000FF"},
        ParseCase{"<color=#F00>x", "T'x' #FF0000"},
        ParseCase{"<#F00>a</color>b", "T'a' #FF0000 | T'b'"},
        ParseCase{"<#E9AA21>a", "T'a' #E9AA21"},
        ParseCase{"<#FF000080>a", "T'a' #FF000080"},
        ParseCase{"<#yellow>Complete 3 levels", "T'Complete 3 levels' #FFEB04"},
        ParseCase{"<color=red>a<color=blue>b</color>c</color>d", "T'a' #FF0000 | T'b' #0000FF | T'c' #FF0000 | T'd'"},
        ParseCase{"<COLOR=Red>x</Color>", "T'x' #FF0000"},
        ParseCase{"<size=80%>s</size>t", "T's' x80 | T't'"},
        ParseCase{"<size=40>s</size>", "T's' =40"},
        ParseCase{"<font=\"Curse Casual SDF\" material=\"CC H3\">ab</font>c", "T'ab' f:Curse Casual SDF m:CC H3 | T'c'"},
        ParseCase{"<font=Body>x</font>", "T'x' f:Body"},
        ParseCase{"<material=\"CC H2\">x</material>y", "T'x' m:CC H2 | T'y'"},
        ParseCase{"<nobr>a b</nobr> c", "T'a b' nobr | T' c'"},
        ParseCase{"<b>x</b>", "T'x' b"},
        ParseCase{"<sprite name=gems>", "S:gems"},
        ParseCase{"5 <sprite name=\"keys1\"> left", "T'5 ' | S:keys1 | T' left'"},
        ParseCase{"a\nb", "T'a' | BR | T'b'"},
        ParseCase{"a\\nb", "T'a' | BR | T'b'"},
        // The mixed closing order the game writes for its doubled rewards.
        ParseCase{"<font=\"Curse Casual SDF\" material=\"CC H2\"><size=80%><#0f0>2x</size></color></font>3",
                  "T'2x' #00FF00 x80 f:Curse Casual SDF m:CC H2 | T'3'"},
        ParseCase{"\n<size=75%><nobr><#4a4a4a>(Key Words)</nobr></size>", "BR | T'(Key Words)' #4A4A4A x75 nobr"},
        ParseCase{"</color>stray", "T'stray'"},
        // Unknown or malformed tags stay visible as text.
        ParseCase{"<i>x</i>", "T'<i>x</i>'"},
        ParseCase{"a < b > c", "T'a < b > c'"},
        ParseCase{"<color=notacolour>x", "T'<color=notacolour>x'"},
        ParseCase{"<size=big>x", "T'<size=big>x'"},
        ParseCase{"<#GGG>x", "T'<#GGG>x'"},
        ParseCase{"<<b>x", "T'<' | T'x' b"},
        ParseCase{"<sprite>x", "T'<sprite>x'"},
        ParseCase{"<font=\"Open>x", "T'<font=\"Open>x'"},
        ParseCase{"unclosed <color=red", "T'unclosed <color=red'"}));

// --- layout with the fallback metric: each character is 0.55 em, a line 1.2 em.

TextSettings Box(float w, float h, float size = 10) {
  TextSettings s;
  s.fontSize = size;
  s.rect = {0, 0, w, h};
  return s;
}

std::vector<std::string> LineTexts(const TextLayout& l) {
  std::vector<std::string> out;
  for (const auto& line : l.lines) {
    std::string t;
    // A line does not hold its runs; it names a slice of the layout's shared list by first index
    // and count. Sprites are shown in brackets, and a blank line comes out as an empty string.
    for (int r = line.first; r < line.first + line.count; ++r)
      t += l.runs[r].sprite.empty() ? l.runs[r].text : "[" + l.runs[r].sprite + "]";
    out.push_back(t);
  }
  return out;
}

TextLayout Lay(const std::string& text, const TextSettings& s, float maxWidth) {
  // Passing the metrics explicitly keeps these tests apart from any engine. A maxWidth of 0 means
  // no wrapping.
  return LayoutRichText(ParseRichText(text), s, maxWidth, TextMetrics{});
}

struct WrapCase {
  const char* text;
  float width;
  std::vector<std::string> lines;
};
void PrintTo(const WrapCase& c, std::ostream* os) { *os << Quoted(c.text) << " in " << c.width; }

// With 5.5 to a character, "aaa bbb" takes 38.5 of 40, and adding " ccc" would take 60.5, so the
// break comes before "ccc". A long word is cut where it stops fitting: five characters are 27.5 of
// 30, six would be 33. A tag's edge does not split a word: "redblue" is one word made of two runs.
class WrapTest : public ::testing::TestWithParam<WrapCase> {};

TEST_P(WrapTest, Lines) {
  const auto& c = GetParam();
  // The width is given twice: once as the box the block is placed in, once as the limit for
  // breaking lines.
  EXPECT_EQ(LineTexts(Lay(c.text, Box(c.width, 100), c.width)), c.lines) << c.text;
}

// At size 10 a character is 5.5 wide: "aaa bbb" is 38.5.
INSTANTIATE_TEST_SUITE_P(
    Breaking, WrapTest,
    ::testing::Values(WrapCase{"aaa bbb ccc", 40, {"aaa bbb", "ccc"}},
                      WrapCase{"aaa bbb ccc", 0, {"aaa bbb ccc"}},
                      WrapCase{"aaa   bbb", 20, {"aaa", "bbb"}},  // spaces at the wrap vanish
                      WrapCase{"aaa <nobr>bbb ccc</nobr>", 40, {"aaa", "bbb ccc"}},
                      WrapCase{"<nobr>aaaa bbbb</nobr>", 30, {"aaaa bbbb"}},  // too long, still whole
                      WrapCase{"abcdefghij", 30, {"abcde", "fghij"}},         // an over-long word is cut
                      WrapCase{"a\n\nb", 100, {"a", "", "b"}},
                      WrapCase{"  lead", 100, {"  lead"}},
                      WrapCase{"x <sprite name=gems> y", 100, {"x [gems] y"}},
                      WrapCase{"<#F00>red</color>blue green", 50, {"redblue", "green"}}));

TEST(RichLayout, ColourRunsKeepTheirColourAndUntaggedFollowTheLabel) {
  TextSettings s = Box(200, 50);
  s.color = Color(0.2f, 0.3f, 0.4f);
  TextLayout l = Lay("<#F00>ab</color> cd", s, 200);
  ASSERT_EQ(l.runs.size(), 2u);
  EXPECT_EQ(l.runs[0].text, "ab");
  EXPECT_EQ(l.runs[0].color, Color(1, 0, 0));
  // baseColor tells a run that took the label's colour from one with a colour tag. The space after
  // the closing tag belongs to the untagged run.
  EXPECT_FALSE(l.runs[0].baseColor);
  EXPECT_EQ(l.runs[1].text, " cd");
  EXPECT_TRUE(l.runs[1].baseColor);
  EXPECT_EQ(l.runs[1].color, s.color);
}

TEST(RichLayout, SizePercentScalesRunAndLineTakesTheTallest) {
  // The runs are 5.5, 11 and 11 wide, 27.5 together. The line's height comes from the largest run,
  // 1.2 * 20 = 24, not from the label's size of 10.
  TextLayout l = Lay("<size=50%>ab</size>cd<size=200%>e</size>", Box(200, 50), 0);
  ASSERT_EQ(l.runs.size(), 3u);
  EXPECT_FLOAT_EQ(l.runs[0].size, 5);
  EXPECT_FLOAT_EQ(l.runs[0].width, 2 * 0.55f * 5);
  EXPECT_FLOAT_EQ(l.runs[1].size, 10);
  EXPECT_FLOAT_EQ(l.runs[2].size, 20);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_FLOAT_EQ(l.lines[0].height, 1.2f * 20);
  EXPECT_FLOAT_EQ(l.size.x, 0.55f * (5 * 2 + 10 * 2 + 20));
  // Every run of a line shares its baseline.
  EXPECT_FLOAT_EQ(l.runs[0].baseline, l.runs[2].baseline);
}

TEST(RichLayout, AbsoluteSizeFollowsShrinkScale) {
  TextSettings s = Box(200, 50);
  // Shrinks sizes given in units only: 40 * 0.5 = 20. A percentage is taken of fontSize and so
  // follows a smaller label without it.
  s.absoluteScale = 0.5f;
  TextLayout l = Lay("<size=40>a</size>", s, 0);
  ASSERT_EQ(l.runs.size(), 1u);
  EXPECT_FLOAT_EQ(l.runs[0].size, 20);
}

TEST(RichLayout, InlineSpriteIsASquareSizedToTheLine) {
  TextSettings s = Box(200, 50);
  // Starts the line at x = 0, so the sprite's x is simply the width of "1 ", two characters of
  // 5.5.
  s.align = TextAlign::Left;
  TextLayout l = Lay("1 <sprite name=gems>", s, 0);
  ASSERT_EQ(l.runs.size(), 2u);
  const TextRun& sp = l.runs[1];
  EXPECT_EQ(sp.sprite, "gems");
  EXPECT_TRUE(sp.text.empty());
  // The 12 is the height of a line at size 10.
  EXPECT_FLOAT_EQ(sp.width, InlineSpriteSize(12));
  EXPECT_FLOAT_EQ(sp.box.w, sp.box.h);
  EXPECT_FLOAT_EQ(sp.x, 2 * 5.5f);
  // It sits within the line box.
  const TextLine& line = l.lines[0];
  EXPECT_GE(sp.box.y, line.baseline - line.height);
  EXPECT_LE(sp.box.yMax(), line.baseline + line.ascent + 0.01f);
}

struct AlignCase {
  TextAlign h;
  TextVAlign v;
  float lineX, baseline;
};
// Names the two alignments in the test's output, in place of raw enum values.
void PrintTo(const AlignCase& c, std::ostream* os) {
  *os << (c.h == TextAlign::Left ? "Left" : c.h == TextAlign::Center ? "Center" : "Right") << " "
      << (c.v == TextVAlign::Top ? "Top" : c.v == TextVAlign::Middle ? "Middle" : "Bottom");
}

class AlignTest : public ::testing::TestWithParam<AlignCase> {};

// "ab" at size 10 is 11 wide and 12 tall in a 100 x 60 box; the ascent is 9.5.
TEST_P(AlignTest, Placement) {
  // y grows upwards, so the baseline is the top of the text block less the ascent of 9.5. The
  // block's top is at 60 for Top, at 30 + 6 = 36 for Middle and at 12 for Bottom, which gives
  // baselines of 50.5, 26.5 and 2.5. Across, the slack is 100 - 11 = 89: none of it goes before a
  // left line, half before a centred one and all before a right one.
  TextSettings s = Box(100, 60);
  s.align = GetParam().h;
  s.valign = GetParam().v;
  TextLayout l = Lay("ab", s, 100);
  ASSERT_EQ(l.lines.size(), 1u);
  EXPECT_FLOAT_EQ(l.lines[0].x, GetParam().lineX);
  EXPECT_FLOAT_EQ(l.runs[0].x, GetParam().lineX);
  EXPECT_FLOAT_EQ(l.lines[0].baseline, GetParam().baseline);
  EXPECT_FALSE(l.overflow);
}

INSTANTIATE_TEST_SUITE_P(Alignment, AlignTest,
                         ::testing::Values(AlignCase{TextAlign::Left, TextVAlign::Top, 0, 60 - 9.5f},
                                           AlignCase{TextAlign::Center, TextVAlign::Middle, (100 - 11) / 2.f, 36 - 9.5f},
                                           AlignCase{TextAlign::Right, TextVAlign::Bottom, 89, 12 - 9.5f}));

TEST(RichLayout, LineSpacingAndBlockSize) {
  TextSettings s = Box(100, 100);
  // Spacing multiplies the height of each line, the last included: 1.5 * 12 = 18, so two lines
  // make 36. The block is as wide as its widest line, "bb" at 11, and the first baseline is the
  // higher one.
  s.lineSpacing = 1.5f;
  TextLayout l = Lay("a\nbb", s, 100);
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_FLOAT_EQ(l.size.y, 2 * 1.5f * 12);
  EXPECT_FLOAT_EQ(l.size.x, 11);
  EXPECT_FLOAT_EQ(l.lines[0].baseline - l.lines[1].baseline, 18);
}

TEST(RichLayout, EmptyTextHasNoLines) {
  TextLayout l = Lay("", Box(100, 100), 100);
  EXPECT_TRUE(l.runs.empty());
  // Empty text gives no line at all, unlike the blank line between two newlines, so code that
  // takes lines[0] has to check first.
  EXPECT_TRUE(l.lines.empty());
  EXPECT_EQ(l.size, Vec2(0, 0));
}

TEST(RichLayout, OverflowIsReported) {
  // Twelve characters are 66 wide. Inside nobr they may be neither wrapped nor cut, so they stick
  // out of the 20 there is.
  TextLayout l = Lay("<nobr>far too long</nobr>", Box(20, 100), 20);
  EXPECT_TRUE(l.overflow);
}

TEST(RichLayout, UsesTheEngineTextMeasure) {
  // One em to a character and lines of two, so the results of 30 and 20 cannot be mistaken for the
  // fallback's 16.5 and 12.
  struct Wide : TextEngine {
    float Measure(std::string_view s, const std::string&, float px) override { return Utf8Length(s) * px; }
    float LineHeight(const std::string&, float px) override { return 2 * px; }
    float Ascent(const std::string&, float px) override { return 1.5f * px; }
    bool HasCharacter(const std::string&, char32_t) override { return true; }
    std::string DefaultFont() const override { return "Body"; }
  } wide;
  Engine engine;
  engine.text = &wide;
  // This call names no metrics, so the layout has to find the text engine through the live Engine;
  // that is why it is set beforehand.
  TextLayout l = LayoutRichText("abc", Box(100, 100));
  EXPECT_FLOAT_EQ(l.size.x, 30);
  EXPECT_FLOAT_EQ(l.size.y, 20);
}

TEST(Utf8, LengthAndDecodeCountCodePoints) {
  // Six bytes but five characters, as the accented letter takes two.
  EXPECT_EQ(Utf8Length("h\xC3\xA9llo"), 5u);
  EXPECT_EQ(Utf8Decode("a\xC3\xA9\xE2\x82\xAC"), std::u32string(U"a\u00E9\u20AC"));
  // A lead byte without its continuation decodes to one replacement character rather than being
  // dropped or read past the end.
  EXPECT_EQ(Utf8Decode("a\xC3"), std::u32string(U"a\uFFFD"));  // cut sequence
}

TEST(RichLayout, CutWordKeepsMultiByteCharactersWhole) {
  // Two characters are 11 wide and a third would make 16.5. Each takes two bytes, so a cut counted
  // in bytes could fall inside one.
  TextLayout l = Lay("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", Box(12, 100), 12);  // four e-acute, two per line
  ASSERT_EQ(l.lines.size(), 2u);
  EXPECT_EQ(l.runs[0].text, "\xC3\xA9\xC3\xA9");
  EXPECT_EQ(l.runs[1].text, "\xC3\xA9\xC3\xA9");
}

}  // namespace
}  // namespace mw

namespace mw {
namespace {

// Every place that shows or compares text without its tags (the log, the driver's text
// checks, the entry field) strips exactly the tags the parser takes.
TEST(StripRichTagsTest, RemovesTheParsersTagsAndKeepsEverythingElse) {
  struct Row {
    std::string text, plain;
  };
  // A sprite tag leaves nothing behind, hence the two spaces in "pay  keys". In the refused colour
  // row the opening tag stays, yet its </color> goes, just as the parser drops a closing tag with
  // nothing open.
  const std::vector<Row> rows = {
      {"<color=#374CD8>Secret</color>", "Secret"},
      {"<#E9AA21>Key words</color> pay <sprite name=keys1> keys", "Key words pay  keys"},
      {"<size=80%><b>2x</b></size>", "2x"},
      {"<font=\"Display\" material=\"H2\">Hi</font>", "Hi"},
      {"a <null> b", "a <null> b"},         // not a tag: shown, so kept
      {"<color=nosuch>x</color>", "<color=nosuch>x"},  // a colour the parser refuses stays text
      {"1 < 2 <b>and</b> 3 > 2", "1 < 2 and 3 > 2"},
      {"line\none", "line\none"},
      {"<b", "<b"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(StripRichTags(r.text), r.plain) << r.text;
    // The same answer through the UTF-16 path the entry field takes.
    const std::u16string wide(r.text.begin(), r.text.end());
    // Widening one char at a time is right only for ASCII, which all the rows are; a row with
    // accented letters would have to be decoded first.
    const std::u16string plain(r.plain.begin(), r.plain.end());
    EXPECT_EQ(StripRichTags(std::u16string_view(wide)), plain) << r.text;
  }
}

}  // namespace
}  // namespace mw
