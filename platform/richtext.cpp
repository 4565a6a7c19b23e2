/*
 * Turns tagged text into positioned runs ready for drawing. ParseRichText reads the text once,
 * keeping the open tags on stacks, and emits spans of text, sprites and breaks with the style in
 * force. A Layouter then cuts the spans into pieces, fills lines with them, merges pieces into
 * runs and finally places the runs in the rectangle. Its steps share member lists and must run in
 * that order. Widths come from the text engine when there is one and from fixed ratios otherwise,
 * so layout also works without an engine.
 */
#include "platform/richtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/engine.h"
#include "platform/float_parse.h"
#include "platform/text.h"

namespace mw {

uint64_t TextLayout::NextGeneration() {
  static uint64_t next = 0;
  // The first number handed out is 1, which keeps it apart from 0, the default in TextCmd.
  return ++next;
}


// --- UTF-8

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  // Continuation bytes look like 10xxxxxx; counting only the other bytes gives one per code point.
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::u32string Utf8Decode(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = s[i];
    // The high bits of the first byte tell how many continuation bytes follow: 110 means one, 1110
    // two, 11110 three. A stray continuation byte, or anything from F8 up, gives -1 and counts as
    // damaged.
    int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
    // The mask keeps the payload bits of the lead byte, 0x1F for one extra byte, 0x0F for two,
    // 0x07 for three. C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
    char32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
    // A sequence cut off by the end of the text fails here, before any byte past the end is read.
    bool ok = extra >= 0 && i + extra < s.size();
    for (int k = 1; ok && k <= extra; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) ok = false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if (!ok) {
      out.push_back(0xFFFD);  // a damaged byte stands for itself
      // Only one byte is skipped, so decoding picks up again at the next valid start. The
      // truncated pair E2 82 therefore yields two replacement characters.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += extra + 1;
  }
  return out;
}

namespace {

// Byte length of the code point starting at s[i].
size_t CodePointBytes(std::string_view s, size_t i) {
  // Starting at 1 guarantees progress even when s[i] is itself a continuation byte.
  size_t n = 1;
  while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
  return n;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char matters: tolower is undefined for negative values, which UTF-8 bytes
  // can be where char is signed.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

std::string_view Unquote(std::string_view s) {
  s = Trim(s);
  // Only a matching pair is removed; a lone quote or mismatched quotes stay in the value.
  if (s.size() >= 2 && (s.front() == '"' || s.front() == '\'') && s.back() == s.front()) return s.substr(1, s.size() - 2);
  return s;
}

// A tag's content split into its name, its own value and further attributes:
// font="Curse Casual SDF" material="CC H2"  ->  name "font", value, {material: ...}
struct Tag {
  std::string name;  // lower case
  std::string value;
  bool hasValue = false;
  std::vector<std::pair<std::string, std::string>> attrs;
  bool ok = true;
  const std::string* Attr(std::string_view key) const {
    for (auto& [k, v] : attrs)
      if (k == key) return &v;
    return nullptr;
  }
};

// Reads one value after '=': quoted (may hold spaces) or up to the next blank.
std::string_view ReadValue(std::string_view s, size_t& i, bool* ok) {
  // On success i ends just past the closing quote. A quote that is not closed clears ok, which
  // makes the whole tag plain text.
  if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
    char q = s[i];
    size_t end = s.find(q, i + 1);
    if (end == std::string_view::npos) {
      *ok = false;
      return {};
    }
    std::string_view v = s.substr(i + 1, end - i - 1);
    i = end + 1;
    return v;
  }
  size_t start = i;
  while (i < s.size() && s[i] != ' ') ++i;
  return s.substr(start, i - start);
}

// Examples: "size=80%" gives name "size" and value "80%"; "/color" and "#0f0" are names without a
// value. Keys are lowered, values keep their case.
Tag SplitTag(std::string_view content) {
  Tag t;
  size_t i = 0;
  auto readKey = [&]() {
    size_t start = i;
    while (i < content.size() && content[i] != '=' && content[i] != ' ') ++i;
    return Lower(content.substr(start, i - start));
  };
  t.name = readKey();
  if (i < content.size() && content[i] == '=') {
    ++i;
    t.value = std::string(ReadValue(content, i, &t.ok));
    t.hasValue = true;
  }
  while (t.ok && i < content.size()) {
    while (i < content.size() && content[i] == ' ') ++i;
    if (i >= content.size()) break;
    std::string key = readKey();
    // Whatever follows the name must be key=value. This is what keeps prose in angle brackets as
    // text: in "<b hello>" the word "hello" has no '=', so the tag is refused.
    if (key.empty() || i >= content.size() || content[i] != '=') {
      t.ok = false;
      break;
    }
    ++i;
    t.attrs.emplace_back(key, std::string(ReadValue(content, i, &t.ok)));
  }
  return t;
}

std::optional<Color> ParseColorValue(std::string_view v) {
  v = Unquote(v);
  if (v.empty()) return std::nullopt;
  if (v[0] == '#') return Color::FromHex(v);
  return Color::FromName(Lower(v));
}

std::optional<float> ParseNumber(std::string_view s) {
  s = Trim(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  float v = 0;
  auto [p, ec] = ParseFloatChars(s.data(), s.data() + s.size(), v);
  // The whole string has to be used up, so "12abc" is no number, and infinities and NaN are
  // refused too.
  if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// The style in force is the top of one stack per tag kind, so closing tags may come in any order
// ("<size=80%><#0f0>2x</size></color>" is what the game writes).
struct StyleStacks {
  std::vector<Color> colors;
  // One half of the pair is in force at a time: a percentage stores an absolute size of 0, a fixed
  // size stores a scale of 1. Nested percentages replace each other and do not multiply.
  std::vector<std::pair<float, float>> sizes;  // scale, absolute
  struct FontEntry {
    std::string font;
    // Remembers that the opening font tag also pushed a material, so that the closing tag takes
    // one off again.
    bool pushedMaterial;
  };
  std::vector<FontEntry> fonts;
  std::vector<std::string> materials;
  // Depth counters: text in "<b><b>x</b>y" is still bold at y, because one level remains open.
  int nobr = 0, bold = 0;

  RichStyle Current() const {
    RichStyle s;
    if (!colors.empty()) s.color = colors.back();
    if (!sizes.empty()) {
      s.sizeScale = sizes.back().first;
      s.sizeAbsolute = sizes.back().second;
    }
    if (!fonts.empty()) s.font = fonts.back().font;
    if (!materials.empty()) s.material = materials.back();
    s.nobr = nobr > 0;
    s.bold = bold > 0;
    return s;
  }

  // Applies a tag; false when it is not one of ours (it then stays as text).
  bool Apply(const Tag& t) {
    // Returning false leaves the tag visible to the player, so each branch checks the exact form
    // it accepts before touching a stack.
    if (!t.ok) return false;
    const std::string& n = t.name;
    if (n == "color" && t.hasValue && t.attrs.empty()) {
      auto c = ParseColorValue(t.value);
      if (!c) return false;
      colors.push_back(*c);
      return true;
    }
    if (!n.empty() && n[0] == '#' && !t.hasValue && t.attrs.empty()) {
      // Hex as the engine takes it; a colour name after '#' ("<#yellow>") is read as that colour
      // rather than shown to the player as a stray tag.
      auto c = Color::FromHex(n);
      if (!c) c = Color::FromName(n.substr(1));
      if (!c) return false;
      colors.push_back(*c);
      return true;
    }
    if (n == "size" && t.hasValue && t.attrs.empty()) {
      std::string_view v = Trim(t.value);
      if (!v.empty() && v.back() == '%') {
        auto pct = ParseNumber(v.substr(0, v.size() - 1));
        // Zero percent is accepted, unlike an absolute size of zero. "80%" is stored as scale 0.8.
        if (!pct || *pct < 0) return false;
        sizes.emplace_back(*pct / 100.f, 0.f);
        return true;
      }
      if (v.size() > 2 && Lower(v.substr(v.size() - 2)) == "px") v.remove_suffix(2);
      auto abs = ParseNumber(v);
      // Zero must be refused because StyleIndex takes an absolute size of 0 to mean that none was
      // set.
      if (!abs || *abs <= 0) return false;
      sizes.emplace_back(1.f, *abs);
      return true;
    }
    if (n == "font" && t.hasValue) {
      for (auto& [k, v] : t.attrs)
        if (k != "material") return false;
      const std::string* mat = t.Attr("material");
      fonts.push_back({std::string(Unquote(t.value)), mat != nullptr});
      if (mat) materials.push_back(*mat);
      return true;
    }
    if (n == "material" && t.hasValue && t.attrs.empty()) {
      materials.emplace_back(Unquote(t.value));
      return true;
    }
    if (n == "sprite") return false;  // handled by the caller (it emits a span)
    if (t.hasValue || !t.attrs.empty()) return false;
    if (n == "/color") return Pop(colors);
    if (n == "/size") return Pop(sizes);
    if (n == "/font") {
      if (!fonts.empty()) {
        if (fonts.back().pushedMaterial && !materials.empty()) materials.pop_back();
        fonts.pop_back();
      }
      return true;
    }
    if (n == "/material") return Pop(materials);
    if (n == "nobr") return ++nobr, true;
    // Clamped at zero, so a stray closing tag cannot cancel a later opening one.
    if (n == "/nobr") return nobr = std::max(0, nobr - 1), true;
    if (n == "b") return ++bold, true;
    if (n == "/b") return bold = std::max(0, bold - 1), true;
    return false;
  }

  template <class V>
  static bool Pop(V& v) {
    if (!v.empty()) v.pop_back();
    return true;  // a stray closing tag is swallowed, as the engine does
  }
};

// Only the name="..." form counts as a sprite. Any other sprite tag is refused by Apply as well
// and stays as text.
std::optional<std::string> SpriteName(const Tag& t) {
  if (t.name != "sprite" || !t.ok) return std::nullopt;
  if (const std::string* name = t.Attr("name")) return std::string(Unquote(*name));
  return std::nullopt;
}

}  // namespace

// Takes the tag without its angle brackets and tries it on fresh stacks. Closing tags count as
// tags even though nothing is open there.
bool IsRichTag(std::string_view inner) {
  const Tag tag = SplitTag(inner);
  if (SpriteName(tag)) return true;
  StyleStacks st;
  return st.Apply(tag);
}

std::vector<RichSpan> ParseRichText(std::string_view text) {
  std::vector<RichSpan> spans;
  StyleStacks st;
  RichStyle style = st.Current();
  std::string buf;
  // Everything in buf was read under `style`, so this must run before style changes and before a
  // sprite or break is added. Joining equal neighbours undoes splits made by empty tags:
  // "a<b></b>b" ends as the single span "ab".
  auto flush = [&]() {
    if (buf.empty()) return;
    if (!spans.empty() && spans.back().kind == RichSpan::Text && spans.back().style == style)
      spans.back().text += buf;
    else
      spans.push_back({RichSpan::Text, std::move(buf), style});
    buf.clear();
  };
  for (size_t i = 0; i < text.size();) {
    char c = text[i];
    // Both a real newline and the two characters backslash and n make a break; the latter takes up
    // two bytes of input.
    if (c == '\n' || (c == '\\' && i + 1 < text.size() && text[i + 1] == 'n')) {
      flush();
      spans.push_back({RichSpan::Break, {}, style});
      i += c == '\n' ? 1 : 2;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    if (c == '\t') {
      buf += ' ';
      ++i;
      continue;
    }
    if (c == '<') {
      size_t end = text.find('>', i + 1);
      size_t nextOpen = text.find('<', i + 1);
      // A '<' opens a tag only if its '>' comes before the next '<'. In "a < b <b>x" the first one
      // is plain text and the second is still recognised.
      if (end != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > end)) {
        Tag tag = SplitTag(text.substr(i + 1, end - i - 1));
        if (auto sprite = SpriteName(tag)) {
          flush();
          spans.push_back({RichSpan::Sprite, *sprite, style});
          i = end + 1;
          continue;
        }
        // The copy lets a refused tag leave the stacks exactly as they were.
        StyleStacks before = st;
        if (st.Apply(tag)) {
          RichStyle next = st.Current();
          // Tags that do not alter the resulting style, such as a second <b> inside bold, do not
          // split the text.
          if (!(next == style)) {
            flush();
            style = next;
          }
          i = end + 1;
          continue;
        }
        st = before;
      }
      // Only the bracket itself is taken as text; the rest of the refused tag is then read
      // character by character like any other input.
      buf += '<';
      ++i;
      continue;
    }
    buf += c;
    ++i;
  }
  flush();
  return spans;
}

// Mixes in each byte by xor and then multiplies, so the order of bytes counts. Overflow simply
// wraps, as unsigned arithmetic defines it. Empty text gives the starting value.
uint64_t RichText::Hash(std::string_view text) {
  uint64_t h = 1469598103934665603ull;
  for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
  return h;
}

const TextMaterial& MaterialStyle(std::string_view name) {
  // Heading styles of the display font: a soft drop shadow, the larger one for H2.
  static const TextMaterial none;
  static const TextMaterial h2{Color(0, 0, 0, 0.35f), {0, 0.07f}, 0, {}};
  static const TextMaterial h3{Color(0, 0, 0, 0.25f), {0, 0.05f}, 0, {}};
  // The name is searched in lower case for a fragment, so "CC H2" finds h2. The returned
  // references point to statics and stay valid for the rest of the program's normal run.
  std::string n = Lower(name);
  if (n.find("h2") != std::string::npos) return h2;
  if (n.find("h3") != std::string::npos) return h3;
  return none;
}

// --- metrics

TextMetrics TextMetrics::Current() {
  Engine* e = Engine::Get();
  // A null engine is allowed: the measuring methods then fall back to fixed ratios of the font
  // size.
  return TextMetrics{e ? e->text : nullptr};
}

float TextMetrics::Measure(std::string_view utf8, const std::string& font, bool bold, float size) const {
  // The engine gets no bold flag because the layout has already put " Bold" into the font name.
  // The estimate below has no fonts to tell apart, so it widens bold text by 5% instead.
  if (engine) return engine->Measure(utf8, font, size);
  return static_cast<float>(Utf8Length(utf8)) * kFallbackEm * size * (bold ? 1.05f : 1.f);
}

float TextMetrics::LineHeight(const std::string& font, float size) const {
  return engine ? engine->LineHeight(font, size) : kFallbackLine * size;
}

float TextMetrics::Ascent(const std::string& font, float size) const {
  return engine ? engine->Ascent(font, size) : kFallbackAscent * size;
}

// --- layout

namespace {

// One unbreakable piece: a word fragment in one style, a space, a sprite or a hard break.
struct Piece {
  enum Kind { Word, Space, Sprite, Break } kind;
  std::string text;  // the sprite name for Sprite
  int style = 0;     // index into the resolved styles
  float width = 0;
  bool nobr = false;  // inside <nobr>: its spaces are no break points and it is never cut
};

// A RichStyle with the defaults of TextSettings filled in. The part below the baseline is not
// stored but derived as lineHeight - ascent.
struct ResolvedStyle {
  std::string font;  // as handed to the text engine
  std::string material;
  float size;
  bool bold;
  // True when no colour tag applied and the colour came from the settings.
  bool baseColor;
  Color color;
  float lineHeight, ascent;
};

// Meant for a single Run: the lists of pieces, styles and run styles are filled without being
// cleared first. It keeps references to the settings and metrics, so both must outlive it.
class Layouter {
 public:
  Layouter(const TextSettings& s, float maxWidth, const TextMetrics& m) : s_(s), maxWidth_(maxWidth), m_(m) {}

  TextLayout Run(const std::vector<RichSpan>& spans) {
    TextLayout out;
    out.fontSize = s_.fontSize;
    out.outlineColor = s_.outlineColor;
    out.outlineWidth = s_.outlineColor.a > 0.001f ? 0.12f : 0;
    BuildPieces(spans);
    // Empty text yields no lines at all, yet Place still runs and sets a size of zero and the
    // bounds.
    if (!pieces_.empty()) {
      BreakLines();
      Assemble(out);
    }
    Place(out);
    return out;
  }

 private:
  // Returns the index of an equal style if there is one, so later steps can compare styles by
  // comparing two ints. Font metrics are fetched once per distinct style.
  int StyleIndex(const RichStyle& rs) {
    std::string font = rs.font.empty() ? s_.font : rs.font;
    bool bold = rs.bold || s_.bold;
    if (bold) font = BoldName(font);
    // An absolute size wins over a scale. With a font size of 40, "<size=80%>" gives 32, while
    // "<size=24>" gives 24 times absoluteScale.
    float size = rs.sizeAbsolute > 0 ? rs.sizeAbsolute * s_.absoluteScale : s_.fontSize * rs.sizeScale;
    bool base = !rs.color.has_value();
    Color color = rs.color.value_or(s_.color);
    for (size_t i = 0; i < styles_.size(); ++i) {
      const auto& r = styles_[i];
      if (r.font == font && r.size == size && r.bold == bold && r.material == rs.material && r.baseColor == base &&
          r.color == color)
        return static_cast<int>(i);
    }
    styles_.push_back({font, rs.material, size, bold, base, color, m_.LineHeight(font, size), m_.Ascent(font, size)});
    return static_cast<int>(styles_.size() - 1);
  }

  std::string BoldName(const std::string& font) const {
    // An empty font name stands for the engine's default, which has to be spelled out before "
    // Bold" can be appended.
    std::string base = font.empty() && m_.engine ? m_.engine->DefaultFont() : font;
    return base.empty() ? "Bold" : base + " Bold";
  }

  float Width(std::string_view text, int style) const {
    const auto& r = styles_[style];
    return m_.Measure(text, r.font, r.bold, r.size);
  }

  void BuildPieces(const std::vector<RichSpan>& spans) {
    // Registered first because the opening line needs a style for its height even if nothing is
    // ever put on it.
    defaultStyle_ = StyleIndex(RichStyle{});
    for (const auto& sp : spans) {
      int style = StyleIndex(sp.style);
      bool nobr = sp.style.nobr;
      if (sp.kind == RichSpan::Break) {
        pieces_.push_back({Piece::Break, {}, style, 0, nobr});
        continue;
      }
      if (sp.kind == RichSpan::Sprite) {
        pieces_.push_back({Piece::Sprite, sp.text, style, InlineSpriteSize(styles_[style].lineHeight), nobr});
        continue;
      }
      std::string_view t = sp.text;
      size_t i = 0;
      // Every space becomes a piece of its own: "a  b" gives a word, two spaces and a word. A word
      // ends at a space or at the end of its span, so one written word may be several pieces.
      while (i < t.size()) {
        if (t[i] == ' ') {
          pieces_.push_back({Piece::Space, " ", style, 0, nobr});
          ++i;
          continue;
        }
        size_t j = std::min(t.find(' ', i), t.size());
        pieces_.push_back({Piece::Word, std::string(t.substr(i, j - i)), style, 0, nobr});
        i = j;
      }
    }
    int spaceStyle = -1;
    float spaceW = 0;
    for (auto& p : pieces_) {
      if (p.kind == Piece::Word) p.width = Width(p.text, p.style);
      if (p.kind == Piece::Space) {
        // Consecutive spaces in one style reuse the last measurement.
        if (p.style != spaceStyle) spaceW = Width(" ", p.style), spaceStyle = p.style;
        p.width = spaceW;
      }
    }
  }

  static bool BreakPoint(const Piece& p) { return p.kind == Piece::Space && !p.nobr; }

  void NewLine(int style) {
    lines_.push_back({});
    lines_.back().emptyStyle = style;
    lineW_ = 0;
  }

  // Greedy filling. A unit is everything between two break points (words, sprites and the
  // spaces of a <nobr> phrase); spaces before a unit go with it, spaces at a wrap vanish.
  void BreakLines() {
    lines_.clear();
    NewLine(defaultStyle_);
    std::vector<const Piece*> spaces;
    float spacesW = 0;
    // A width of zero or less turns wrapping off; only hard breaks then start new lines.
    bool wrap = maxWidth_ > 0;
    size_t i = 0;
    while (i < pieces_.size()) {
      const Piece& p = pieces_[i];
      if (p.kind == Piece::Break) {
        // A blank line takes its height from the style of the break that ends it. The line begun
        // next starts with that style too, in case it stays empty.
        if (lines_.back().pieces.empty()) lines_.back().emptyStyle = p.style;
        NewLine(p.style);
        // Spaces still waiting at a hard break are dropped, as they are at the end of the text, so
        // trailing blanks do not shift centred or right-aligned lines.
        spaces.clear();
        spacesW = 0;
        ++i;
        continue;
      }
      if (BreakPoint(p)) {
        spaces.push_back(&p);
        spacesW += p.width;
        ++i;
        continue;
      }
      size_t j = i;
      float unitW = 0;
      bool nobr = false;
      // Collects the whole unit before deciding, so a word whose letters differ in colour, and
      // hence consists of several pieces, is not torn apart at the style change.
      while (j < pieces_.size() && pieces_[j].kind != Piece::Break && !BreakPoint(pieces_[j])) {
        unitW += pieces_[j].width;
        nobr = nobr || pieces_[j].nobr;
        ++j;
      }
      // With a limit of 100, a line at 60, a space of 5 and a unit of 40 make 105, so the unit
      // wraps and the space disappears. An empty line is not left for another one, which is why
      // leading spaces on it are kept.
      if (wrap && !lines_.back().pieces.empty() && lineW_ + spacesW + unitW > maxWidth_ + kSlack) {
        NewLine(p.style);
      } else {
        for (const Piece* s : spaces) Put(*s);
      }
      spaces.clear();
      spacesW = 0;
      // Tested again after a possible wrap. One nobr piece is enough to keep the whole unit uncut,
      // even if it then sticks out of the line.
      if (wrap && lineW_ + unitW > maxWidth_ + kSlack && !nobr) {
        for (size_t k = i; k < j; ++k) PutCutting(pieces_[k]);  // a word longer than the line
      } else {
        for (size_t k = i; k < j; ++k) Put(pieces_[k]);
      }
      i = j;
    }
  }

  void Put(const Piece& p) {
    lines_.back().pieces.push_back(p);
    lineW_ += p.width;
  }

  // Places a piece of an over-long word, cutting it between characters where the line ends.
  void PutCutting(const Piece& p) {
    if (p.kind != Piece::Word) {
      if (lineW_ + p.width > maxWidth_ + kSlack && !lines_.back().pieces.empty()) NewLine(p.style);
      Put(p);
      return;
    }
    std::string rest = p.text;
    while (!rest.empty()) {
      float room = maxWidth_ - lineW_;
      size_t best = 0;
      float bestW = 0;
      // Finds the longest prefix that fits, measuring the whole prefix each time since its width
      // need not be the sum of its characters. If characters are 10 wide and 25 is left, prefixes
      // of 10 and 20 fit, 30 does not, and two characters are placed.
      for (size_t cut = 0; cut < rest.size();) {
        size_t next = cut + CodePointBytes(rest, cut);
        float w = Width(std::string_view(rest).substr(0, next), p.style);
        if (w > room + kSlack) break;
        best = next;
        bestW = w;
        cut = next;
      }
      // Not even one character fits. A line with content is closed and the search repeated on a
      // fresh one; on an empty line a character is placed regardless, as the loop would otherwise
      // never end.
      if (best == 0) {
        if (!lines_.back().pieces.empty()) {
          NewLine(p.style);
          continue;
        }
        best = CodePointBytes(rest, 0);  // at least one character per line
        bestW = Width(std::string_view(rest).substr(0, best), p.style);
      }
      Piece part = p;
      part.text = rest.substr(0, best);
      part.width = bestW;
      Put(part);
      rest.erase(0, best);
      if (!rest.empty()) NewLine(p.style);
    }
  }

  void Assemble(TextLayout& out) {
    for (size_t li = 0; li < lines_.size(); ++li) {
      const auto& pl = lines_[li];
      TextLine line;
      line.first = static_cast<int>(out.runs.size());
      float x = 0, ascent = 0, descent = 0, height = 0;
      // Ascent and height are raised separately, so on a line of mixed sizes the tallest style
      // sets each of them.
      auto grow = [&](int style) {
        const auto& r = styles_[style];
        ascent = std::max(ascent, r.ascent);
        descent = std::max(descent, r.lineHeight - r.ascent);
        height = std::max(height, r.lineHeight);
      };
      for (size_t k = 0; k < pl.pieces.size();) {
        const Piece& p = pl.pieces[k];
        const auto& r = styles_[p.style];
        grow(p.style);
        TextRun run;
        run.font = r.font;
        run.material = r.material;
        run.size = r.size;
        run.bold = r.bold;
        run.color = r.color;
        run.baseColor = r.baseColor;
        run.line = static_cast<int>(li);
        // Relative to the start of the line for now; Place adds the line's own offset.
        run.x = x;
        if (p.kind == Piece::Sprite) {
          run.sprite = p.text;
          run.width = p.width;
          run.color = Color(1, 1, 1, 1);  // sprites keep their own colours
          run.baseColor = false;
          ++k;
        } else {
          size_t e = k;
          // Neighbouring words and spaces of one style become a single run. A sprite stands alone
          // because it is drawn as a quad rather than as text.
          while (e < pl.pieces.size() && pl.pieces[e].style == p.style && pl.pieces[e].kind != Piece::Sprite) {
            run.text += pl.pieces[e].text;
            ++e;
          }
          // Joined text is measured afresh, since its width may differ from the sum of its pieces;
          // a single piece already has the right width.
          run.width = e == k + 1 ? p.width : Width(run.text, p.style);
          k = e;
        }
        x += run.width;
        out.runs.push_back(std::move(run));
        // Kept in step with out.runs, one entry per run, because Place looks up the metrics of run
        // r at index r.
        runStyles_.push_back(p.style);
      }
      if (pl.pieces.empty()) grow(pl.emptyStyle);
      line.count = static_cast<int>(out.runs.size()) - line.first;
      line.width = x;
      line.ascent = ascent;
      // Spacing scales the height but not the ascent, so the extra room falls below the baseline
      // of the line.
      line.height = height * s_.lineSpacing;
      out.lines.push_back(line);
    }
  }

  // Puts the block in the rectangle and fixes every run's position.
  void Place(TextLayout& out) {
    float w = 0, h = 0;
    for (auto& l : out.lines) {
      w = std::max(w, l.width);
      h += l.height;
    }
    out.size = {w, h};
    const Rect& rc = s_.rect;
    // Here y grows upwards, so top is the upper edge and lines go down from it. In the middle case
    // a block 40 high in a rectangle from 0 to 100 gets top 70 and ends at 30, leaving 30 on
    // either side.
    float top = s_.valign == TextVAlign::Top      ? rc.yMax()
                : s_.valign == TextVAlign::Bottom ? rc.y + h
                                                  : rc.y + rc.h / 2 + h / 2;
    auto alignX = [&](float width) {
      // Centring a width of 80 in a rectangle 200 wide that starts at 0 gives x = 60. A line wider
      // than the rectangle sticks out equally on both sides.
      return s_.align == TextAlign::Left ? rc.x : s_.align == TextAlign::Right ? rc.xMax() - width : rc.x + (rc.w - width) / 2;
    };
    float cum = 0;
    for (auto& l : out.lines) {
      l.x = alignX(l.width);
      // The first baseline lies one ascent below the top; cum then moves each further line down by
      // the heights before it.
      l.baseline = top - cum - l.ascent;
      cum += l.height;
      for (int r = l.first; r < l.first + l.count; ++r) {
        TextRun& run = out.runs[r];
        const auto& st = styles_[runStyles_[r]];
        float descent = st.lineHeight - st.ascent;
        // Turns the offset within the line into a final position, so this must happen just once
        // per run.
        run.x += l.x;
        run.baseline = l.baseline;
        if (!run.sprite.empty()) {
          // Centred on the middle of the letters, a little below the middle of the line box.
          float mid = l.baseline + (st.ascent - descent) / 2 - st.size * 0.08f;
          run.box = {run.x, mid - run.width / 2, run.width, run.width};
        } else {
          run.box = {run.x, l.baseline - descent, run.width, st.lineHeight};
        }
      }
    }
    // Covers the widest line under the same alignment and the full height of the block, measured
    // down from top.
    out.bounds = {alignX(w), top - h, w, h};
    out.overflow = w > rc.w + kSlack || h > rc.h + kSlack;
  }

  struct PLine {
    std::vector<Piece> pieces;
    int emptyStyle = 0;  // gives an empty line its height
  };

  // Tolerance for rounding, so text laid out in exactly its measured width does not wrap or count
  // as overflowing.
  static constexpr float kSlack = 0.01f;
  const TextSettings& s_;
  float maxWidth_;
  const TextMetrics& m_;
  int defaultStyle_ = 0;
  float lineW_ = 0;
  std::vector<ResolvedStyle> styles_;
  std::vector<Piece> pieces_;
  std::vector<PLine> lines_;
  // The style index of each run in the result, needed because TextRun itself carries no ascent or
  // line height.
  std::vector<int> runStyles_;
};

}  // namespace

TextLayout LayoutRichText(const std::vector<RichSpan>& spans, const TextSettings& settings, float maxWidth,
                          const TextMetrics& metrics) {
  return Layouter(settings, maxWidth, metrics).Run(spans);
}

TextLayout LayoutRichText(std::string_view text, const TextSettings& settings) {
  auto spans = ParseRichText(text);
  // Without wrapping the limit passed is 0, which the layouter takes as unlimited; the rectangle
  // still serves for alignment and the overflow test.
  return LayoutRichText(spans, settings, settings.wrap ? settings.rect.w : 0, TextMetrics::Current());
}

Vec2 MeasureRichText(const std::vector<RichSpan>& spans, const TextSettings& settings, float maxWidth,
                     const TextMetrics& metrics) {
  // Does the full layout and keeps only its size, so the result agrees with what LayoutRichText
  // produces for the same arguments.
  return LayoutRichText(spans, settings, maxWidth, metrics).size;
}

// The box is used as Place computed it, in the same space as the text. The tint is the caller's
// choice; run.color is not consulted here.
QuadCmd SpriteRunQuad(const TextRun& run, const Affine& toPixels, Color color) {
  QuadCmd q;
  q.toPixels = toPixels;
  q.rect = run.box;
  q.sprite = run.sprite;
  q.color = color;
  q.preserveAspect = true;
  return q;
}

}  // namespace mw
