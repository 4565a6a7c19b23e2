/*
 * Turns a row of letter tiles into positions and sizes centred across the canvas, and moves the
 * tile nodes there. UpdateTransforms drives it: CalculateTransforms rereads the children, Items
 * reduces them to plain measurements, and Compute picks the line breaks and one shared active
 * width, from which Sizes and Positions derive the rectangles. The childs, the letters and the
 * result's vectors run in parallel, so an index means the same tile in each. CalculateSizes and
 * CalculatePositions reuse the letters and targetWidth left by earlier calls, so
 * CalculateTransforms has to run first.
 */
#include "framework/letter_layout.h"

#include <algorithm>
#include <limits>

#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {

namespace {
constexpr float kMoveSeconds = 0.5f;
// The display font draws a lone "d" much wider than it measures; the authors fixed its width.
constexpr float kNarrowDWidth = 25.33f;
}  // namespace

std::string LayoutLetter::LabelText() const { return text ? text->text() : std::string(); }

float LayoutLetter::TextWidth() const { return text ? text->preferredWidth() : 0.0f; }

LetterLayoutGroup::~LetterLayoutGroup() = default;

float LetterLayoutGroup::CanvasWidth() {
  if (Engine* e = Engine::Get()) return e->canvasSize().x;
  return 1080.0f;
}

// --- arithmetic

float LetterLayoutGroup::Gaps(const Settings& s, size_t tiles) {
  // The test also keeps tiles - 1 from wrapping round for an empty row, as size_t is unsigned.
  // Five tiles at spacing 8 give 32.
  return tiles > 1 ? s.spacing * static_cast<float>(tiles - 1) : 0.0f;
}

float LetterLayoutGroup::ItemWidth(const Settings& s, const LayoutItem& item, float activeWidth) {
  switch (item.type) {
    case LetterScaleType::Static:
      return item.textWidth + s.staticPadding;
    case LetterScaleType::Space:
      return s.spaceWidth;
    case LetterScaleType::Active:
    default:
      return activeWidth;
  }
}

float LetterLayoutGroup::TotalWidth(const Settings& s, const std::vector<LayoutItem>& items, LetterScaleType type) {
  float sum = 0;
  for (const auto& it : items)
    if (it.type == type) sum += ItemWidth(s, it, s.maxChildWidth);
  return sum;
}

float LetterLayoutGroup::TotalWidth(const Settings& s, const std::vector<LayoutItem>& items, float activeWidth) {
  float sum = 0;
  for (const auto& it : items) sum += ItemWidth(s, it, activeWidth);
  return sum;
}

std::vector<Vec2> LetterLayoutGroup::Sizes(const Settings& s, const std::vector<LayoutItem>& items, float width) {
  std::vector<Vec2> out;
  out.reserve(items.size());
  for (const auto& it : items) {
    float w = width;
    if (it.type == LetterScaleType::Static)
      w = (it.text == "d" ? kNarrowDWidth : it.textWidth) + s.staticPadding;
    else if (it.type == LetterScaleType::Space)
      w = s.spaceWidth;
    out.push_back({w, s.childHeight});
  }
  return out;
}

std::vector<Vec2> LetterLayoutGroup::Positions(const Settings& s, const std::vector<LayoutItem>& line, float width,
                                               int lineNum, int lineCount) {
  std::vector<Vec2> out(line.size());
  float y = s.alingn == Alingn::Top
                ? -lineNum * (s.childHeight + s.lineSpacing) - 0.5f * s.childHeight
                : (lineCount - 1 - lineNum) * (s.childHeight + s.lineSpacing) + 0.5f * s.childHeight;
  const float n = static_cast<float>(line.size());
  // This is the centre of the first tile. Three active tiles of 100 with spacing 8 total 316, so x
  // starts at -0.5 * (316 - 100) = -108 and goes on to 0 and 108.
  float x = -0.5f * (TotalWidth(s, line, width) + s.spacing * (n - 1) - width);
  for (size_t i = 0; i < line.size(); ++i) {
    switch (line[i].type) {
      case LetterScaleType::Active:
        out[i] = {x, y};
        x += width + s.spacing;
        break;
      case LetterScaleType::Static:
        out[i] = Vec2{x, y} + s.staticOffset * (width / s.maxChildWidth);
        x += width + s.spacing;
        break;
      case LetterScaleType::Space:
        x += s.spaceWidth + s.spacing;
        break;
    }
  }
  return out;
}

// Tries one line at the widest size, then one line at a size between the limits, and only then
// breaks at spaces. forceSplit skips both tries and turns every space into a break.
LetterLayoutGroup::Result LetterLayoutGroup::Compute(const Settings& s, const std::vector<LayoutItem>& items,
                                                     float canvasWidth) {
  if (s.wrapTiles && !s.forceSplit) return ComputeWrapped(s, items, canvasWidth);
  Result r;
  const float W = canvasWidth - 2 * s.padding;
  int nA = 0;
  std::vector<int> spaces;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i].type == LetterScaleType::Active) ++nA;
    if (items[i].type == LetterScaleType::Space) spaces.push_back(static_cast<int>(i));
  }
  const float F = TotalWidth(s, items, LetterScaleType::Static) + TotalWidth(s, items, LetterScaleType::Space);
  // The gaps between the tiles take their share of the line too, or a full row spills past W.
  const float gaps = Gaps(s, items.size());
  // Without active tiles there is nothing to share the width; they would take the widest size.
  const float w = nA > 0 ? (W - F - gaps) / nA : s.maxChildWidth;

  auto oneLine = [&](float width) {
    r.lines = 1;
    r.targetWidth = width;
    r.sizes = Sizes(s, items, width);
    r.positions = Positions(s, items, width, 0, 1);
    return r;
  };

  // With the default settings and a canvas of 1080, W is 1040: eight active tiles need 936 at full
  // size, so they stay at 110.
  if (!s.forceSplit && W >= nA * s.maxChildWidth + F + gaps) return oneLine(std::min(w, s.maxChildWidth));
  // Twelve active tiles need 1408 at full size but only 568 at the minimum, so they share the line
  // at (1040 - 88) / 12 = 79.33.
  if (!s.forceSplit && W >= F + nA * s.minChildWidth + gaps) return oneLine(w);

  auto words = Split(items, spaces);
  // Without a space there is nowhere to break, so the row stays on one line even if w falls below
  // minChildWidth.
  if (words.size() == 1) return oneLine(w);

  std::vector<int> breaks;
  if (s.forceSplit) {
    breaks = spaces;
  } else {
    // Fills lines greedily with tiles at their minimum width. Words of 10 and 12 active tiles
    // count as 480 and 606; together they pass 1040, so the second starts a new line.
    float running = 0;
    for (size_t i = 0; i < words.size(); ++i) {
      const auto& word = words[i];
      const float count = static_cast<float>(word.size());
      float contribution = TotalWidth(s, word, LetterScaleType::Static) + s.minChildWidth * count +
                           (i > 0 ? s.spaceWidth : 0.0f) + s.spacing * count;
      // The first word has no space before it to break at. Split makes one part more than there
      // are cuts, so spaces[i - 1] is the space in front of word i.
      if (i > 0 && running + contribution > W) {
        breaks.push_back(spaces[i - 1]);
        running = contribution;
      } else {
        running += contribution;
      }
    }
  }

  std::vector<int> order(items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
  // Splitting the indexes at the same breaks keeps each tile's place in the full list, by which
  // the positions are written back; the break tiles drop out of their lines.
  auto lineIdx = Split(order, breaks);
  std::vector<std::vector<LayoutItem>> lines;
  for (const auto& idx : lineIdx) {
    lines.emplace_back();
    for (int i : idx) lines.back().push_back(items[i]);
  }
  // The tightest line sets one width for all. For those 10 and 12 tiles the lines allow 96.8 and
  // 79.33, so every active tile gets 79.33.
  float width = std::numeric_limits<float>::infinity();
  for (const auto& line : lines) {
    int active = 0, lineSpaces = 0;
    for (const auto& it : line) {
      if (it.type == LetterScaleType::Active) ++active;
      if (it.type == LetterScaleType::Space) ++lineSpaces;
    }
    // Avoids dividing by zero. If no line has active tiles, width stays infinite and the cap below
    // yields maxChildWidth.
    if (active == 0) continue;
    float lw = (W - TotalWidth(s, line, LetterScaleType::Static) - s.spaceWidth * lineSpaces - Gaps(s, line.size())) /
               active;
    width = std::min(width, lw);
  }
  width = std::min(width, s.maxChildWidth);

  r.lines = static_cast<int>(lines.size());
  r.targetWidth = width;
  r.sizes = Sizes(s, items, width);
  r.positions.assign(items.size(), Vec2{});  // a break tile keeps (0, 0)
  for (int ln = 0; ln < r.lines; ++ln) {
    auto pos = Positions(s, lines[ln], width, ln, r.lines);
    for (size_t k = 0; k < pos.size(); ++k) r.positions[lineIdx[ln][k]] = pos[k];
  }
  return r;
}

LetterLayoutGroup::Result LetterLayoutGroup::ComputeWrapped(const Settings& s, const std::vector<LayoutItem>& items,
                                                            float canvasWidth) {
  const float W = canvasWidth - 2 * s.padding;
  const int n = static_cast<int>(items.size());
  struct Span {
    int begin = 0, end = 0;
    int active = 0;
    float fixed = 0;  // static and space tiles
    float Gaps(const Settings& st) const { return st.spacing * static_cast<float>(end - begin - 1); }
  };
  // Lines of even length, the longer ones first, cut in reading order.
  auto cut = [&](int count) {
    std::vector<Span> spans;
    int begin = 0;
    for (int i = 0; i < count; ++i) {
      Span sp;
      sp.begin = begin;
      // The first n % count lines take one tile more: 26 tiles in three lines become 9, 9 and 8.
      // An empty row gives one empty line.
      sp.end = begin + n / count + (i < n % count ? 1 : 0);
      for (int k = sp.begin; k < sp.end; ++k) {
        if (items[k].type == LetterScaleType::Active)
          ++sp.active;
        else
          sp.fixed += ItemWidth(s, items[k], 0);
      }
      spans.push_back(sp);
      begin = sp.end;
    }
    return spans;
  };
  auto fits = [&](const Span& sp) { return sp.fixed + sp.active * s.minChildWidth + sp.Gaps(s) <= W; };

  // The fewest lines that fit; a screen too narrow for even that puts one tile on each line.
  std::vector<Span> spans = cut(std::max(n, 1));
  // Counts upwards so that the first fit has the fewest lines. 26 active tiles need 1240 on one
  // line but 616 on each of two, so with W at 1040 two are used.
  for (int count = 1; count < n; ++count) {
    std::vector<Span> tried = cut(count);
    if (std::all_of(tried.begin(), tried.end(), fits)) {
      spans = std::move(tried);
      break;
    }
  }

  // Again the tightest line decides for all; with 13 active tiles on each line that is (1040 - 96)
  // / 13 = 72.6.
  float width = std::numeric_limits<float>::infinity();
  for (const Span& sp : spans)
    if (sp.active > 0) width = std::min(width, (W - sp.fixed - sp.Gaps(s)) / sp.active);
  width = std::min(width, s.maxChildWidth);

  Result r;
  r.lines = static_cast<int>(spans.size());
  r.targetWidth = width;
  r.sizes = Sizes(s, items, width);
  r.positions.assign(items.size(), Vec2{});
  for (int ln = 0; ln < r.lines; ++ln) {
    const Span& sp = spans[ln];
    std::vector<LayoutItem> line(items.begin() + sp.begin, items.begin() + sp.end);
    auto pos = Positions(s, line, width, ln, r.lines);
    for (size_t k = 0; k < pos.size(); ++k) r.positions[sp.begin + k] = pos[k];
  }
  return r;
}

// --- component

std::vector<LayoutItem> LetterLayoutGroup::Items(const std::vector<LayoutLetter*>& ltrs) const {
  std::vector<LayoutItem> items;
  items.reserve(ltrs.size());
  for (LayoutLetter* l : ltrs) {
    LayoutItem it;
    // A child without a LayoutLetter keeps the defaults and is laid out as an active tile. Only
    // static tiles are measured, as no other width depends on the text.
    if (l) {
      it.type = l->type;
      if (l->type == LetterScaleType::Static) {
        it.textWidth = l->TextWidth();
        it.text = l->LabelText();
      }
    }
    items.push_back(std::move(it));
  }
  return items;
}

// Refreshes both lists with raw pointers, good only while those children exist. A child without a
// LayoutLetter still gets a null entry in letters, which keeps the indexes matched.
void LetterLayoutGroup::GetChilds() {
  childs.clear();
  letters.clear();
  for (size_t i = 0; i < node()->childCount(); ++i) {
    Node* c = node()->child(i);
    if (c->destroyed()) continue;
    childs.push_back(c);
    letters.push_back(c->GetComponent<LayoutLetter>());
  }
}

void LetterLayoutGroup::ClearChilds() {
  const uint64_t frame = Engine::Get() ? Engine::Get()->frame() : 0;
  if (frame != buriedFrame_) graveyard_.clear();  // a click of an earlier frame has returned
  buriedFrame_ = frame;
  GetChilds();
  for (Node* c : childs) {
    c->SetActive(false);  // ends its tasks and its input at once
    std::unique_ptr<Node> owned = c->Detach();
    if (owned) graveyard_.push_back(std::move(owned));
  }
  childs.clear();
  letters.clear();
}

void LetterLayoutGroup::LateUpdate() { graveyard_.clear(); }

std::vector<std::vector<LayoutLetter*>> LetterLayoutGroup::GetWords() {
  GetChilds();
  std::vector<int> spaces;
  for (size_t i = 0; i < letters.size(); ++i)
    if (letters[i] && letters[i]->type == LetterScaleType::Space) spaces.push_back(static_cast<int>(i));
  return Split(letters, spaces);
}

// A null list means the letters of the last GetChilds. Null entries are not counted, although
// Items treats them as active.
int LetterLayoutGroup::GetLetterTypeCount(const std::vector<LayoutLetter*>* ltrs, LetterScaleType type) const {
  const auto& list = ltrs ? *ltrs : letters;
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](LayoutLetter* l) { return l && l->type == type; }));
}

float LetterLayoutGroup::GetTotalWidth(const std::vector<LayoutLetter*>& ltrs, LetterScaleType type) const {
  return TotalWidth(settings(), Items(ltrs), type);
}

float LetterLayoutGroup::GetTotalWidth(const std::vector<LayoutLetter*>& ltrs, float activeWidth) const {
  return TotalWidth(settings(), Items(ltrs), activeWidth);
}

std::vector<Vec2> LetterLayoutGroup::CalculateSizes(float width) const { return Sizes(settings(), Items(letters), width); }

std::vector<Vec2> LetterLayoutGroup::CalculatePositions(int lineNum, const std::vector<Node*>& lineChilds,
                                                        const std::vector<LayoutLetter*>& lineLetters,
                                                        int lineCount) const {
  (void)lineChilds;  // the positions depend on the tiles' kinds and text only
  return Positions(settings(), Items(lineLetters), targetWidth, lineNum, lineCount);
}

LetterLayoutGroup::Result LetterLayoutGroup::CalculateTransforms() {
  GetChilds();
  Result r = Compute(settings(), Items(letters), CanvasWidth());
  targetWidth = r.targetWidth;
  return r;
}

int LetterLayoutGroup::UpdateTransforms(bool animate) {
  Result r = CalculateTransforms();
  // Positions measures y from the top or bottom edge and x from the centre, so the anchors must
  // follow alingn or the row lands elsewhere.
  const Vec2 anchor{0.5f, alingn == Alingn::Top ? 1.0f : 0.0f};
  for (size_t i = 0; i < childs.size(); ++i) {
    Node* c = childs[i];
    c->anchorMin = c->anchorMax = anchor;
    if (!animate) {
      c->anchoredPosition = r.positions[i];
      c->sizeDelta = {std::clamp(r.sizes[i].x, minChildWidth, maxChildWidth), childHeight};
      continue;
    }
    LayoutLetter* l = letters[i];
    // The previous move has to end first, or two would write the same tile. The new one starts
    // from where the tile stands now.
    if (l) l->layoutMove.Stop();
    LetterAnim la;
    la.rect = c;
    la.a = UAnimState::Make("a").Pos(c->anchoredPosition).Size(c->sizeDelta);
    la.b = UAnimState::Make("b").Pos(r.positions[i]).Size(r.sizes[i]);
    NodeRef ref = c->ref();
    // The move outlives this call, so it holds copies of the end states and the curve, and reaches
    // the tile through ref, doing nothing once the tile is gone.
    auto move = [la, ref, curve = animCurve](float p) {
      Node* n = ref.get();
      if (!n) return;
      UAnimState s = UAnimState::Lerp(la.a, la.b, p, &curve);
      n->anchoredPosition = s.pos;
      n->sizeDelta = s.size;
    };
    UAnimHandle h = UAnim::CustomAnim(c, move, nullptr, false, kMoveSeconds);
    if (l) l->layoutMove = h;
  }
  return r.lines;
}

}  // namespace mw
