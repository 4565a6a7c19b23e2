/*
 * Writes fills, tinted cover copies and half-size copies straight into the pixel memory of 32-bit
 * ARGB surfaces, with no renderer in between. Both fills take their clipped pixel range from one
 * helper and then step from row to row by the surface's pitch in bytes; a cover copy picks rows
 * and columns of the cover map and leaves the blending to CoverRow. Nothing here flushes a
 * renderer, so a caller that also draws through SDL must do that first.
 */
#include "platform/sdl/sdl_raster.h"

#include <algorithm>

#include "platform/sdl/sdl_blend.h"

namespace mw {
namespace {

// The pixels of an ARGB surface SDL's software renderer covers with a filled rectangle; false
// when none.
bool FillPixels(SDL_Surface* s, const SDL_FRect& f, int* x0, int* y0, int* x1, int* y1) {
  *x0 = static_cast<int>(f.x), *y0 = static_cast<int>(f.y);
  *x1 = *x0 + std::max(static_cast<int>(f.w), 1), *y1 = *y0 + std::max(static_cast<int>(f.h), 1);
  *x0 = std::max(*x0, 0), *y0 = std::max(*y0, 0), *x1 = std::min(*x1, s->w), *y1 = std::min(*y1, s->h);
  // The far edge is worked out before the near one is clipped: x = -3 with width 10 gives 0 up to
  // 7, not up to 10. A width or height under 1 still covers one pixel.
  return *x1 > *x0 && *y1 > *y0;
}

}  // namespace

SDL_Surface* HalfSize(SDL_Surface* src) {
  int w = std::max(1, src->w / 2), h = std::max(1, src->h / 2);
  SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!dst) return nullptr;
  auto* s = static_cast<Uint8*>(src->pixels);
  auto* d = static_cast<Uint8*>(dst->pixels);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Average in premultiplied form so transparent edges do not darken.
      float acc[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          int sx = std::min(src->w - 1, 2 * x + dx), sy = std::min(src->h - 1, 2 * y + dy);
          Uint32 px = *reinterpret_cast<Uint32*>(s + sy * src->pitch + sx * 4);
          float a = (px >> 24) / 255.f;
          acc[0] += a;
          acc[1] += ((px >> 16) & 255) * a;
          acc[2] += ((px >> 8) & 255) * a;
          acc[3] += (px & 255) * a;
        }
      float a = acc[0] / 4;
      Uint32 out = 0;
      // Dividing by the summed alpha undoes the premultiplication: one opaque red texel beside
      // three clear ones gives red 255 at alpha 64. Four clear texels would divide by zero, so
      // they stay 0.
      if (a > 0) {
        auto ch = [&](float v) { return static_cast<Uint32>(std::clamp(v / (acc[0]) + 0.5f, 0.f, 255.f)); };
        out = (static_cast<Uint32>(a * 255 + 0.5f) << 24) | (ch(acc[1]) << 16) | (ch(acc[2]) << 8) | ch(acc[3]);
      }
      *reinterpret_cast<Uint32*>(d + y * dst->pitch + x * 4) = out;
    }
  return dst;
}

void OpaqueFill(SDL_Surface* s, const SDL_FRect& f, SDL_Color c) {
  int x0, y0, x1, y1;
  if (!FillPixels(s, f, &x0, &y0, &x1, &y1)) return;
  const Uint32 argb = 0xFF000000u | (Uint32{c.r} << 16) | (Uint32{c.g} << 8) | c.b;
  auto* row = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y0) * s->pitch;
  for (int y = y0; y < y1; ++y, row += s->pitch) std::fill_n(reinterpret_cast<Uint32*>(row) + x0, x1 - x0, argb);
}

void BlendFill(SDL_Surface* s, const SDL_FRect& f, SDL_Color c) {
  int x0, y0, x1, y1;
  if (!FillPixels(s, f, &x0, &y0, &x1, &y1)) return;
  const unsigned a = c.a, inva = 255 - a;
  // At alpha 128 a channel of 200 adds 200 * 128 / 255 = 100, and inva is 127.
  const Uint32 add = (a << 24) | ((c.r * a / 255) << 16) | ((c.g * a / 255) << 8) | (c.b * a / 255);
  auto* row = static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y0) * s->pitch;
  for (int y = y0; y < y1; ++y, row += s->pitch) BlendRow(reinterpret_cast<Uint32*>(row) + x0, x1 - x0, inva, add);
}

void CoverCopy(SDL_Surface* s, const Uint8* alpha, int n, const SDL_Rect& src, const SDL_Rect& dst, Uint32 argb,
               CoverScratch* scratch) {
  const int dx = dst.x, dy = dst.y, dw = dst.w, dh = dst.h;
  const bool sameX = src.w == dw, oneX = !sameX && src.w == 1;
  const int x0 = std::max(dx, 0), y0 = std::max(dy, 0), x1 = std::min(dx + dw, s->w), y1 = std::min(dy + dh, s->h);
  if (x1 <= x0) return;
  std::vector<Uint8>& coverRow = scratch->coverRow;
  std::vector<int>& texel = scratch->texel;
  if (!sameX && !oneX) {
    coverRow.resize(static_cast<size_t>(x1 - x0));
    texel.resize(static_cast<size_t>(x1 - x0));
    // Texels are counted from dst.x, not from the clipped edge, so a copy cut at the left keeps
    // its picture. Two texels over four pixels come out as 0, 0, 1, 1.
    for (int x = x0; x < x1; ++x) texel[x - x0] = NearestTexel(src.w, dw, x - dx);
  }
  for (int y = y0; y < y1; ++y) {
    const Uint8* line = &alpha[static_cast<size_t>(src.y + NearestTexel(src.h, dh, y - dy)) * n + src.x];
    // At equal widths pixels and texels match one for one, so the covers cut off at the left are
    // skipped here.
    const Uint8* cover = line + (sameX ? x0 - dx : 0);
    if (!sameX && !oneX) {
      for (size_t i = 0; i < texel.size(); ++i) coverRow[i] = line[texel[i]];
      cover = coverRow.data();
    }
    Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<size_t>(y) * s->pitch) + x0;
    CoverRow(row, cover, oneX, x1 - x0, argb);
  }
}

}  // namespace mw
