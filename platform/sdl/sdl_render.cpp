/*
 * Turns quads, text runs and meshes into SDL drawing, either for a window through an intermediate
 * target texture or on an offscreen surface through SDL's software renderer. Begin only notes the
 * clear; the first drawing call carries it out, unless a kept image replaces the whole frame, and
 * End presents. Quads and runs become polygons that Draw clips and sends out as blits where they
 * are upright rectangles, as triangles otherwise. Shape, run and gradient textures are cached and
 * stamped with the frame that last used them. Offscreen, some fills and copies write the surface
 * directly, so queued SDL work is flushed before them.
 */
#include "platform/sdl/sdl_render.h"


#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/richtext.h"
#include "platform/sdl/sdl_png.h"
#include "platform/sdl/sdl_raster.h"
#include "platform/sdl/sdl_text.h"
#include "platform/storage.h"

namespace mw {
namespace {

// Age is counted in frames and checked on every 60th: a texture last used in frame 100 survives
// the check at 300 and goes at 360.
constexpr uint64_t kEvictAfterFrames = 240;  // a texture unused this long is freed
constexpr uint64_t kRecentFrames = 20;       // a run texture this young may stand in for a near size
// The relative difference allowed: a 30 pixel texture may serve a 32.4 pixel drawing (0.07 off)
// but not one of 35 pixels (0.14 off).
constexpr float kNearSize = 0.12f;

SDL_Color ToSdl(const Color& c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  return SDL_Color{b(c.r), b(c.g), b(c.b), b(c.a)};
}

Color Mul(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// With y running up, positive when b turns counter-clockwise from a; ClipPolygon reads that as the
// inner side of an edge.
float Cross(Vec2 a, Vec2 b) { return a.x * b.y - a.y * b.x; }

// Sutherland-Hodgman against one convex region given counter-clockwise.
template <class V>
std::vector<V> ClipPolygon(const std::vector<V>& poly, const std::vector<Vec2>& region) {
  // Each edge of the region trims what the one before it left, so the result lies inside all of
  // them. Nothing left ends the loop early and returns an empty polygon, which Draw drops by its
  // vertex count.
  std::vector<V> out = poly;
  for (size_t e = 0; e < region.size() && !out.empty(); ++e) {
    Vec2 a = region[e], b = region[(e + 1) % region.size()];
    Vec2 edge = b - a;
    std::vector<V> in;
    in.swap(out);
    for (size_t i = 0; i < in.size(); ++i) {
      const V& p = in[i];
      const V& q = in[(i + 1) % in.size()];
      float dp = Cross(edge, p.p - a), dq = Cross(edge, q.p - a);
      // A corner exactly on the edge counts as inside, so a polygon flush with the region's border
      // passes through without new vertices.
      if (dp >= 0) out.push_back(p);
      if ((dp >= 0) != (dq >= 0)) {
        // One of dp and dq is negative and the other is not, so the divisor cannot be zero: dp = 3
        // and dq = -1 cross at t = 0.75. The uv is taken at the same point, so the cut does not
        // shift the texture.
        float t = dp / (dp - dq);
        out.push_back({Vec2::Lerp(p.p, q.p, t), Vec2::Lerp(p.uv, q.uv, t)});
      }
    }
  }
  return out;
}

// The part of a rectangle a fill amount shows, as convex regions; empty means all of it.
std::vector<std::vector<Vec2>> FillRegions(const Rect& r, FillMethod method, float amount, bool fromEnd) {
  std::vector<std::vector<Vec2>> out;
  // The pad pushes the region's remaining two sides beyond the rectangle, so a straight fill cuts
  // only across its own direction.
  float pad = std::max(r.w, r.h) + 1;
  if (method == FillMethod::Horizontal) {
    float x0 = fromEnd ? r.xMax() - r.w * amount : r.x, x1 = fromEnd ? r.xMax() : r.x + r.w * amount;
    out.push_back({{x0, r.y - pad}, {x1, r.y - pad}, {x1, r.yMax() + pad}, {x0, r.yMax() + pad}});
  } else if (method == FillMethod::Vertical) {
    float y0 = fromEnd ? r.yMax() - r.h * amount : r.y, y1 = fromEnd ? r.yMax() : r.y + r.h * amount;
    out.push_back({{r.x - pad, y0}, {r.xMax() + pad, y0}, {r.xMax() + pad, y1}, {r.x - pad, y1}});
  } else if (method == FillMethod::Radial360) {
    // From the top, clockwise (counter-clockwise from the end), in wedges of at most 90 degrees.
    Vec2 c = r.center();
    // The outer side of a wedge is a chord, which at 90 degrees comes within about 0.7 R of the
    // centre. This R keeps even that chord outside the rectangle's corners.
    float R = 2 * (r.w + r.h) + 1;
    float total = amount * 360;
    float start = 90;
    // An amount of 0.6 is 216 degrees and gives wedges of 90, 90 and 36. Each must stay under half
    // a turn to be convex, as ClipPolygon requires; the tolerance stops rounding from adding a
    // sliver at the end.
    for (float done = 0; done < total - 1e-4f; done += 90) {
      float span = std::min(90.f, total - done);
      float a0 = fromEnd ? start + done : start - done;
      float a1 = fromEnd ? a0 + span : a0 - span;
      // Sorting the two angles keeps the wedge counter-clockwise whichever way the fill runs.
      float lo = std::min(a0, a1) * 3.14159265f / 180, hi = std::max(a0, a1) * 3.14159265f / 180;
      out.push_back({c, c + Vec2{std::cos(lo), std::sin(lo)} * R, c + Vec2{std::cos(hi), std::sin(hi)} * R});
    }
  }
  return out;
}

// Signed distance from p to a rounded box centred at 0 with half size b and corner radius k.
float RoundedBoxDistance(float px, float py, float b, float k) {
  // Negative inside, positive outside. q is measured from the box shrunk by k: the root is the
  // distance outside that inner box, the min term the depth within it, and taking k off moves the
  // border out to the rounded one.
  float qx = std::fabs(px) - (b - k), qy = std::fabs(py) - (b - k);
  float ox = std::max(qx, 0.f), oy = std::max(qy, 0.f);
  return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.f) - k;
}

// A flipped y axis passes, since canvas y runs up and pixel y runs down. A mirrored x axis does
// not.
bool AxisAligned(const Affine& m) { return std::fabs(m.b) < 1e-4f && std::fabs(m.c) < 1e-4f && m.a > 0 && m.d != 0; }

}  // namespace

// --- creation

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Offscreen(int width, int height, SdlTextEngine* text, std::string* error) {
  // Owned from the start, so an early return lets the destructor release whatever has been made by
  // then.
  std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
  b->text_ = text;
  b->surface_ = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32, SDL_PIXELFORMAT_ARGB8888);
  if (!b->surface_) {
    if (error) *error = std::string("cannot create the offscreen surface: ") + SDL_GetError();
    return nullptr;
  }
  if (!b->InitRenderer(error)) return nullptr;
  return b;
}

std::unique_ptr<SdlRenderBackend> SdlRenderBackend::Window(int width, int height, const std::string& title, bool resizable,
                                                           bool vsync, SdlTextEngine* text, std::string* error) {
  std::unique_ptr<SdlRenderBackend> b(new SdlRenderBackend());
  b->text_ = text;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  // Noted as soon as the subsystem is up, so the destructor balances the call on each later
  // return.
  b->videoInit_ = true;
  // With no display SDL quietly picks its offscreen driver, and the game would run with no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  // Only a driver SDL chose by itself is refused; an SDL_VIDEODRIVER that asks for offscreen or
  // dummy is honoured.
  if (driver && (!asked || !*asked) && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0)) {
    if (error)
      *error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set): run it on a desktop";
    return nullptr;
  }
  Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (resizable ? SDL_WINDOW_RESIZABLE : 0);
  b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!b->window_) {
    if (error) *error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
  b->renderer_ = SDL_CreateRenderer(b->window_, -1, rflags);
  // Without an accelerated renderer the software one is tried, and if that fails too InitRenderer
  // reports it.
  if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!b->InitRenderer(error)) return nullptr;
  return b;
}

bool SdlRenderBackend::InitRenderer(std::string* error) {
  // Offscreen the renderer is made here, on surface_. In window mode it has been made already, and
  // a failure there shows as the null tested next.
  if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
  if (!renderer_) {
    if (error) *error = std::string("cannot create a renderer: ") + SDL_GetError();
    return false;
  }
  // Blending is the renderer's resting state: FillRect and Geometry switch it off for opaque work
  // and must put it back, or later translucent fills would replace pixels.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  return true;
}

// Works from dependants to owners: textures before their renderer, the renderer before the surface
// or window it draws to, the video subsystem last. The handles are tested because a factory that
// fails destroys a half-made backend.
SdlRenderBackend::~SdlRenderBackend() {
  DropTextures();
  if (target_) SDL_DestroyTexture(target_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Empties every cache, kept images included, so entries are built again at their next use.
// Pointers returned earlier by Shape, Sprite or RunTexture are dead afterwards. target_ is not
// part of this and is destroyed on its own.
void SdlRenderBackend::DropTextures() {
  for (auto& [k, s] : shapes_) SDL_DestroyTexture(s.tex);
  shapes_.clear();
  for (auto& [k, s] : sprites_)
    for (SDL_Texture* t : s.levels) SDL_DestroyTexture(t);
  sprites_.clear();
  for (auto& [k, list] : texts_)
    for (auto& t : list) SDL_DestroyTexture(t.tex);
  texts_.clear();
  for (auto& [k, img] : images_) FreeImage(img);
  images_.clear();
  for (auto& [k, g] : gradients_) SDL_DestroyTexture(g.tex);
  gradients_.clear();
  stats_.textTextures = stats_.shapeTextures = stats_.spriteTextures = stats_.gradientTextures = 0;
}

void SdlRenderBackend::ResizeSurface(int w, int h) {
  // Textures belong to the renderer, and the software renderer belongs to its surface.
  DropTextures();
  SDL_DestroyRenderer(renderer_);
  renderer_ = nullptr;
  SDL_FreeSurface(surface_);
  surface_ = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  std::string error;
  // After a failure renderer_ stays null, and Begin, Quad, Text, Mesh and End return at once on
  // that.
  if (!surface_ || !InitRenderer(&error)) Log::Error("Offscreen resize failed: " + error);
}

void SdlRenderBackend::OutputSize(int* w, int* h) const {
  *w = *h = 0;
  // With neither a surface nor a renderer the size stays 0 x 0, which KeepImage tests for.
  if (surface_) {
    *w = surface_->w;
    *h = surface_->h;
  } else if (renderer_) {
    SDL_GetRendererOutputSize(renderer_, w, h);
  }
}

// --- frame

void SdlRenderBackend::Begin(int w, int h, Color clear) {
  // The frame number is the clock of the caches, so it moves on before any drawing stamps a
  // texture with it.
  ++frame_;
  stats_.frames = frame_;
  w = std::max(1, w);
  h = std::max(1, h);
  if (surface_ && (surface_->w != w || surface_->h != h)) ResizeSurface(w, h);
  if (!renderer_) return;
  if (window_) {
    // The target is remade only when the frame's size changes; otherwise the one from the last
    // frame is drawn over.
    if (!target_ || targetW_ != w || targetH_ != h) {
      if (target_) SDL_DestroyTexture(target_);
      target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      targetW_ = w;
      targetH_ = h;
    }
    SDL_SetRenderTarget(renderer_, target_);
  }
  clear_ = ToSdl(clear.WithAlpha(1));
  // Only noted, not done: ReuseImage can cover every pixel and cancel the clear. Each method that
  // draws or reads the frame therefore starts with ClearIfPending, and a new one has to do the
  // same.
  clearPending_ = true;
}

void SdlRenderBackend::ClearIfPending() {
  if (!clearPending_ || !renderer_) return;
  clearPending_ = false;
  SDL_SetRenderDrawColor(renderer_, clear_.r, clear_.g, clear_.b, 255);
  SDL_RenderClear(renderer_);
}

void SdlRenderBackend::End() {
  if (!renderer_) return;
  // A frame in which nothing was drawn still has to show its clear colour.
  ClearIfPending();
  if (window_) {
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // The copy stretches over the whole window, whatever the target's size.
    if (target_) SDL_RenderCopy(renderer_, target_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  } else {
    SDL_RenderPresent(renderer_);  // the software renderer flushes into the surface here
  }
  if (frame_ % 60 == 0) EvictUnused();
}

// Sweeps shapes, runs, gradients and kept images by age; sprites are not swept and keep their
// textures until DropTextures. End calls this after the drawing is done, when no drawing method
// still holds a pointer into a cache.
void SdlRenderBackend::EvictUnused() {
  for (auto it = shapes_.begin(); it != shapes_.end();) {
    if (frame_ - it->second.used > kEvictAfterFrames) {
      SDL_DestroyTexture(it->second.tex);
      it = shapes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = texts_.begin(); it != texts_.end();) {
    auto& list = it->second;
    // Sizes of one text age separately, so an old size can go while the current one stays. A key
    // whose list is empty goes too, including one left behind when RunTexture failed to make its
    // first texture.
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](TextTex& t) {
                                if (frame_ - t.used <= kEvictAfterFrames) return false;
                                SDL_DestroyTexture(t.tex);
                                return true;
                              }),
               list.end());
    it = list.empty() ? texts_.erase(it) : std::next(it);
  }
  auto evict = [&](auto& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (frame_ - it->second.used > kEvictAfterFrames) {
        SDL_DestroyTexture(it->second.tex);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  };
  evict(gradients_);
  for (auto it = images_.begin(); it != images_.end();) {
    if (frame_ - it->second.used > kEvictAfterFrames) {
      FreeImage(it->second);
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
  stats_.gradientTextures = static_cast<int>(gradients_.size());
  stats_.shapeTextures = static_cast<int>(shapes_.size());
  int n = 0;
  for (auto& [k, list] : texts_) n += static_cast<int>(list.size());
  stats_.textTextures = n;
}

bool SdlRenderBackend::SavePNG(const std::string& path) {
  if (!renderer_) return false;
  ClearIfPending();
  if (surface_) {
    // Commands SDL still holds in its queue would be absent from the pixels, and so from the file.
    SDL_RenderFlush(renderer_);
    std::string error;
    if (!SavePng(surface_, path, &error)) {
      Log::Error("Screenshot failed: " + path + ": " + error);
      return false;
    }
    return true;
  }
  if (!target_) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, targetW_, targetH_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!shot) return false;
  // SDL_RenderReadPixels reads the current render target, which after End is the window, so the
  // frame's own texture is bound for the read.
  SDL_SetRenderTarget(renderer_, target_);
  std::string error = "cannot read the window";
  // When the read fails, && skips SavePng and the preset reason stands; when SavePng fails it
  // gives its own.
  bool ok = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0 &&
            SavePng(shot, path, &error);
  SDL_SetRenderTarget(renderer_, nullptr);
  if (!ok) Log::Error("Screenshot failed: " + path + ": " + error);
  SDL_FreeSurface(shot);
  return ok;
}

// --- geometry

bool SdlRenderBackend::PixelRect(const Polygon& poly, const Affine& m, SDL_FRect* px, const LocalVertex** tl,
                                 const LocalVertex** br) {
  // Works in pixels, where y runs down: tl becomes the vertex with the smallest x and y and br the
  // one with the largest, whatever order or flip the polygon came in. On false the rectangle has
  // not been written.
  if (poly.size() != 4) return false;
  Vec2 p[4];
  float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
  for (int i = 0; i < 4; ++i) {
    p[i] = m.Apply(poly[i].p);
    x0 = std::min(x0, p[i].x), y0 = std::min(y0, p[i].y), x1 = std::max(x1, p[i].x), y1 = std::max(y1, p[i].y);
  }
  *tl = *br = nullptr;
  constexpr float eps = 1e-3f;
  for (int i = 0; i < 4; ++i) {
    bool left = std::fabs(p[i].x - x0) < eps, right = std::fabs(p[i].x - x1) < eps;
    bool top = std::fabs(p[i].y - y0) < eps, bottom = std::fabs(p[i].y - y1) < eps;
    if (!(left || right) || !(top || bottom)) return false;  // not a rectangle
    if (left && top) *tl = &poly[i];
    if (right && bottom) *br = &poly[i];
  }
  if (!*tl || !*br) return false;
  // Edges on whole pixels, so slices of one shape meet without seams or double blending.
  x0 = std::round(x0), y0 = std::round(y0), x1 = std::round(x1), y1 = std::round(y1);
  *px = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  // Rounding can leave no width or height: edges at 10.1 and 10.4 both become 10. Callers take
  // that as nothing to draw.
  return true;
}

// An axis-aligned rectangle in pixels with texture coordinates running the same way is drawn
// as a blit: far cheaper than triangles in the software renderer.
bool SdlRenderBackend::Blit(SDL_Texture* tex, const Polygon& poly, const Affine& m, SDL_Color col, const ShapeTex* shape) {
  // True means the polygon is dealt with, even if nothing had to be drawn; false sends it on to
  // the triangles in Draw.
  if (poly.size() != 4 || !AxisAligned(m)) return false;
  SDL_FRect dst;
  const LocalVertex* tl = nullptr;
  const LocalVertex* br = nullptr;
  if (!PixelRect(poly, m, &dst, &tl, &br)) return false;
  if (dst.w <= 0 || dst.h <= 0) return true;
  if (!tex) {
    FillRect(dst, col);
    return true;
  }
  if (tl->uv.x >= br->uv.x || tl->uv.y >= br->uv.y) return false;  // mirrored: triangles
  // Only a copy wholly within the hole is skipped; one that reaches past it is drawn in full.
  // hole_ has no width except during QuadWithHole.
  if (hole_.w > 0 && dst.x >= hole_.x && dst.y >= hole_.y && dst.x + dst.w <= hole_.x + hole_.w &&
      dst.y + dst.h <= hole_.y + hole_.h)
    return true;  // painted over later
  int tw = 0, th = 0;
  SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
  // A uv from 8/17 to 9/17 on a 17 texel shape gives src.x = 8 and src.w = 1, the column that is
  // stretched between two corners.
  SDL_Rect src{static_cast<int>(std::lround(tl->uv.x * tw)), static_cast<int>(std::lround(tl->uv.y * th)), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(br->uv.x * tw)) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(br->uv.y * th)) - src.y);
  // ShapeCopy takes the colour as an argument, so the texture's colour and alpha are set only when
  // SDL makes the copy.
  if (shape && ShapeCopy(*shape, src, dst, col)) return true;
  SDL_SetTextureColorMod(tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(tex, col.a);
  SDL_RenderCopyF(renderer_, tex, &src, &dst);
  return true;
}

// Splits an edge into runs of lines that need the same treatment, so empty lines cost nothing and
// solid ones become plain fills. At scale 1, radius 8 with a 2 pixel outline in an opaque colour
// has 2 solid and 6 empty lines along the top: one fill and no copy. False means nothing was drawn
// and the slice is still the caller's to draw.
bool SdlRenderBackend::EdgeSlice(const ShapeTex& st, const Polygon& poly, const Affine& m, SDL_Color col) {
  // The rectangles Blit would copy, worked out the same way.
  if (poly.size() != 4) return false;
  SDL_FRect px;
  const LocalVertex* tl = nullptr;
  const LocalVertex* br = nullptr;
  if (!PixelRect(poly, m, &px, &tl, &br) || tl->uv.x >= br->uv.x || tl->uv.y >= br->uv.y) return false;
  const float x0 = px.x, y0 = px.y, x1 = px.x + px.w, y1 = px.y + px.h;
  const int dw = static_cast<int>(x1 - x0), dh = static_cast<int>(y1 - y0);
  if (dw <= 0 || dh <= 0) return true;
  const int n = st.size;
  SDL_Rect src{static_cast<int>(std::lround(tl->uv.x * n)), static_cast<int>(std::lround(tl->uv.y * n)), 0, 0};
  src.w = std::max(1, static_cast<int>(std::lround(br->uv.x * n)) - src.x);
  src.h = std::max(1, static_cast<int>(std::lround(br->uv.y * n)) - src.y);
  // One texel across and texel for pixel along the other axis: each line of pixels is one texel.
  const bool rows = src.w == 1 && src.h == dh, columns = src.h == 1 && src.w == dw;
  // These limits also guard the direct reads of st.alpha in the lambda below.
  if (!(rows || columns) || src.x < 0 || src.y < 0 || src.x + src.w > n || src.y + src.h > n ||
      st.alpha.size() != static_cast<size_t>(n) * n)
    return false;
  const int lines = rows ? src.h : src.w;
  auto cover = [&](int k) { return rows ? st.alpha[static_cast<size_t>(src.y + k) * n + src.x] : st.alpha[static_cast<size_t>(src.y) * n + src.x + k]; };
  // 0: nothing to draw, 1: the colour itself, 2: blended from the texture.
  auto kind = [&](int k) {
    // Full cover alone is not enough for a plain fill: a translucent colour still has to blend
    // with what lies beneath.
    Uint8 a = cover(k);
    return a == 0 ? 0 : a == 255 && col.a == 255 ? 1 : 2;
  };
  // For the copies SDL makes when ShapeCopy declines; one setting serves every run.
  SDL_SetTextureColorMod(st.tex, col.r, col.g, col.b);
  SDL_SetTextureAlphaMod(st.tex, col.a);
  for (int k = 0; k < lines;) {
    const int what = kind(k);
    int end = k + 1;
    while (end < lines && kind(end) == what) ++end;
    SDL_FRect dst = rows ? SDL_FRect{x0, y0 + k, x1 - x0, static_cast<float>(end - k)}
                         : SDL_FRect{x0 + k, y0, static_cast<float>(end - k), y1 - y0};
    if (what == 1) {
      FillRect(dst, col);
    } else if (what == 2 && !(hole_.w > 0 && dst.x >= hole_.x && dst.y >= hole_.y && dst.x + dst.w <= hole_.x + hole_.w &&
                              dst.y + dst.h <= hole_.y + hole_.h)) {
      SDL_Rect part = rows ? SDL_Rect{src.x, src.y + k, 1, end - k} : SDL_Rect{src.x + k, src.y, end - k, 1};
      if (!ShapeCopy(st, part, dst, col)) SDL_RenderCopyF(renderer_, st.tex, &part, &dst);
    }
    k = end;
  }
  return true;
}

// Makes the copy in the surface's own memory and returns true, or returns false with nothing
// touched, and the caller then copies through SDL. Window mode has no surface and so takes the SDL
// way.
bool SdlRenderBackend::ShapeCopy(const ShapeTex& st, const SDL_Rect& src, const SDL_FRect& dst, SDL_Color c) {
  // Untinted, SDL copies through another blitter with sums of its own: left to SDL.
  const bool tintColour = c.r != 255 || c.g != 255 || c.b != 255, tintAlpha = c.a != 255;
  if (!surface_ || !(tintColour || tintAlpha)) return false;
  const int n = st.size;
  if (st.alpha.size() != static_cast<size_t>(n) * n || src.x < 0 || src.y < 0 || src.x + src.w > n || src.y + src.h > n) return false;
  // Whole pixels, as the software renderer takes them.
  const int dx = static_cast<int>(dst.x), dy = static_cast<int>(dst.y), dw = static_cast<int>(dst.w), dh = static_cast<int>(dst.h);
  // Comparing after the cast finds fractional places: 10.5 becomes 10 and differs, so the copy is
  // left to SDL.
  if (static_cast<float>(dx) != dst.x || static_cast<float>(dy) != dst.y || static_cast<float>(dw) != dst.w ||
      static_cast<float>(dh) != dst.h || dw <= 0 || dh <= 0)
    return false;
  // A scaled copy takes texels as SDL's nearest scaling does; cut by the surface's edge SDL
  // works the texels out anew, which only whole and one-texel axes survive unchanged.
  auto scaled = [](int s, int d) { return s != d && s != 1; };
  // A stretched axis must lie wholly on the surface. An axis copied one to one, or from a single
  // texel, may hang over the edge, because CoverCopy can cut it without choosing other texels.
  if ((scaled(src.w, dw) && (dx < 0 || dx + dw > surface_->w)) || (scaled(src.h, dh) && (dy < 0 || dy + dh > surface_->h)))
    return false;
  // CoverCopy writes at once, so what SDL has queued must land first or it would end up on top of
  // the shape.
  SDL_RenderFlush(renderer_);
  // Untinted colour or alpha is 255, which the same sums leave as it is.
  const Uint32 argb = (static_cast<Uint32>(c.a) << 24) | (static_cast<Uint32>(tintColour ? c.r : 255) << 16) |
                      (static_cast<Uint32>(tintColour ? c.g : 255) << 8) | (tintColour ? c.b : 255);
  CoverCopy(surface_, st.alpha.data(), n, src, SDL_Rect{dx, dy, dw, dh}, argb, &scratch_);
  return true;
}

void SdlRenderBackend::Draw(SDL_Texture* tex, std::vector<Polygon>& polys, const Affine& m, Color c,
                            const std::vector<std::vector<Vec2>>* clip, const ShapeTex* shape) {
  // Blits go out at once while triangles gather here and are sent at the end, so the polygons of
  // one call must not depend on their order among themselves. Mesh uses the same two lists, hence
  // the fresh start.
  verts_.clear();
  indices_.clear();
  SDL_Color col = ToSdl(c);
  if (col.a == 0) return;
  auto emit = [&](const Polygon& poly) {
    if (poly.size() < 3 || Blit(tex, poly, m, col, shape)) return;
    int base = static_cast<int>(verts_.size());
    for (const auto& v : poly) {
      Vec2 p = m.Apply(v.p);
      verts_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, col, SDL_FPoint{v.uv.x, v.uv.y}});
    }
    // A fan from the first vertex: four corners give (0, 1, 2) and (0, 2, 3). That is right only
    // for convex polygons, and cutting a convex polygon by a convex region keeps it convex.
    for (size_t i = 1; i + 1 < poly.size(); ++i) indices_.insert(indices_.end(), {base, base + static_cast<int>(i), base + static_cast<int>(i) + 1});
  };
  for (const auto& poly : polys) {
    if (!clip || clip->empty()) {
      emit(poly);
      continue;
    }
    // Each region yields its own piece of the polygon; a piece with fewer than three corners is
    // dropped in emit.
    for (const auto& region : *clip) emit(ClipPolygon(poly, region));
  }
  if (!indices_.empty()) {
    if (tex) {
      SDL_SetTextureColorMod(tex, 255, 255, 255);  // colour comes with the vertices here
      SDL_SetTextureAlphaMod(tex, 255);
    }
    Geometry(tex, verts_, indices_);
  }
}

// The software renderer fills a blended triangle through a scratch surface of its bounding
// box; an opaque one it writes directly. Alpha 255 blends to the same pixels, so triangles in
// one colour that is opaque throughout are drawn unblended, in runs that keep their order.
void SdlRenderBackend::Geometry(SDL_Texture* tex, const std::vector<SDL_Vertex>& verts, const std::vector<int>& indices) {
  if (tex) {
    SDL_RenderGeometry(renderer_, tex, verts.data(), static_cast<int>(verts.size()), indices.data(), static_cast<int>(indices.size()));
    return;
  }
  // A triangle between different opaque colours does not count and stays on the blended path.
  auto opaque = [&](size_t t) {
    const SDL_Color& a = verts[indices[t]].color;
    for (int k = 1; k < 3; ++k) {
      const SDL_Color& b = verts[indices[t + k]].color;
      if (b.r != a.r || b.g != a.g || b.b != a.b || b.a != a.a) return false;
    }
    return a.a == 255;
  };
  // The inner loop takes at least the triangle that decided solid, so t advances on each pass. One
  // or two indices left over at the end are ignored.
  for (size_t t = 0; t + 2 < indices.size();) {
    const bool solid = opaque(t);
    run_.clear();
    for (; t + 2 < indices.size() && opaque(t) == solid; t += 3) run_.insert(run_.end(), {indices[t], indices[t + 1], indices[t + 2]});
    if (solid) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer_, nullptr, verts.data(), static_cast<int>(verts.size()), run_.data(), static_cast<int>(run_.size()));
    if (solid) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  }
}

// Gives a white texture whose alpha is the cover of a rounded box, built on first use for each
// pair of radius and outline. The pointer leads into the cache and holds until the entry is
// evicted or dropped. Null when SDL cannot make the surface or texture.
const SdlRenderBackend::ShapeTex* SdlRenderBackend::Shape(int radius, float outline) {
  int t4 = static_cast<int>(std::lround(outline * 4));  // outlines in quarter pixels
  auto key = std::make_pair(radius, t4);
  if (auto it = shapes_.find(key); it != shapes_.end()) {
    it->second.used = frame_;
    return &it->second;
  }
  float t = t4 / 4.f;
  int corner = std::max({radius, static_cast<int>(std::ceil(t)), 1});
  // Two corners and one texel between them: radius 8 gives n = 17, with texels 0 to 7 and 9 to 16
  // for the corners and 8 for the stretched edges and middle.
  int n = 2 * corner + 1;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  float half = n / 2.f;
  float innerHalf = half - t, innerR = std::max(0.f, radius - t);
  // The shape is symmetric about both axes: one quadrant is computed and mirrored.
  Uint32* px0 = static_cast<Uint32*>(s->pixels);
  const int stride = s->pitch / 4, mid = n / 2;
  for (int y = 0; y <= mid; ++y)
    for (int x = 0; x <= mid; ++x) {
      float px = x + 0.5f - half, py = y + 0.5f - half;
      // Taken at the texel's centre, cover falls from 1 to 0 over one pixel across the border: a
      // distance of -0.5 gives 1, 0 gives 0.5 and 0.5 gives 0.
      float cov = std::clamp(0.5f - RoundedBoxDistance(px, py, half, static_cast<float>(radius)), 0.f, 1.f);
      // An outline is the outer shape less the same shape moved in by t. An outline thicker than
      // the radius gets an inner radius of 0, and so square inner corners.
      if (t > 0) cov = std::clamp(cov - std::clamp(0.5f - RoundedBoxDistance(px, py, innerHalf, innerR), 0.f, 1.f), 0.f, 1.f);
      auto a = static_cast<Uint32>(std::lround(cov * 255));
      Uint32 v = (a << 24) | 0xFFFFFFu;
      px0[y * stride + x] = px0[y * stride + (n - 1 - x)] = v;
      px0[(n - 1 - y) * stride + x] = px0[(n - 1 - y) * stride + (n - 1 - x)] = v;
    }
  // For each row of the upper left quadrant, the first column with full cover, or mid + 1 if there
  // is none. OpaqueCorner searches these for its solid square.
  std::vector<int> solidFrom(mid + 1, mid + 1);
  for (int y = 0; y <= mid; ++y)
    for (int x = 0; x <= mid; ++x)
      if ((px0[y * stride + x] >> 24) == 255) {
        solidFrom[y] = x;
        break;
      }
  // The surface is freed below, so the covers are kept in plain memory for EdgeSlice and ShapeCopy
  // to read.
  std::vector<Uint8> alpha(static_cast<size_t>(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) alpha[static_cast<size_t>(y) * n + x] = static_cast<Uint8>(px0[y * stride + x] >> 24);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);  // corners are drawn texel for pixel
  // The entry is made only once the texture exists, so a failed build leaves nothing behind and is
  // tried again at the next request.
  ShapeTex& st = shapes_[key];
  st = ShapeTex{tex, n, corner, frame_, std::move(solidFrom), std::move(alpha)};
  stats_.shapeTextures = static_cast<int>(shapes_.size());
  return &st;
}

// Takes one of three ways: a sprite, a bare rectangle, or a rounded or outlined shape from the
// shape cache. The rectangle, radius and outline are in canvas units; s turns them into pixels, so
// corners are built at the size at which they are shown.
void SdlRenderBackend::Quad(const QuadCmd& q) {
  if (!renderer_ || q.color.a <= 0.001f || q.rect.w <= 0 || q.rect.h <= 0) return;
  ClearIfPending();
  if (q.fill != FillMethod::None && q.fillAmount <= 0) return;
  // A full amount needs no cutting, which keeps the faster paths below open to it.
  bool clipped = q.fill != FillMethod::None && q.fillAmount < 1;
  std::vector<std::vector<Vec2>> regions;
  if (clipped) regions = FillRegions(q.rect, q.fill, q.fillAmount, q.fillFromEnd);
  const auto* clip = clipped ? &regions : nullptr;
  float s = q.toPixels.ScaleFactor();
  std::vector<Polygon> polys;

  if (!q.sprite.empty()) {
    SpriteTex* sp = Sprite(q.sprite);
    if (!sp || sp->missing || sp->levels.empty()) return;
    Rect r = q.rect;
    if (q.preserveAspect && sp->w > 0 && sp->h > 0) {
      float aspect = static_cast<float>(sp->w) / sp->h;
      // A 200 x 100 sprite in a 100 x 100 rectangle has aspect 2 against 1, so it keeps the width,
      // gets height 50 and sits 25 units in from top and bottom.
      if (r.w / r.h > aspect) {
        float w = r.h * aspect;
        r = {r.x + (r.w - w) / 2, r.y, w, r.h};
      } else {
        float h = r.w / aspect;
        r = {r.x, r.y + (r.h - h) / 2, r.w, h};
      }
    }
    // The smallest copy that is still at least as large as the drawing.
    float want = r.w * s;
    // With copies 256, 128 and 64 wide and 100 pixels wanted, the loop stops at 128, since 64
    // would have to be enlarged. This relies on the widths falling from level to level, as Sprite
    // makes them.
    size_t level = 0;
    while (level + 1 < sp->levels.size() && sp->widths[level + 1] >= want) ++level;
    // Canvas y runs up while v runs down the image, so the lower corners get v = 1.
    polys.push_back({{{r.x, r.y}, {0, 1}}, {{r.xMax(), r.y}, {1, 1}}, {{r.xMax(), r.yMax()}, {1, 0}}, {{r.x, r.yMax()}, {0, 0}}});
    SDL_Texture* tex = sp->levels[level];
    // Copying without blending is right only if no texel and no tint lets the background through.
    // The mode belongs to the cached texture, which other quads share, so it is set anew for each
    // draw.
    bool opaque = sp->opaque && q.color.a >= 1 && !clipped;
    SDL_SetTextureBlendMode(tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    Draw(tex, polys, q.toPixels, q.color, clip);
    return;
  }

  const Rect& r = q.rect;
  float maxRadius = std::min(r.w, r.h) / 2;
  float radiusPx = std::min(q.cornerRadius, maxRadius) * s;
  // An outline is at least one pixel wide, so a thin one does not fade out at small scales.
  float outlinePx = q.outline > 0 ? std::max(1.f, q.outline * s) : 0;
  if (outlinePx >= maxRadius * s) outlinePx = 0;  // an outline that meets itself is a fill
  int k = static_cast<int>(std::lround(radiusPx));
  // A bare rectangle needs no texture, and its zero uvs go unused.
  if (k == 0 && outlinePx == 0) {
    polys.push_back({{{r.x, r.y}, {0, 0}}, {{r.xMax(), r.y}, {0, 0}}, {{r.xMax(), r.yMax()}, {0, 0}}, {{r.x, r.yMax()}, {0, 0}}});
    Draw(nullptr, polys, q.toPixels, q.color, clip);
    return;
  }
  const ShapeTex* st = Shape(k, outlinePx);
  if (!st) return;
  // False here means the rounded corners do not fit and nothing has been drawn, so the slices
  // below can still draw the whole shape.
  if (!clipped && outlinePx == 0 && AxisAligned(q.toPixels) && FilledRoundRect(*st, r, s, q.toPixels, q.color)) return;
  // Nine slices: corners texel for pixel, edges stretched along their length.
  float cl = std::min(st->corner / s, maxRadius);
  // When half the shorter side limits cl, the share of the texture shrinks with it, so a corner is
  // cut short instead of squeezed.
  float cu = cl * s / st->size;
  float xs[4] = {r.x, r.x + cl, r.xMax() - cl, r.xMax()};
  float ys[4] = {r.y, r.y + cl, r.yMax() - cl, r.yMax()};
  float us[4] = {0, cu, 1 - cu, 1};
  // Only upright, uncut slices can be told apart line by line; the others go through Draw
  // together.
  const bool edgesApart = !clipped && AxisAligned(q.toPixels);
  const SDL_Color col = ToSdl(q.color);
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (i == 1 && j == 1 && outlinePx > 0) continue;  // an outline's middle is empty
      // When the corners use up a whole side, the slice between them has no extent and is passed
      // over.
      if (xs[i + 1] - xs[i] <= 1e-5f || ys[j + 1] - ys[j] <= 1e-5f) continue;
      float u0 = us[i], u1 = us[i + 1], v0 = 1 - us[j + 1], v1 = 1 - us[j];  // v0 at the top edge
      Polygon slice{{{xs[i], ys[j]}, {u0, v1}}, {{xs[i + 1], ys[j]}, {u1, v1}}, {{xs[i + 1], ys[j + 1]}, {u1, v0}},
                    {{xs[i], ys[j + 1]}, {u0, v0}}};
      // Slices do not overlap, so an edge drawn apart keeps the picture.
      if (edgesApart && (i == 1) != (j == 1) && col.a > 0 && EdgeSlice(*st, slice, q.toPixels, col)) continue;
      polys.push_back(std::move(slice));
    }
  Draw(st->tex, polys, q.toPixels, q.color, clip, st);
}

// The common case, a filled rounded rectangle on screen axes: the four corners from the
// texture, the rest as three solid bands that do not overlap.
bool SdlRenderBackend::FilledRoundRect(const ShapeTex& st, const Rect& r, float s, const Affine& m, Color c) {
  float cl = std::min(st.corner / s, std::min(r.w, r.h) / 2);
  Vec2 a = m.Apply({r.x, r.yMax()}), b = m.Apply({r.xMax(), r.y});  // top left, bottom right in pixels
  float x0 = std::round(std::min(a.x, b.x)), x1 = std::round(std::max(a.x, b.x));
  float y0 = std::round(std::min(a.y, b.y)), y1 = std::round(std::max(a.y, b.y));
  float cp = std::round(cl * s);  // corner in whole pixels
  // Corners must not overlap after rounding: 9 x 9 pixels with cp = 5 would need 10, so the caller
  // falls back to nine slices. The small allowance absorbs float error.
  if (cp * 2 > x1 - x0 + 0.01f || cp * 2 > y1 - y0 + 0.01f) return false;
  SDL_Color col = ToSdl(c);
  if (col.a == 0) return true;
  float cu = cp / st.size;
  std::vector<Polygon> corners;
  const int cpi = static_cast<int>(cp);
  auto corner = [&](float px, float py, float u0, float v0) {
    float u1 = u0 + cu, v1 = v0 + cu;
    // A translucent colour takes the other way, as OpaqueCorner fills solid parts with the plain
    // colour.
    if (col.a == 255 && cpi > 0 && cpi <= st.corner) {
      SDL_Rect src{static_cast<int>(std::lround(u0 * st.size)), static_cast<int>(std::lround(v0 * st.size)), cpi, cpi};
      OpaqueCorner(st, cpi, src, px, py, u0 > 0, v0 > 0, col);
      return;
    }
    Polygon p = {{{px, py + cp}, {u0, v1}}, {{px + cp, py + cp}, {u1, v1}}, {{px + cp, py}, {u1, v0}}, {{px, py}, {u0, v0}}};
    // The corner is in pixels already, so it goes through an identity transform, and v0 sits at
    // the smaller y because pixel rows and texture rows both run down.
    Blit(st.tex, p, Affine{}, col, &st);
  };
  corner(x0, y0, 0, 0);
  corner(x1 - cp, y0, 1 - cu, 0);
  corner(x0, y1 - cp, 0, 1 - cu);
  corner(x1 - cp, y1 - cp, 1 - cu, 1 - cu);
  // A 100 x 40 rectangle with cp = 10 gets bands of 80 x 10, 100 x 20 and 80 x 10. With the four
  // corners they cover each pixel once, so a translucent colour is not blended twice.
  SDL_FRect bands[3] = {{x0 + cp, y0, x1 - x0 - 2 * cp, cp}, {x0, y0 + cp, x1 - x0, y1 - y0 - 2 * cp}, {x0 + cp, y1 - cp, x1 - x0 - 2 * cp, cp}};
  for (const auto& band : bands)
    if (band.w > 0 && band.h > 0) FillRect(band, col);
  return true;
}

// An opaque texel tinted by an opaque colour is that colour: the covered part of a corner is
// filled, and only its rim (the texels with part cover) is blended from the texture.
void SdlRenderBackend::OpaqueCorner(const ShapeTex& st, int cp, SDL_Rect src, float px, float py, bool right,
                                    bool bottom, SDL_Color c) {
  // In the corner's own terms, measured inwards from its outer edges: rows [ay, cp) are covered
  // from column ax on. Pick the row that leaves the largest covered square.
  int ay = cp, ax = cp;
  // Each row y offers a rectangle of (cp - y) by (cp - solidFrom[y]). With radius 4 solidFrom is
  // 4, 2, 1, 1, 0: row 0 offers nothing, row 1 offers 3 * 2 = 6, row 2 only equals that, so ay = 1
  // and ax = 2. Of the 16 texels 6 are filled, and 4 + 6 are copied as the two strips below.
  long best = 0;
  for (int y = 0; y < cp && y < static_cast<int>(st.solidFrom.size()); ++y) {
    int x = st.solidFrom[y];
    long area = static_cast<long>(cp - y) * (cp - x);
    if (x < cp && area > best) best = area, ay = y, ax = x;
  }
  auto blit = [&](int u, int v, int w, int h) {  // outer-edge terms, mirrored onto the corner
    if (w <= 0 || h <= 0) return;
    // On a right or lower corner the outer edge is the far one: with cp = 4, a strip 2 wide at u =
    // 0 lands at du = 2.
    int du = right ? cp - u - w : u, dv = bottom ? cp - v - h : v;
    SDL_FRect dst{px + du, py + dv, static_cast<float>(w), static_cast<float>(h)};
    if (hole_.w > 0 && dst.x >= hole_.x && dst.y >= hole_.y && dst.x + dst.w <= hole_.x + hole_.w &&
        dst.y + dst.h <= hole_.y + hole_.h)
      return;  // painted over later
    SDL_Rect part{src.x + du, src.y + dv, w, h};
    if (!ShapeCopy(st, part, dst, c)) SDL_RenderCopyF(renderer_, st.tex, &part, &dst);
  };
  // ShapeCopy declines some copies, an untinted white one for example, and SDL then takes its tint
  // from the texture.
  SDL_SetTextureColorMod(st.tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(st.tex, 255);
  blit(0, 0, cp, ay);            // the outer rows
  blit(0, ay, ax, cp - ay);      // the outer columns of the rows below
  // If no row offered a solid part, ax and ay are still cp: the first strip has copied the whole
  // corner and there is nothing to fill.
  if (ax < cp && ay < cp) {
    int du = right ? 0 : ax, dv = bottom ? 0 : ay;
    FillRect(SDL_FRect{px + du, py + dv, static_cast<float>(cp - ax), static_cast<float>(cp - ay)}, c);
  }
}

// An opaque fill replaces the pixels: blending them one by one costs the software renderer
// several times as much for the same picture.
void SdlRenderBackend::FillRect(const SDL_FRect& r, SDL_Color c) {
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  // Offscreen, a fill is made here: a translucent one with the same sums as SDL's, several
  // times faster, an opaque one through the caches.
  const bool here = surface_ != nullptr;
  // The fills below write the pixels directly, so earlier SDL drawing has to land first to stay
  // underneath.
  if (here) SDL_RenderFlush(renderer_);
  auto fill = [&](const SDL_FRect& f) {
    if (!here)
      SDL_RenderFillRectF(renderer_, &f);
    else if (c.a < 255)
      BlendFill(surface_, f, c);
    else
      OpaqueFill(surface_, f, c);
  };
  const SDL_FRect& h = hole_;
  const float hx1 = h.x + h.w, hy1 = h.y + h.h, rx1 = r.x + r.w, ry1 = r.y + r.h;
  if (h.w <= 0 || h.x >= rx1 || hx1 <= r.x || h.y >= ry1 || hy1 <= r.y) {
    fill(r);
  } else {
    // What lies outside the hole: the bands above and below it, then its left and right.
    const float top = std::max(r.y, h.y), bottom = std::min(ry1, hy1);
    // A 100 x 50 rectangle at the origin with a 30 x 20 hole at (20, 10) gives 100 x 10 above, 100
    // x 20 below, 20 x 20 to the left and 50 x 20 to the right. The parts do not overlap, so
    // translucent fills blend each pixel once.
    const SDL_FRect parts[4] = {{r.x, r.y, r.w, top - r.y},
                                {r.x, bottom, r.w, ry1 - bottom},
                                {r.x, top, std::max(0.f, h.x - r.x), bottom - top},
                                {hx1, top, std::max(0.f, rx1 - hx1), bottom - top}};
    for (const SDL_FRect& p : parts)
      if (p.w > 0 && p.h > 0) fill(p);
  }
  if (c.a == 255) SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Draws a quad while leaving out work inside a rectangle given in pixels. The hole is not a mask:
// triangles and copies that reach past it still paint there, so the caller has to cover the hole
// afterwards with something opaque.
void SdlRenderBackend::QuadWithHole(const QuadCmd& q, const Rect& hole) {
  // Whole pixels only, so the parts drawn meet the hole without a seam.
  const float x0 = std::ceil(hole.x), y0 = std::ceil(hole.y);
  const float x1 = std::floor(hole.xMax()), y1 = std::floor(hole.yMax());
  // The hole shrinks inwards: 10.3 to 50.7 becomes 11 to 50. If no whole pixel is left, hole_
  // stays empty and the quad is drawn in full.
  if (x1 > x0 && y1 > y0) hole_ = SDL_FRect{x0, y0, x1 - x0, y1 - y0};
  Quad(q);
  // The hole holds for this one quad; left in place it would cut pieces out of the next drawing.
  hole_ = SDL_FRect{0, 0, 0, 0};
}

SdlRenderBackend::SpriteTex* SdlRenderBackend::Sprite(const std::string& name) {
  auto it = sprites_.find(name);
  if (it != sprites_.end()) return &it->second;
  // The entry is made before the file is read, so a missing sprite is looked for and logged once
  // and then answered from the cache until DropTextures.
  SpriteTex& sp = sprites_[name];
  std::string path = Assets::Path("sprites/" + name + ".png");
  SDL_Surface* s = LoadPng(path, nullptr);
  if (!s) {
    sp.missing = true;
    Log::Warning("<color=red>Sprite not found: </color>" + name);
    return &sp;
  }
  sp.w = s->w;
  sp.h = s->h;
  sp.opaque = true;
  // One texel that is not fully opaque settles it: the break leaves the row and the loop condition
  // ends the scan.
  for (int y = 0; y < s->h && sp.opaque; ++y)
    for (int x = 0; x < s->w; ++x)
      if ((static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x] >> 24) != 255) {
        sp.opaque = false;
        break;
      }
  while (s) {
    SDL_Texture* t = SDL_CreateTextureFromSurface(renderer_, s);
    if (t) {
      SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      sp.levels.push_back(t);
      sp.widths.push_back(s->w);
    }
    // Halving stops once either side is 8 or less: 64 x 32 is followed by 32 x 16 and 16 x 8. A
    // surface is freed only after the next copy has been taken from it.
    SDL_Surface* next = (s->w > 8 && s->h > 8) ? HalfSize(s) : nullptr;
    SDL_FreeSurface(s);
    s = next;
  }
  stats_.spriteTextures += static_cast<int>(sp.levels.size());
  return &sp;
}

// --- text

// Runs are rasterised in their colour: a plain alpha blit is much cheaper than a tinted one
// in the software renderer, and only fades then change the alpha.
const SdlRenderBackend::TextTex* SdlRenderBackend::RunTexture(const TextRun& run, float pixelSize, int outline,
                                                              SDL_Color rgb) {
  if (!text_ || run.text.empty()) return nullptr;
  SdlTextEngine::Face face = text_->Resolve(run.font);
  char head[48];
  // The key holds all that changes the image except the size, so one key leads to a list of sizes.
  // Alpha is not part of it, and a fading run keeps its texture.
  std::snprintf(head, sizeof head, "%d/%d/%02x%02x%02x\x1f", face.index, outline, rgb.r, rgb.g, rgb.b);
  std::string key;
  key.reserve(run.text.size() + 24);
  key += head;
  key += run.text;
  auto& list = texts_[key];
  // Textures are made in whole pixel sizes; DrawRun makes up the difference by scaling.
  int px = std::max(1, static_cast<int>(std::lround(pixelSize)));
  for (auto& t : list)
    if (t.pixelSize == px) {
      t.used = frame_;
      return &t;
    }
  // While a size animates, a texture made moments ago for a near size is scaled instead.
  for (auto& t : list)
    if (frame_ - t.created <= kRecentFrames && std::fabs(t.pixelSize / pixelSize - 1) < kNearSize) {
      // The use is stamped but created is not, so the texture stops standing in once kRecentFrames
      // have passed, and a size that has settled then gets one of its own.
      t.used = frame_;
      return &t;
    }
  TTF_Font* font = text_->Font(face, px, outline);
  if (!font) return nullptr;
  SDL_Surface* s = TTF_RenderUTF8_Blended(font, run.text.c_str(), SDL_Color{rgb.r, rgb.g, rgb.b, 255});
  if (!s) return nullptr;
  SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, s);
  // Width and height are read here because the surface is freed on the next line.
  TextTex t{tex, s->w, s->h, px, outline, static_cast<float>(TTF_FontAscent(font)), frame_, frame_};
  SDL_FreeSurface(s);
  if (!tex) return nullptr;
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
  ++stats_.textRasterised;
  ++stats_.textTextures;
  // The pointer returned leads into this list, and adding another size may move its entries, so it
  // is to be used before the next request.
  list.push_back(t);
  return &list.back();
}

void SdlRenderBackend::DrawRun(const TextRun& run, const Affine& m, float scale, Color c, Vec2 offset, int outline) {
  float pixelSize = run.size * scale;
  // Runs smaller than 1.5 pixels are left out altogether.
  if (pixelSize < 1.5f) return;
  SDL_Color rgb = ToSdl(c.WithAlpha(1));
  const TextTex* t = RunTexture(run, pixelSize, outline, rgb);
  if (!t) return;
  c = Color(1, 1, 1, c.a);  // the colour is in the texture
  float k = pixelSize / t->pixelSize;  // texture pixels to drawn pixels
  float w = t->w * k / scale, h = t->h * k / scale;
  float ascent = (t->ascent + outline) * k / scale;
  // An outlined image has a margin of outline pixels around the letters, so it starts that much
  // further left and higher and stays in register with the plain run drawn over it.
  Vec2 topLeft{run.x + offset.x - outline * k / scale, run.baseline + ascent + offset.y};
  std::vector<Polygon> polys;
  // At 20.3 pixels k is 1.015, and the 20 pixel texture is drawn as it is; at 10.3 pixels k is
  // 1.03 and the texture is scaled.
  if (AxisAligned(m) && std::fabs(k - 1) < 0.02f) {
    // Whole pixels keep unscaled text crisp.
    Vec2 p = m.Apply(topLeft);
    p = {std::round(p.x), std::round(p.y)};
    Affine id{};
    // These corners are in pixels with y running down, so the larger y gets v = 1, the reverse of
    // the canvas rectangle further down.
    polys.push_back({{{p.x, p.y + t->h}, {0, 1}}, {{p.x + t->w, p.y + t->h}, {1, 1}}, {{p.x + t->w, p.y}, {1, 0}}, {{p.x, p.y}, {0, 0}}});
    Draw(t->tex, polys, id, c, nullptr);
    return;
  }
  // Canvas y runs up, so the rectangle starts one height below the top left corner.
  Rect r{topLeft.x, topLeft.y - h, w, h};
  polys.push_back({{{r.x, r.y}, {0, 1}}, {{r.xMax(), r.y}, {1, 1}}, {{r.xMax(), r.yMax()}, {1, 0}}, {{r.x, r.yMax()}, {0, 0}}});
  Draw(t->tex, polys, m, c, nullptr);
}

void SdlRenderBackend::Text(const TextCmd& cmd) {
  if (!renderer_ || !cmd.layout || cmd.tint.a <= 0.001f) return;
  ClearIfPending();
  const TextLayout& l = *cmd.layout;
  float scale = cmd.toPixels.ScaleFactor();
  if (scale <= 0) return;
  for (const TextRun& run : l.runs) {
    Color c = Mul(run.color, cmd.tint);
    if (!run.sprite.empty()) {
      // A run can be an inline sprite; it takes the same path as any other sprite quad, tinted
      // with c.
      Quad(SpriteRunQuad(run, cmd.toPixels, c));
      continue;
    }
    const TextMaterial& mat = MaterialStyle(run.material);
    // Painted from back to front: shadow, outline, letters. Shadow and outline keep their own
    // colour and take only the run's alpha, so they fade along with the text.
    if (mat.shadow.a > 0)
      DrawRun(run, cmd.toPixels, scale, Mul(mat.shadow, Color(1, 1, 1, c.a)), Vec2{mat.shadowOffset.x, -mat.shadowOffset.y} * run.size, 0);
    if (l.outlineWidth > 0 && l.outlineColor.a > 0) {
      // The width is a fraction of the run's size, so it grows with the letters, and it is at
      // least one whole pixel.
      int outline = std::max(1, static_cast<int>(std::lround(l.outlineWidth * run.size * scale)));
      DrawRun(run, cmd.toPixels, scale, Mul(l.outlineColor, Color(1, 1, 1, c.a)), {}, outline);
    }
    DrawRun(run, cmd.toPixels, scale, c, {}, 0);
  }
}

// --- meshes

void SdlRenderBackend::Mesh(const MeshCmd& m) {
  if (!renderer_ || m.vertices.empty() || m.colors.empty()) return;
  ClearIfPending();
  // A plain vertical gradient is drawn from a cached texture; whatever GradientRect declines goes
  // on as triangles.
  if (GradientRect(m)) return;
  verts_.clear();
  verts_.reserve(m.vertices.size());
  for (size_t i = 0; i < m.vertices.size(); ++i) {
    Vec2 p = m.toPixels.Apply(m.vertices[i]);
    // Colours belong to vertices only when the counts match; otherwise the first one serves the
    // whole mesh.
    const Color& c = m.colors.size() == m.vertices.size() ? m.colors[i] : m.colors[0];
    verts_.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, ToSdl(c), SDL_FPoint{0, 0}});
  }
  indices_.clear();
  int n = static_cast<int>(verts_.size());
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    int a = m.indices[i], b = m.indices[i + 1], c = m.indices[i + 2];
    // A triangle naming a vertex that does not exist is left out, so SDL gets no index past the
    // end of the list.
    if (a >= 0 && a < n && b >= 0 && b < n && c >= 0 && c < n) indices_.insert(indices_.end(), {a, b, c});
  }
  // Without indices each three vertices in turn make a triangle, and 8 vertices are cut to 6.
  if (m.indices.empty() && verts_.size() >= 3) {
    verts_.resize(verts_.size() / 3 * 3);
    for (int i = 0; i < static_cast<int>(verts_.size()); ++i) indices_.push_back(i);
  }
  if (!indices_.empty()) Geometry(nullptr, verts_, indices_);
}

bool SdlRenderBackend::GradientRect(const MeshCmd& m) {
  if (m.vertices.size() != 4 || m.colors.size() != 4 || m.indices.size() != 6 || !AxisAligned(m.toPixels)) return false;
  // Two triangles sharing the diagonal 0-2, as a rectangle is given.
  static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
  // Only this exact order is recognised; the same rectangle indexed another way is drawn as
  // triangles.
  for (int i = 0; i < 6; ++i)
    if (m.indices[i] != kQuad[i]) return false;
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = m.toPixels.Apply(m.vertices[i]);
  // 0-1 and 3-2 are horizontal edges of one colour each.
  auto same = [](float a, float b) { return std::fabs(a - b) < 1e-3f; };
  // The transform is upright, but the four points could still form a slanted shape, so the corners
  // are compared in pixels.
  if (!same(p[0].y, p[1].y) || !same(p[3].y, p[2].y) || !same(p[0].x, p[3].x) || !same(p[1].x, p[2].x)) return false;
  if (!(m.colors[0] == m.colors[1]) || !(m.colors[2] == m.colors[3])) return false;
  float x0 = std::round(std::min(p[0].x, p[1].x)), x1 = std::round(std::max(p[0].x, p[1].x));
  float y0 = std::round(std::min(p[0].y, p[3].y)), y1 = std::round(std::max(p[0].y, p[3].y));
  int h = static_cast<int>(y1 - y0);
  if (x1 <= x0 || h <= 0 || h > 8192) return false;
  // The colour at the top of the drawing first.
  bool firstOnTop = p[0].y <= p[3].y;
  SDL_Color top = ToSdl(firstOnTop ? m.colors[0] : m.colors[3]), bottom = ToSdl(firstOnTop ? m.colors[3] : m.colors[0]);
  auto pack = [](SDL_Color c) { return (Uint32(c.a) << 24) | (Uint32(c.r) << 16) | (Uint32(c.g) << 8) | c.b; };
  // The height is part of the key because the column has one texel for each row of pixels. The
  // width is not, since the copy stretches the column sideways.
  auto key = std::make_tuple(pack(top), pack(bottom), h);
  CachedTex& g = gradients_[key];
  if (!g.tex) {
    g.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, h);
    if (!g.tex) {
      // The lookup above has already made the entry, so it is taken out again rather than left
      // without a texture.
      gradients_.erase(key);
      return false;
    }
    std::vector<Uint32> column(h);
    for (int y = 0; y < h; ++y) {
      // Colours are taken at the middle of each row: alpha 0 to 255 over two rows has t = 0.25 and
      // 0.75, which gives 64 and 191. A single row takes the top colour.
      float t = h == 1 ? 0 : (y + 0.5f) / h;
      auto mix = [&](Uint8 a, Uint8 b) { return static_cast<Uint32>(std::lround(a + (b - a) * t)); };
      column[y] = (mix(top.a, bottom.a) << 24) | (mix(top.r, bottom.r) << 16) | (mix(top.g, bottom.g) << 8) | mix(top.b, bottom.b);
    }
    // The pitch is 4 bytes, as each row of the column is one 32-bit texel.
    SDL_UpdateTexture(g.tex, nullptr, column.data(), 4);
    SDL_SetTextureScaleMode(g.tex, SDL_ScaleModeNearest);
    g.w = 1;
    g.h = h;
    stats_.gradientTextures = static_cast<int>(gradients_.size());
  }
  g.used = frame_;
  bool opaque = top.a == 255 && bottom.a == 255;
  SDL_SetTextureBlendMode(g.tex, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_FRect dst{x0, y0, x1 - x0, static_cast<float>(h)};
  SDL_RenderCopyF(renderer_, g.tex, nullptr, &dst);
  return true;
}

// --- kept images of the frame

void SdlRenderBackend::FreeImage(KeptImage& k) {
  if (k.tex) SDL_DestroyTexture(k.tex);
  if (k.surface) SDL_FreeSurface(k.surface);
  // Cleared so KeepImage can see that the storage is gone and make it anew in the same entry.
  k.tex = nullptr;
  k.surface = nullptr;
}

// Puts a kept image over the whole frame, so it has to come before the frame's other drawing.
// False tells the caller to draw the frame itself; a clear still pending then stays pending.
bool SdlRenderBackend::ReuseImage(uint64_t id) {
  auto it = images_.find(id);
  if (!renderer_ || it == images_.end()) return false;
  KeptImage& k = it->second;
  int w = 0, h = 0;
  OutputSize(&w, &h);
  // An image of another size cannot fill this frame. Its entry stays, and KeepImage replaces the
  // storage.
  if (k.w != w || k.h != h) return false;
  k.used = frame_;
  if (surface_) {
    if (!k.surface) return false;
    SDL_RenderFlush(renderer_);  // what was asked before lands first
    // KeepImage switched blending off for the kept surface, so this replaces the pixels, alpha
    // included.
    if (SDL_BlitSurface(k.surface, nullptr, surface_, nullptr) != 0) return false;
    clearPending_ = false;  // every pixel is the image's
    return true;
  }
  if (!k.tex) return false;
  if (SDL_RenderCopy(renderer_, k.tex, nullptr, nullptr) != 0) return false;
  clearPending_ = false;
  return true;
}

void SdlRenderBackend::ForgetImage(uint64_t id) {
  auto it = images_.find(id);
  if (it == images_.end()) return;
  FreeImage(it->second);
  images_.erase(it);
}

// Copies the frame as drawn so far under the id, replacing an earlier image of that id. What is
// drawn afterwards does not become part of it.
void SdlRenderBackend::KeepImage(uint64_t id) {
  if (!renderer_) return;
  ClearIfPending();
  int w = 0, h = 0;
  OutputSize(&w, &h);
  if (w <= 0 || h <= 0) return;
  KeptImage& k = images_[id];
  // Storage of the same size is used again; any other is freed here and made anew below.
  if (k.w != w || k.h != h) FreeImage(k);
  k.w = w;
  k.h = h;
  k.used = frame_;
  bool ok = false;
  if (surface_) {
    if (!k.surface) k.surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (k.surface) {
      SDL_RenderFlush(renderer_);
      // With blending on, the copy would mix with the older image instead of replacing it.
      SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
      SDL_SetSurfaceBlendMode(k.surface, SDL_BLENDMODE_NONE);
      ok = SDL_BlitSurface(surface_, nullptr, k.surface, nullptr) == 0;
    }
  } else if (target_) {
    if (!k.tex) {
      k.tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      if (k.tex) SDL_SetTextureBlendMode(k.tex, SDL_BLENDMODE_NONE);
    }
    if (k.tex) {
      SDL_SetTextureBlendMode(target_, SDL_BLENDMODE_NONE);
      // The copy is made by drawing the frame's texture into the image, so the render target
      // changes for a moment and must go back to target_ for the rest of the frame.
      SDL_SetRenderTarget(renderer_, k.tex);
      ok = SDL_RenderCopy(renderer_, target_, nullptr, nullptr) == 0;
      SDL_SetRenderTarget(renderer_, target_);
    }
  }
  // A failed copy must not be offered later as a finished image, so the whole entry goes.
  if (!ok) {
    FreeImage(k);
    images_.erase(id);
    return;
  }
  ++stats_.imagesKept;
}

}  // namespace mw
