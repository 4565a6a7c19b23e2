#pragma once
// A frame's draw commands in the order they were given. The engine records each frame here
// first: a frame that would draw exactly what the last drawn frame drew is neither drawn nor
// presented (an idle phone screen costs no battery), and the frame up to a cached layer is
// copied from a kept image while it stays the same.
#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace mw {

class DrawList : public RenderBackend {
 public:
  void Begin(int pixelWidth, int pixelHeight, Color clear) override;
  void Quad(const QuadCmd& q) override;
  void Text(const TextCmd& t) override;
  void Mesh(const MeshCmd& m) override;
  void Layer(const LayerCmd& l) override;
  void End() override {}
  // Moves everything recorded by (dx, dy) pixels.
  void Shift(float dx, float dy);
  bool SavePNG(const std::string&) override { return false; }

  // Everything recorded so far is the frame up to cached layer id.
  void Mark(uint64_t id);
  struct LayerMark {
    uint64_t id;
    size_t end;  // commands before it
    bool operator==(const LayerMark&) const = default;
  };
  const std::vector<LayerMark>& marks() const { return marks_; }

  // Leaves out what a later large opaque fill of the frame wholly hides (the menu under a
  // card), before the frame is compared with the last: a change nobody can see draws nothing.
  void DropHidden();
  // The pixel box a command can touch, or an empty one when it is not known.
  struct PixelBox {
    float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    bool known() const { return x1 >= x0 && y1 >= y0; }
    bool Inside(const PixelBox& o) const { return known() && o.known() && x0 >= o.x0 && y0 >= o.y0 && x1 <= o.x1 && y1 <= o.y1; }
  };

  // The pixel boxes of every command, worked out once the frame is recorded (a label's layout
  // may change or go before the next frame is compared with this one).
  void MeasureBoxes();
  PixelBox Box(size_t i) const { return i < boxes_.size() ? boxes_[i] : PixelBox{}; }
  // Where this frame differs from `o` (the last drawn): a few whole-pixel rectangles covering
  // every changed command where it was and where it is now. False when the frames are not
  // alike enough to tell (sizes, command kinds, marks) or a changed box is not known.
  bool ChangedRegion(const DrawList& o, std::vector<Rect>* rects, size_t maxRects) const;
  // Commands [from, to) that touch any of the rectangles, into another backend.
  void ReplayInside(RenderBackend& into, size_t from, size_t to, const std::vector<Rect>& rects) const;

  void Clear();
  // Forgets what was recorded so far, keeping the frame's size and colour.
  void DropCommands() { Clear(); }
  // Commands [from, to) into another backend, without Begin and End.
  void ReplayRange(RenderBackend& into, size_t from, size_t to) const;
  // The first command that differs from the other list's (size() when one list starts the other).
  size_t FirstDifference(const DrawList& o) const;
  bool operator==(const DrawList& o) const;
  size_t size() const { return order_.size(); }
  int width() const { return width_; }
  int height() const { return height_; }
  Color clear() const { return clear_; }

 private:
  enum class Kind : uint8_t { Quad, Text, Mesh, Layer };
  struct Entry {
    Kind kind;
    uint32_t index;
    bool operator==(const Entry&) const = default;
  };
  bool Same(const DrawList& o, size_t i) const;
  PixelBox EntryBox(size_t i) const;
  int width_ = 0, height_ = 0;
  Color clear_;
  std::vector<Entry> order_;
  std::vector<QuadCmd> quads_;
  std::vector<TextCmd> texts_;
  std::vector<MeshCmd> meshes_;
  std::vector<LayerCmd> layers_;
  std::vector<LayerMark> marks_;
  std::vector<PixelBox> boxes_;  // per command, once measured
};

}  // namespace mw
