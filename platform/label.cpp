/*
 * Turns a label's tagged text into a positioned layout, measures it for sizing, and queues it for
 * drawing. Text is parsed lazily; layout and both measurements are each cached behind a hash of
 * their inputs, so a changed field takes effect at the next query without any explicit
 * invalidation. Drawing pulls the layout on demand, which in turn pulls the parse. Colour and
 * alpha stay outside the hash, so fades and tints never cause a new layout.
 */
#include <algorithm>
#include <cstring>

#include "platform/engine.h"
#include "platform/richtext.h"
#include "platform/ui.h"

namespace mw {

Label::Label() = default;
Label::~Label() = default;

Label::Label(std::string text, float size, Color c) : fontSize(size) {
  color = c;
  SetText(std::move(text));
}

void Label::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  // The layout is left alone here; the new text's hash changes the key, and that replaces it on
  // the next query.
  parsed_.reset();
}

const RichText& Label::Parsed() {
  if (!parsed_) {
    parsed_ = std::make_unique<RichText>();
    parsed_->hash = RichText::Hash(text_);
    parsed_->spans = ParseRichText(text_);
  }
  return *parsed_;
}

TextSettings Label::Settings(float size, Rect rect) const {
  TextSettings s;
  s.fontSize = size;
  s.font = font;
  s.bold = bold;
  s.align = align;
  s.valign = valign;
  s.wrap = wrap;
  s.lineSpacing = lineSpacing;
  // Ratio to the authored size: a label with fontSize 40 laid out at 30 gets 0.75.
  s.absoluteScale = fontSize > 0 ? size / fontSize : 1;
  s.rect = rect;
  s.color = color.WithAlpha(1);  // the label's alpha reaches every run through the draw tint
  s.outlineColor = outlineColor;
  return s;
}

namespace {
struct Hasher {
  uint64_t h = 1469598103934665603ull;
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void Add(const T& v) {
    // Hashes raw object bytes, so a type with padding must be added field by field.
    Bytes(&v, sizeof v);
  }
  void Add(const std::string& s) {
    // The length goes first so that neighbouring strings cannot run together, as "ab" then "c"
    // against "a" then "bc".
    Add(s.size());
    Bytes(s.data(), s.size());
  }
};
}  // namespace

// Everything the layout depends on; a change of any of them (or of the text engine) re-lays out.
uint64_t Label::Key(Rect rect, uint64_t salt) const {
  // Callers run Parsed() first; without it the text would count as 0 and an edit could go
  // unnoticed.
  Hasher k;
  k.Add(salt);
  k.Add(parsed_ ? parsed_->hash : 0);
  k.Add(scaledFontSize());
  k.Add(font);
  k.Add(rect.x);
  k.Add(rect.y);
  k.Add(rect.w);
  k.Add(rect.h);
  k.Add(static_cast<int>(align));
  k.Add(static_cast<int>(valign));
  k.Add(wrap);
  k.Add(autoSize);
  k.Add(fontSizeMin);
  k.Add(lineSpacing);
  k.Add(bold);
  k.Add(outlineColor.a > 0.001f);
  k.Add(static_cast<const void*>(TextMetrics::Current().engine));
  return k.h;
}

const TextLayout* Label::Layout() {
  Rect rc = node() ? node()->localRect() : Rect{};
  const RichText& rt = Parsed();
  uint64_t key = Key(rc, 1);
  if (!layout_ || key != layoutKey_) {
    TextMetrics m = TextMetrics::Current();
    float maxW = wrap ? rc.w : 0;
    auto layoutAt = [&](float size) { return LayoutRichText(rt.spans, Settings(size, rc), maxW, m); };
    auto fits = [&](const TextLayout& l) { return l.size.x <= rc.w + 0.01f && l.size.y <= rc.h + 0.01f; };
    const float wanted = scaledFontSize();
    float size = wanted;
    TextLayout l = layoutAt(size);
    if (autoSize && !fits(l) && fontSizeMin < wanted) {
      // Largest size between the minimum and the wanted size that fits.
      float lo = std::max(1.f, fontSizeMin), hi = wanted;
      TextLayout best = layoutAt(lo);
      size = lo;
      // When even the minimum overflows, its layout is kept as it is.
      if (fits(best)) {
        // Bisection keeps lo fitting and hi as the upper bound. From 20 to 40 it takes seven
        // halvings, ending with a gap of about 0.16.
        while (hi - lo > 0.25f) {
          float mid = (lo + hi) / 2;
          TextLayout t = layoutAt(mid);
          if (fits(t)) {
            lo = mid;
            best = std::move(t);
          } else {
            hi = mid;
          }
        }
        size = lo;
      }
      l = std::move(best);
    }
    layout_ = std::make_unique<TextLayout>(std::move(l));
    layout_->generation = TextLayout::NextGeneration();
    layoutKey_ = key;
    renderedSize_ = size;
  }
  // Colour is no layout input: untagged runs follow the label colour as it animates.
  Color base = color.WithAlpha(1);
  bool recoloured = false;
  for (auto& run : layout_->runs)
    if (run.baseColor && !(run.color == base)) {
      run.color = base;
      recoloured = true;
    }
  // The runs changed in place at the same address, so only a new generation reveals it.
  if (recoloured) layout_->generation = TextLayout::NextGeneration();
  return layout_.get();
}

float Label::renderedFontSize() {
  // Refreshes the layout first, since renderedSize_ is set only there.
  Layout();
  return renderedSize_;
}

float Label::preferredWidth() {
  const RichText& rt = Parsed();
  uint64_t key = Key({}, 2);
  if (key != prefWidthKey_) {
    prefWidth_ = MeasureRichText(rt.spans, Settings(scaledFontSize(), {}), 0, TextMetrics::Current()).x;
    prefWidthKey_ = key;
  }
  return prefWidth_;
}

float Label::preferredHeight(float width) {
  const RichText& rt = Parsed();
  // A negative width means the node's current width.
  if (width < 0) width = node() ? node()->size().x : 0;
  // Without wrapping the width drops out of the key, so one cached height serves every width.
  float maxW = wrap ? width : 0;
  uint64_t key = Key({0, 0, maxW, 0}, 3);
  if (key != prefHeightKey_) {
    prefHeight_ = MeasureRichText(rt.spans, Settings(scaledFontSize(), {0, 0, maxW, 0}), maxW, TextMetrics::Current()).y;
    prefHeightKey_ = key;
  }
  return prefHeight_;
}

void Label::Draw(const DrawContext& ctx) {
  if (!ctx.backend || text_.empty()) return;
  float a = color.a * ctx.alpha;
  if (a <= 0.001f) return;
  TextCmd cmd;
  cmd.toPixels = ctx.toPixels;
  cmd.layout = Layout();
  cmd.tint = Color(1, 1, 1, a);
  cmd.generation = cmd.layout->generation;
  ctx.backend->Text(cmd);
}

}  // namespace mw
