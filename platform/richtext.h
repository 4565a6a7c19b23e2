#pragma once
// Rich text: the inline tags the game writes, parsed into styled spans, and one layout
// that breaks them into lines of positioned runs. Measuring goes through the engine's
// TextEngine; without one (pure logic tests) a fixed metric keeps layout working.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace mw {

class TextEngine;

// What the tags in force say about the text that follows them.
struct RichStyle {
  std::optional<Color> color;  // none = the label's colour
  float sizeScale = 1;         // <size=80%>, of the label's size
  float sizeAbsolute = 0;      // <size=40>, canvas units; 0 = use sizeScale
  std::string font;            // empty = the label's font
  std::string material;
  bool nobr = false;
  bool bold = false;
  bool operator==(const RichStyle&) const = default;
};

struct RichSpan {
  enum Kind { Text, Sprite, Break };
  Kind kind = Text;
  std::string text;  // UTF-8 for Text, the sprite name for Sprite, empty for Break
  RichStyle style;
};

// Tags: <color=name|#hex|"#hex"> </color>, <#RGB> <#RRGGBB> <#RRGGBBAA>, <size=80%|40> </size>,
// <font="Name" material="M"> </font>, <material=M> </material>, <nobr> </nobr>, <b> </b>,
// <sprite name=gems>, and line breaks ("\n", or a backslash followed by n as authors type it).
// Anything else in angle brackets stays as literal text.
std::vector<RichSpan> ParseRichText(std::string_view text);

// Whether the text between a '<' and its '>' is a tag the parser takes (a style or a sprite);
// anything else shows as literal text.
bool IsRichTag(std::string_view inner);

// Where the parser's tags sit in text: [begin, end) of each, '<' to '>' inclusive. A '<'
// whose '>' comes after another '<' is text, as in the parser. Tags are ASCII: a bracket
// holding other characters is text.
template <class C>
std::vector<std::pair<size_t, size_t>> RichTagRanges(std::basic_string_view<C> text) {
  std::vector<std::pair<size_t, size_t>> ranges;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != C('<')) continue;
    const size_t end = text.find(C('>'), i + 1);
    if (end == std::basic_string_view<C>::npos) break;
    const size_t nextOpen = text.find(C('<'), i + 1);
    if (nextOpen < end) continue;
    std::string inner;
    bool ascii = true;
    for (size_t k = i + 1; k < end && ascii; ++k) {
      ascii = static_cast<uint32_t>(text[k]) < 0x80;
      inner += static_cast<char>(text[k]);
    }
    if (ascii && IsRichTag(inner)) {
      ranges.emplace_back(i, end + 1);
      i = end;
    }
  }
  return ranges;
}

// The text with the parser's tags removed and everything else (line breaks, unknown tags) kept.
template <class C>
std::basic_string<C> StripRichTags(std::basic_string_view<C> text) {
  std::basic_string<C> out;
  size_t from = 0;
  for (auto [begin, end] : RichTagRanges(text)) {
    out.append(text.substr(from, begin - from));
    from = end;
  }
  out.append(text.substr(from));
  return out;
}
inline std::string StripRichTags(std::string_view text) { return StripRichTags<char>(text); }

// Parsed text and a hash of its source, so a label parses once per change.
struct RichText {
  uint64_t hash = 0;
  std::vector<RichSpan> spans;
  static uint64_t Hash(std::string_view text);
};

// Extra look a named material gives its runs (the display font's heading styles).
struct TextMaterial {
  Color shadow{0, 0, 0, 0};
  Vec2 shadowOffset;  // em units, y down
  float outline = 0;  // em units
  Color outlineColor{0, 0, 0, 0};
};
const TextMaterial& MaterialStyle(std::string_view name);

struct TextSettings {
  float fontSize = 48;  // canvas units
  std::string font;     // empty = the default font
  bool bold = false;
  TextAlign align = TextAlign::Center;
  TextVAlign valign = TextVAlign::Middle;
  bool wrap = true;
  float lineSpacing = 1;  // multiplies the font's line height
  float absoluteScale = 1;  // scales <size=N> tags (shrink-to-fit lowers it with the size)
  Rect rect;              // the box to place the text in (local units)
  Color color{1, 1, 1, 1};
  Color outlineColor{0, 0, 0, 0};
};

// One piece of a line drawn in one style: text or an inline sprite.
struct TextRun {
  std::string text;    // UTF-8, no line breaks; empty for a sprite
  std::string sprite;  // sprite name for an inline sprite
  std::string font;    // empty = the default font
  std::string material;
  float size = 0;  // canvas units
  bool bold = false;
  Color color;            // final colour (the label colour for untagged runs)
  bool baseColor = true;  // untagged: follows the label colour when it changes
  float x = 0;            // left edge, local units
  float baseline = 0;     // local y of the baseline
  float width = 0;
  Rect box;  // local bounds (text: baseline minus descent up to the ascent)
  int line = 0;
};

struct TextLine {
  float width = 0, height = 0, ascent = 0, baseline = 0, x = 0;
  int first = 0, count = 0;  // runs
};

struct TextLayout {
  std::vector<TextRun> runs;
  std::vector<TextLine> lines;
  Vec2 size;             // the text block: widest line, sum of line heights
  Rect bounds;           // the block as placed in the rectangle
  float fontSize = 0;    // the size used (after shrink-to-fit)
  Color outlineColor{0, 0, 0, 0};
  float outlineWidth = 0;  // em units, when outlineColor is visible
  bool overflow = false;   // does not fit the rectangle
  uint64_t generation = 0;  // changes whenever the layout's runs change
  static uint64_t NextGeneration();
};

// An inline sprite of a text run as the quad every backend draws for it: the run's box in the
// text's space, tinted by the run's colour, keeping the sprite's shape.
QuadCmd SpriteRunQuad(const TextRun& run, const Affine& toPixels, Color color);

// Font metrics through a TextEngine, or the fixed fallback (0.55 em per character).
struct TextMetrics {
  TextEngine* engine = nullptr;
  static constexpr float kFallbackEm = 0.55f;
  static constexpr float kFallbackLine = 1.2f;
  static constexpr float kFallbackAscent = 0.95f;
  float Measure(std::string_view utf8, const std::string& font, bool bold, float size) const;
  float LineHeight(const std::string& font, float size) const;
  float Ascent(const std::string& font, float size) const;
  static TextMetrics Current();  // the running engine's TextEngine, if any
};

// maxWidth <= 0 lays out without wrapping; otherwise lines break at spaces within it.
TextLayout LayoutRichText(const std::vector<RichSpan>& spans, const TextSettings& settings, float maxWidth,
                          const TextMetrics& metrics);
TextLayout LayoutRichText(std::string_view text, const TextSettings& settings);

// Size of the text block (no placement), wrapped at maxWidth when it is positive.
Vec2 MeasureRichText(const std::vector<RichSpan>& spans, const TextSettings& settings, float maxWidth,
                     const TextMetrics& metrics);

// Side of an inline sprite for a line of that height.
inline float InlineSpriteSize(float lineHeight) { return lineHeight * 0.86f; }

// UTF-8 helpers shared by layout and backends.
size_t Utf8Length(std::string_view s);
std::u32string Utf8Decode(std::string_view s);

}  // namespace mw
