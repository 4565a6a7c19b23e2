/*
 * Turns render commands into calls on the page's canvas, flattening transforms, rectangles and
 * colours into plain float arrays and dropping invisible draws before they cross into JavaScript.
 * Begin or a successful BeginRegion opens the frame and End closes it. Text takes its face numbers
 * from the text engine and sends inline sprites back through Quad, so both share the sprite cache.
 */
#include "platform/web/web_render.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/log.h"
#include "platform/richtext.h"
#include "platform/web/web_imports.h"
#include "platform/web/web_text.h"

namespace mw {
namespace {

// Multiplies alpha as well as colour. With (1, 1, 1, a) as one factor a colour only fades: a
// shadow of alpha 0.5 under text of alpha 0.4 comes out at 0.2.
Color Mul(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// Holds the six floats in the order the page reads them; the object must outlive the call that
// receives v.
struct Matrix {
  float v[6];
  explicit Matrix(const Affine& m) : v{m.a, m.b, m.c, m.d, m.tx, m.ty} {}
};

}  // namespace

void WebRenderBackend::Begin(int w, int h, Color clear) {
  ++frames_;
  mw_js_begin_frame(std::max(1, w), std::max(1, h), clear.r, clear.g, clear.b);
}

void WebRenderBackend::End() { mw_js_end_frame(); }

// A false return leaves frames_ untouched, so falling back to Begin counts the frame once. The
// rectangles are passed as raw floats, which is why Rect must be exactly four of them.
bool WebRenderBackend::BeginRegion(int w, int h, Color clear, const std::vector<Rect>& rects) {
  static_assert(sizeof(Rect) == 4 * sizeof(float));
  if (!mw_js_begin_region(std::max(1, w), std::max(1, h), clear.r, clear.g, clear.b,
                          reinterpret_cast<const float*>(rects.data()), static_cast<int>(rects.size())))
    return false;
  ++frames_;
  return true;
}

// Image ids cross as doubles, which hold integers exactly up to 2^53; beyond that two ids could
// round to the same image.
bool WebRenderBackend::ReuseImage(uint64_t id) { return mw_js_reuse_image(static_cast<double>(id)) != 0; }
void WebRenderBackend::KeepImage(uint64_t id) { mw_js_keep_image(static_cast<double>(id)); }
void WebRenderBackend::ForgetImage(uint64_t id) { mw_js_forget_image(static_cast<double>(id)); }

void WebRenderBackend::BeginLayer(uint64_t id, int w, int h) { mw_js_layer_begin(static_cast<double>(id), w, h); }
void WebRenderBackend::EndLayer() { mw_js_layer_end(); }
void WebRenderBackend::ForgetLayer(uint64_t id) { mw_js_layer_forget(static_cast<double>(id)); }
void WebRenderBackend::Layer(const LayerCmd& l) {
  if (l.alpha <= 0.001f) return;
  Matrix m(l.toPixels);
  mw_js_layer_draw(static_cast<double>(l.id), m.v, l.alpha);
}

bool WebRenderBackend::SavePNG(const std::string& path) {
  Log::Warning("Screenshot: the browser build leaves screenshots to the page (" + path + ")");
  return false;
}

int WebRenderBackend::SpriteId(const std::string& name) {
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  int id = mw_js_sprite_id(name.data(), static_cast<int>(name.size()));
  if (id < 0) Log::Warning("<color=red>Sprite not found: </color>" + name);
  // A missing sprite is cached as -1 too, so the page is asked and the warning logged once per
  // name.
  sprites_[name] = id;
  return id;
}

void WebRenderBackend::Quad(const QuadCmd& q) {
  if (q.color.a <= 0.001f || q.rect.w <= 0 || q.rect.h <= 0) return;
  // An empty fill would paint nothing; without a fill method fillAmount is ignored and 1 is sent
  // below.
  if (q.fill != FillMethod::None && q.fillAmount <= 0) return;
  int sprite = -1;
  if (!q.sprite.empty()) {
    sprite = SpriteId(q.sprite);
    // A quad without a sprite name is sent with -1, so a missing sprite must stop here or it would
    // be drawn as a plain rectangle.
    if (sprite < 0) return;
  }
  Matrix m(q.toPixels);
  float rect[4] = {q.rect.x, q.rect.y, q.rect.w, q.rect.h};
  float color[4] = {q.color.r, q.color.g, q.color.b, q.color.a};
  float amount = q.fill == FillMethod::None ? 1 : std::clamp(q.fillAmount, 0.f, 1.f);
  mw_js_quad(m.v, rect, color, q.cornerRadius, q.outline, sprite, static_cast<int>(q.fill), amount, q.fillFromEnd ? 1 : 0,
             q.preserveAspect ? 1 : 0);
}

void WebRenderBackend::Run(const float* m, const TextRun& run, int face, Color c, float outline, float dx, float dy) {
  float color[4] = {c.r, c.g, c.b, c.a};
  mw_js_text_run(m, run.text.data(), static_cast<int>(run.text.size()), face, run.size, run.x, run.baseline, color, outline,
                 dx, dy);
}

// Draws each run back to front: shadow, outline, then the text itself. Size and offsets stay in
// layout units, and the matrix scales them to pixels.
void WebRenderBackend::Text(const TextCmd& cmd) {
  if (!cmd.layout || cmd.tint.a <= 0.001f) return;
  const TextLayout& l = *cmd.layout;
  float scale = cmd.toPixels.ScaleFactor();
  if (scale <= 0) return;
  Matrix m(cmd.toPixels);
  for (const TextRun& run : l.runs) {
    Color c = Mul(run.color, cmd.tint);
    if (!run.sprite.empty()) {
      Quad(SpriteRunQuad(run, cmd.toPixels, c));
      continue;
    }
    // Text under 1.5 pixels is skipped: size 20 at scale 0.05 would be 1 pixel high.
    if (run.text.empty() || run.size * scale < 1.5f) continue;
    int face = text_ ? text_->Face(run.font) : -1;  // bold is in the name already, a face of its own
    if (face < 0) continue;
    const TextMaterial& mat = MaterialStyle(run.material);
    // Shadow offsets are fractions of the font size, so 0.05 at size 40 moves it 2 units; y
    // changes sign for the canvas, where it grows downwards.
    if (mat.shadow.a > 0)
      Run(m.v, run, face, Mul(mat.shadow, Color(1, 1, 1, c.a)), 0, mat.shadowOffset.x * run.size, -mat.shadowOffset.y * run.size);
    // Keeps the outline at least one pixel wide: at scale 0.5 the minimum is 2 units, which wins
    // over 0.02 * 40 = 0.8.
    if (l.outlineWidth > 0 && l.outlineColor.a > 0)
      Run(m.v, run, face, Mul(l.outlineColor, Color(1, 1, 1, c.a)), std::max(1.f / scale, l.outlineWidth * run.size), 0, 0);
    Run(m.v, run, face, c, 0, 0, 0);
  }
}

void WebRenderBackend::Mesh(const MeshCmd& mesh) {
  if (mesh.vertices.empty() || mesh.colors.empty()) return;
  Matrix m(mesh.toPixels);
  // The vectors are handed over as float arrays without copying, so neither type may gain a field
  // or padding. The counts passed are vertices and colours, not floats.
  static_assert(sizeof(Vec2) == 2 * sizeof(float) && sizeof(Color) == 4 * sizeof(float));
  mw_js_mesh(m.v, reinterpret_cast<const float*>(mesh.vertices.data()), static_cast<int>(mesh.vertices.size()),
             reinterpret_cast<const float*>(mesh.colors.data()), static_cast<int>(mesh.colors.size()),
             reinterpret_cast<const int32_t*>(mesh.indices.data()), static_cast<int>(mesh.indices.size()));
}

}  // namespace mw
