#include "platform/draw_list.h"

#include <algorithm>

namespace mw {

void DrawList::Clear() {
  order_.clear();
  quads_.clear();
  texts_.clear();
  meshes_.clear();
  marks_.clear();
}

void DrawList::Begin(int pixelWidth, int pixelHeight, Color clear) {
  Clear();
  width_ = pixelWidth;
  height_ = pixelHeight;
  clear_ = clear;
}

void DrawList::Quad(const QuadCmd& q) {
  order_.push_back({Kind::Quad, static_cast<uint32_t>(quads_.size())});
  quads_.push_back(q);
}

void DrawList::Text(const TextCmd& t) {
  order_.push_back({Kind::Text, static_cast<uint32_t>(texts_.size())});
  texts_.push_back(t);
}

void DrawList::Mesh(const MeshCmd& m) {
  order_.push_back({Kind::Mesh, static_cast<uint32_t>(meshes_.size())});
  meshes_.push_back(m);
}

void DrawList::Mark(uint64_t id) { marks_.push_back({id, order_.size()}); }

void DrawList::ReplayRange(RenderBackend& into, size_t from, size_t to) const {
  to = std::min(to, order_.size());
  for (size_t i = from; i < to; ++i) {
    const Entry& e = order_[i];
    switch (e.kind) {
      case Kind::Quad: into.Quad(quads_[e.index]); break;
      case Kind::Text: into.Text(texts_[e.index]); break;
      case Kind::Mesh: into.Mesh(meshes_[e.index]); break;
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
