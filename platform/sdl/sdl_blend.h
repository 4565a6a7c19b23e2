#pragma once
// Blending on an ARGB8888 surface with exactly the sums of SDL's software renderer, several
// times faster (four pixels at a time): the offscreen backend draws its translucent fills and
// tinted shapes with these.
#include <SDL2/SDL.h>

namespace mw {

// SDL's blended fill of one pixel: add = the fill's alpha and its premultiplied channels
// (a << 24 | r * a / 255 << 16 | ...), inva = 255 - a.
Uint32 BlendPixel(Uint32 d, unsigned inva, Uint32 add);
void BlendRow(Uint32* p, int n, unsigned inva, Uint32 add);

// SDL's tinted, blended copy of a white texel whose alpha is v; argb is the tint (alpha too).
Uint32 CoverPixel(Uint32 d, Uint32 v, Uint32 argb);
// n pixels, each under its own cover, or all under cover[0] when one is true.
void CoverRow(Uint32* p, const Uint8* cover, bool one, int n, Uint32 argb);

// The texel SDL's nearest scaled copy takes for pixel i of a run of dstSize pixels drawn from
// srcSize texels.
inline int NearestTexel(int srcSize, int dstSize, int i) {
  const Uint32 inc = (static_cast<Uint32>(srcSize) << 16) / static_cast<Uint32>(dstSize);
  return static_cast<int>((inc / 2 + static_cast<Uint32>(i) * inc) >> 16);
}

}  // namespace mw
