#pragma once
// What the interface asks a backend to draw. Coordinates handed to a backend are pixels
// with the origin at the top left (the engine flips the canvas for it).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/math.h"

namespace mw {

struct TextLayout;

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

struct QuadCmd {
  Affine toPixels;         // from the element's local space
  Rect rect;               // local rectangle
  Color color;
  float cornerRadius = 0;  // local units; 0 = square corners
  float outline = 0;       // outline width in local units; 0 = filled
  std::string sprite;      // named sprite, drawn tinted by color; empty = plain shape
  FillMethod fill = FillMethod::None;
  float fillAmount = 1;
  bool fillFromEnd = false;
  bool preserveAspect = false;
  bool operator==(const QuadCmd&) const = default;
};

struct TextCmd {
  Affine toPixels;
  const TextLayout* layout = nullptr;
  Color tint;  // multiplies every run's colour (alpha from groups)
  uint64_t generation = 0;  // the layout's, so an edited layout at the same address differs
  bool operator==(const TextCmd&) const = default;
};

struct MeshCmd {
  Affine toPixels;
  std::vector<Vec2> vertices;
  std::vector<Color> colors;  // one per vertex, or one for all
  std::vector<int> indices;   // triangles
  bool operator==(const MeshCmd&) const = default;
};

// A kept image of a subtree drawn upright (see TurnLayer), placed by toPixels from its own
// pixels: a turning card or wheel is one image a frame, drawn again only when it changes.
struct LayerCmd {
  uint64_t id = 0;
  uint64_t version = 0;  // of its content; a changed subtree has a new one
  Affine toPixels;       // the image's pixels to the frame's
  int width = 0, height = 0;
  float alpha = 1;
  bool operator==(const LayerCmd&) const = default;
};

class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Begin(int pixelWidth, int pixelHeight, Color clear) = 0;
  virtual void Quad(const QuadCmd& q) = 0;
  virtual void Text(const TextCmd& t) = 0;
  virtual void Mesh(const MeshCmd& m) = 0;
  // The same quad, of which the pixels inside `hole` are painted over opaquely later in the
  // frame: a backend may leave them out.
  virtual void QuadWithHole(const QuadCmd& q, const Rect& hole) { Quad(q); }
  // Kept images of the frame as drawn so far (see CachedLayer). ReuseImage draws image id
  // over the whole frame and is true when the backend still holds it at this frame's size;
  // KeepImage stores the frame as drawn up to now under id. Backends may keep none.
  virtual bool ReuseImage(uint64_t id) { return false; }
  virtual void KeepImage(uint64_t id) {}
  virtual void ForgetImage(uint64_t id) {}
  // A frame that repaints only the pixels inside `rects` (whole pixels, x y w h each) and
  // leaves the rest as the last frame left it: a pulsing button costs its own box. False when
  // the backend cannot; the engine then calls Begin and draws the whole frame.
  virtual bool BeginRegion(int pixelWidth, int pixelHeight, Color clear, const std::vector<Rect>& rects) { return false; }
  // Kept images of subtrees. A backend that keeps none says so, and the engine draws the
  // subtree into the frame as ever. BeginLayer sends what is drawn up to EndLayer into image
  // id, cleared, of that size, instead of the frame; Layer draws that image into the frame.
  virtual bool KeepsLayers() const { return false; }
  virtual void BeginLayer(uint64_t id, int width, int height) {}
  virtual void EndLayer() {}
  virtual void Layer(const LayerCmd& l) {}
  virtual void ForgetLayer(uint64_t id) {}
  virtual void End() = 0;  // present (window) or keep (offscreen)
  virtual bool SavePNG(const std::string& path) = 0;
};

// Everything that can be drawn derives from Graphic (see ui.h) and implements Draw.
struct DrawContext {
  RenderBackend* backend = nullptr;
  Affine toPixels;  // node local space to pixels
  float alpha = 1;  // product of the canvas groups above
};

}  // namespace mw
