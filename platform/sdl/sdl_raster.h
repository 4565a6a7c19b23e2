#pragma once
// The offscreen rasteriser: drawing straight into an ARGB8888 surface, pixel for pixel what
// SDL's software renderer would draw there, only faster. The offscreen backend makes its fills
// and tinted shape copies with these, and its sprites' smaller copies.
#include <SDL2/SDL.h>

#include <vector>

namespace mw {

// An opaque fill, on the pixels SDL's software renderer covers with the rectangle. SDL's own
// writes past the caches (streaming stores), so everything drawn over the fill later in the
// frame would read it back from memory.
void OpaqueFill(SDL_Surface* s, const SDL_FRect& f, SDL_Color c);
// A translucent fill, on the pixels SDL's software renderer would cover.
void BlendFill(SDL_Surface* s, const SDL_FRect& f, SDL_Color c);

// Rows kept between copies so a scaled copy allocates nothing.
struct CoverScratch {
  std::vector<Uint8> coverRow;  // a scaled copy's covers along one row
  std::vector<int> texel;       // and the texel of each of its pixels
};
// A tinted copy of src out of an n x n map of covers (row by row) onto the whole pixels of dst,
// texels taken as SDL's nearest scaling takes them; argb is the tint, alpha too. Pixels past
// the surface's edge are left out.
void CoverCopy(SDL_Surface* s, const Uint8* alpha, int n, const SDL_Rect& src, const SDL_Rect& dst, Uint32 argb,
               CoverScratch* scratch);

// A copy at half the size (at least 1 x 1), averaged in premultiplied form; null when SDL
// cannot make the surface.
SDL_Surface* HalfSize(SDL_Surface* src);

}  // namespace mw
