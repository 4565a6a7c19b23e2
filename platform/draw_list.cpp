#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/richtext.h"

namespace mw {

void DrawList::Clear() {
  boxes_.clear();
  order_.clear();
  quads_.clear();
  texts_.clear();
  meshes_.clear();
  layers_.clear();
  marks_.clear();
}

void DrawList::Begin(int pixelWidth, int pixelHeight, Color clear) {
  Clear();
  width_ = pixelWidth;
  height_ = pixelHeight;
  clear_ = clear;
}

namespace {

bool Straight(const Affine& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f; }

// A bar filled along an axis shows its moving edge on the nearest pixel boundary: a pixel is
// covered when its centre is, so the picture is the same, and a bar that drains slowly no
// longer makes every frame differ from the last.
void SnapFill(QuadCmd& q) {
  if (q.fillAmount <= 0 || q.fillAmount >= 1 || !Straight(q.toPixels)) return;
  const bool horizontal = q.fill == FillMethod::Horizontal;
  if (!horizontal && q.fill != FillMethod::Vertical) return;
  const float start = horizontal ? q.rect.x : q.rect.y, length = horizontal ? q.rect.w : q.rect.h;
  const float scale = horizontal ? q.toPixels.a : q.toPixels.d, offset = horizontal ? q.toPixels.tx : q.toPixels.ty;
  if (std::fabs(scale * length) < 1) return;
  const float edge = q.fillFromEnd ? start + length * (1 - q.fillAmount) : start + length * q.fillAmount;
  const float snapped = (std::round(scale * edge + offset) - offset) / scale;
  const float amount = q.fillFromEnd ? (start + length - snapped) / length : (snapped - start) / length;
  q.fillAmount = std::clamp(amount, 0.f, 1.f);
}

using PixelBox = DrawList::PixelBox;

PixelBox Bounds(const Affine& m, const Rect& r, float pad) {
  Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()})};
  PixelBox b{p[0].x, p[0].y, p[0].x, p[0].y};
  for (const Vec2& v : p) b.x0 = std::min(b.x0, v.x), b.y0 = std::min(b.y0, v.y), b.x1 = std::max(b.x1, v.x), b.y1 = std::max(b.y1, v.y);
  b.x0 -= pad, b.y0 -= pad, b.x1 += pad, b.y1 += pad;
  return b;
}

// The whole pixels an opaque plain fill surely paints over: a straight rectangle in one
// colour, without its rounded corners, a pixel in from every edge.
bool Opaque(const QuadCmd& q, PixelBox* wide, PixelBox* tall) {
  if (!q.sprite.empty() || q.color.a < 1 || q.outline > 0 || (q.fill != FillMethod::None && q.fillAmount < 1)) return false;
  if (!Straight(q.toPixels) || q.rect.w <= 0 || q.rect.h <= 0) return false;
  PixelBox b = Bounds(q.toPixels, q.rect, 0);
  const float corner = std::min(q.cornerRadius, std::min(q.rect.w, q.rect.h) / 2) * q.toPixels.ScaleFactor();
  b.x0 = std::ceil(b.x0) + 1, b.y0 = std::ceil(b.y0) + 1, b.x1 = std::floor(b.x1) - 1, b.y1 = std::floor(b.y1) - 1;
  const float k = corner > 0 ? std::ceil(corner) + 1 : 0;
  *wide = {b.x0, b.y0 + k, b.x1, b.y1 - k};
  *tall = {b.x0 + k, b.y0, b.x1 - k, b.y1};
  return wide->known() || tall->known();
}

}  // namespace

void DrawList::Quad(const QuadCmd& q) {
  order_.push_back({Kind::Quad, static_cast<uint32_t>(quads_.size())});
  quads_.push_back(q);
  SnapFill(quads_.back());
}

void DrawList::Text(const TextCmd& t) {
  order_.push_back({Kind::Text, static_cast<uint32_t>(texts_.size())});
  texts_.push_back(t);
}

void DrawList::Mesh(const MeshCmd& m) {
  order_.push_back({Kind::Mesh, static_cast<uint32_t>(meshes_.size())});
  meshes_.push_back(m);
}

void DrawList::Layer(const LayerCmd& l) {
  order_.push_back({Kind::Layer, static_cast<uint32_t>(layers_.size())});
  layers_.push_back(l);
}

void DrawList::Shift(float dx, float dy) {
  const Affine t = Affine::Translate({dx, dy});
  for (QuadCmd& q : quads_) q.toPixels = t * q.toPixels;
  for (TextCmd& x : texts_) x.toPixels = t * x.toPixels;
  for (MeshCmd& m : meshes_) m.toPixels = t * m.toPixels;
  for (LayerCmd& l : layers_) l.toPixels = t * l.toPixels;
  boxes_.clear();
}

void DrawList::Mark(uint64_t id) { marks_.push_back({id, order_.size()}); }

// The pixels an entry can touch (unknown for a text without a layout or an empty mesh).
PixelBox DrawList::EntryBox(size_t i) const {
  const Entry& e = order_[i];
  switch (e.kind) {
    case Kind::Quad: {
      const QuadCmd& q = quads_[e.index];
      return Bounds(q.toPixels, q.rect, 1);
    }
    case Kind::Text: {
      const TextCmd& t = texts_[e.index];
      if (!t.layout || t.layout->runs.empty()) return {};
      Rect r = t.layout->runs.front().box;
      for (const TextRun& run : t.layout->runs) {
        float x0 = std::min(r.x, run.box.x), y0 = std::min(r.y, run.box.y);
        float x1 = std::max(r.xMax(), run.box.xMax()), y1 = std::max(r.yMax(), run.box.yMax());
        r = {x0, y0, x1 - x0, y1 - y0};
      }
      // Outlines, shadows and glyphs overhanging their box: a generous margin.
      float em = t.layout->fontSize;
      return Bounds(t.toPixels, Rect{r.x - em, r.y - em, r.w + 2 * em, r.h + 2 * em}, 2);
    }
    case Kind::Mesh: {
      const MeshCmd& m = meshes_[e.index];
      if (m.vertices.empty()) return {};
      Vec2 lo = m.vertices.front(), hi = lo;
      for (const Vec2& v : m.vertices) lo = {std::min(lo.x, v.x), std::min(lo.y, v.y)}, hi = {std::max(hi.x, v.x), std::max(hi.y, v.y)};
      return Bounds(m.toPixels, Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, 1);
    }
    case Kind::Layer: {
      const LayerCmd& l = layers_[e.index];
      return Bounds(l.toPixels, Rect{0, 0, static_cast<float>(l.width), static_cast<float>(l.height)}, 1);
    }
  }
  return {};
}

void DrawList::DropHidden() {
  // Only large covers (a card, a panel, a sky): there are few, and they hide most.
  const float minArea = 0.04f * static_cast<float>(width_) * static_cast<float>(height_);
  struct Cover {
    size_t at;
    PixelBox box;
  };
  std::vector<Cover> covers;
  for (size_t i = 0; i < order_.size(); ++i)
    if (order_[i].kind == Kind::Quad) {
      PixelBox wide, tall;
      if (!Opaque(quads_[order_[i].index], &wide, &tall)) continue;
      for (const PixelBox& b : {wide, tall})
        if (b.known() && (b.x1 - b.x0) * (b.y1 - b.y0) >= minArea) covers.push_back({i, b});
    }
  if (covers.empty()) return;
  size_t kept = 0, mark = 0;
  for (size_t i = 0; i < order_.size(); ++i) {
    for (; mark < marks_.size() && marks_[mark].end <= i; ++mark) marks_[mark].end = kept;
    bool hidden = false;
    if (covers.back().at > i) {
      PixelBox box = EntryBox(i);
      for (auto c = covers.rbegin(); c != covers.rend() && c->at > i && !hidden; ++c) hidden = box.Inside(c->box);
    }
    if (!hidden) order_[kept++] = order_[i];
  }
  for (; mark < marks_.size(); ++mark) marks_[mark].end = kept;
  order_.resize(kept);
}

void DrawList::ReplayRange(RenderBackend& into, size_t from, size_t to) const {
  to = std::min(to, order_.size());
  // Opaque fills drawn later in the range hide what lies wholly under them (the menu under a
  // card, most of a card's shadow, the dim behind a panel); a draw they only partly hide is
  // told the hidden part, which the backend may leave out. Only later draws of the same range
  // count, so a kept image of the frame up to a layer is whole.
  struct Cover {
    size_t at;
    PixelBox box;
  };
  std::vector<Cover> covers;
  for (size_t i = from; i < to; ++i)
    if (order_[i].kind == Kind::Quad) {
      PixelBox wide, tall;
      if (Opaque(quads_[order_[i].index], &wide, &tall)) {
        if (wide.known()) covers.push_back({i, wide});
        if (tall.known()) covers.push_back({i, tall});
      }
    }
  // The largest cover after each position (the one that hides most), in one pass from the end.
  std::vector<int> largest(to - from, -1);
  {
    int best = -1;
    float area = 0;
    size_t c = covers.size();
    for (size_t i = to; i-- > from;) {
      for (; c > 0 && covers[c - 1].at > i; --c) {
        const PixelBox& b = covers[c - 1].box;
        float a = (b.x1 - b.x0) * (b.y1 - b.y0);
        if (a > area) area = a, best = static_cast<int>(c - 1);
      }
      largest[i - from] = best;
    }
  }
  constexpr size_t kScan = 48;  // smaller covers looked at for each draw, nearest first
  auto hidden = [&](size_t i, const PixelBox& box) {
    if (int l = largest[i - from]; l >= 0 && box.Inside(covers[l].box)) return true;
    auto first = std::upper_bound(covers.begin(), covers.end(), i, [](size_t at, const Cover& c) { return at < c.at; });
    for (size_t n = 0; first != covers.end() && n < kScan; ++first, ++n)
      if (box.Inside(first->box)) return true;
    return false;
  };
  // The cover that hides most of a partly hidden draw: the largest one, or a nearer one lying
  // over more of it (a card over its own shadow).
  auto overlap = [](const PixelBox& a, const PixelBox& b) {
    const float w = std::min(a.x1, b.x1) - std::max(a.x0, b.x0), h = std::min(a.y1, b.y1) - std::max(a.y0, b.y0);
    return w > 0 && h > 0 ? w * h : 0.f;
  };
  auto holeFor = [&](size_t i, const PixelBox& box) -> const PixelBox* {
    const PixelBox* best = nullptr;
    float area = 0;
    if (int l = largest[i - from]; l >= 0) best = &covers[l].box, area = overlap(box, *best);
    auto first = std::upper_bound(covers.begin(), covers.end(), i, [](size_t at, const Cover& c) { return at < c.at; });
    for (size_t n = 0; first != covers.end() && n < kScan; ++first, ++n)
      if (float a = overlap(box, first->box); a > area) area = a, best = &first->box;
    return best;
  };
  for (size_t i = from; i < to; ++i) {
    const Entry& e = order_[i];
    switch (e.kind) {
      case Kind::Quad: {
        const QuadCmd& q = quads_[e.index];
        if (covers.empty() || covers.back().at <= i) {
          into.Quad(q);
          break;
        }
        const PixelBox box = EntryBox(i);
        if (hidden(i, box)) break;
        if (const PixelBox* h = holeFor(i, box)) {
          into.QuadWithHole(q, Rect{h->x0, h->y0, h->x1 - h->x0, h->y1 - h->y0});
        } else {
          into.Quad(q);
        }
        break;
      }
      case Kind::Text: {
        if (covers.empty() || covers.back().at <= i || !hidden(i, EntryBox(i))) into.Text(texts_[e.index]);
        break;
      }
      case Kind::Mesh: {
        if (covers.empty() || covers.back().at <= i || !hidden(i, EntryBox(i))) into.Mesh(meshes_[e.index]);
        break;
      }
      case Kind::Layer: {
        if (covers.empty() || covers.back().at <= i || !hidden(i, EntryBox(i))) into.Layer(layers_[e.index]);
        break;
      }
    }
  }
}

void DrawList::MeasureBoxes() {
  boxes_.resize(order_.size());
  for (size_t i = 0; i < order_.size(); ++i) boxes_[i] = EntryBox(i);
}

namespace {
Rect WholePixels(const PixelBox& b, int w, int h) {
  // A pixel more on every side: anti-aliased edges reach into the next pixel.
  const float x0 = std::max(0.f, std::floor(b.x0) - 1), y0 = std::max(0.f, std::floor(b.y0) - 1);
  const float x1 = std::min(static_cast<float>(w), std::ceil(b.x1) + 1), y1 = std::min(static_cast<float>(h), std::ceil(b.y1) + 1);
  return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}
Rect Union(const Rect& a, const Rect& b) {
  const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.xMax(), b.xMax()) - x0, std::max(a.yMax(), b.yMax()) - y0};
}
bool Touch(const Rect& a, const Rect& b) { return a.x <= b.xMax() && b.x <= a.xMax() && a.y <= b.yMax() && b.y <= a.yMax(); }
}  // namespace

bool DrawList::ChangedRegion(const DrawList& o, std::vector<Rect>* rects, size_t maxRects) const {
  rects->clear();
  if (width_ != o.width_ || height_ != o.height_ || !(clear_ == o.clear_) || order_.size() != o.order_.size() ||
      !(marks_ == o.marks_) || boxes_.size() != order_.size() || o.boxes_.size() != o.order_.size())
    return false;
  auto add = [&](Rect r) {
    if (r.w <= 0 || r.h <= 0) return;
    // Merged with every rectangle it touches, so the list stays disjoint enough to be few.
    for (size_t k = 0; k < rects->size();) {
      if (Touch((*rects)[k], r)) {
        r = Union(r, (*rects)[k]);
        rects->erase(rects->begin() + static_cast<long>(k));
        k = 0;
      } else {
        ++k;
      }
    }
    rects->push_back(r);
    while (rects->size() > maxRects) {
      // The pair whose union grows least.
      size_t bi = 0, bj = 1;
      float best = -1;
      for (size_t i = 0; i < rects->size(); ++i)
        for (size_t j = i + 1; j < rects->size(); ++j) {
          const Rect u = Union((*rects)[i], (*rects)[j]);
          const float grow = u.w * u.h - (*rects)[i].w * (*rects)[i].h - (*rects)[j].w * (*rects)[j].h;
          if (best < 0 || grow < best) best = grow, bi = i, bj = j;
        }
      const Rect u = Union((*rects)[bi], (*rects)[bj]);
      rects->erase(rects->begin() + static_cast<long>(bj));
      rects->erase(rects->begin() + static_cast<long>(bi));
      rects->push_back(u);
    }
  };
  for (size_t i = 0; i < order_.size(); ++i) {
    if (order_[i].kind != o.order_[i].kind) return false;
    if (Same(o, i)) continue;
    if (!boxes_[i].known() || !o.boxes_[i].known()) return false;
    add(WholePixels(boxes_[i], width_, height_));
    add(WholePixels(o.boxes_[i], width_, height_));
  }
  return true;
}

void DrawList::ReplayInside(RenderBackend& into, size_t from, size_t to, const std::vector<Rect>& rects) const {
  to = std::min(to, order_.size());
  for (size_t i = from; i < to; ++i) {
    const PixelBox& b = i < boxes_.size() ? boxes_[i] : PixelBox{};
    bool touches = !b.known();
    for (const Rect& r : rects)
      touches = touches || (b.x0 < r.xMax() && r.x < b.x1 && b.y0 < r.yMax() && r.y < b.y1);
    if (!touches) continue;
    const Entry& e = order_[i];
    switch (e.kind) {
      case Kind::Quad: into.Quad(quads_[e.index]); break;
      case Kind::Text: into.Text(texts_[e.index]); break;
      case Kind::Mesh: into.Mesh(meshes_[e.index]); break;
      case Kind::Layer: into.Layer(layers_[e.index]); break;
    }
  }
}

bool DrawList::Same(const DrawList& o, size_t i) const {
  const Entry& a = order_[i];
  const Entry& b = o.order_[i];
  if (a.kind != b.kind) return false;
  switch (a.kind) {
    case Kind::Quad: return quads_[a.index] == o.quads_[b.index];
    case Kind::Text: return texts_[a.index] == o.texts_[b.index];
    case Kind::Mesh: return meshes_[a.index] == o.meshes_[b.index];
    case Kind::Layer: return layers_[a.index] == o.layers_[b.index];
  }
  return false;
}

size_t DrawList::FirstDifference(const DrawList& o) const {
  if (width_ != o.width_ || height_ != o.height_ || !(clear_ == o.clear_)) return 0;
  size_t n = std::min(order_.size(), o.order_.size());
  for (size_t i = 0; i < n; ++i)
    if (!Same(o, i)) return i;
  return n;
}

bool DrawList::operator==(const DrawList& o) const {
  return order_.size() == o.order_.size() && marks_ == o.marks_ && FirstDifference(o) == order_.size();
}

}  // namespace mw
