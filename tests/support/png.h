/*
 * Loading converts the file's pixel format to one 32-bit ARGB surface, which the object owns and
 * the accessors read.
 */
#pragma once
// Reads a PNG back and samples its pixels, for tests of what was drawn.
#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <string>

namespace mw {

struct Pixel {
  int r, g, b, a;
};

class Png {
 public:
  explicit Png(const std::string& path) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (s) surface_ = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (s) SDL_FreeSurface(s);
  }
  ~Png() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  Png(const Png&) = delete;
  Png& operator=(const Png&) = delete;

  // Check this first: the size and pixel accessors dereference the surface, which is null after a
  // failed load.
  bool ok() const { return surface_ != nullptr; }
  int w() const { return surface_->w; }
  int h() const { return surface_->h; }
  Pixel at(int x, int y) const {
    // Pitch is a row's length in bytes, padding included, so a quarter of it steps down one row.
    Uint32 p = static_cast<Uint32*>(surface_->pixels)[y * (surface_->pitch / 4) + x];
    return {static_cast<int>((p >> 16) & 255), static_cast<int>((p >> 8) & 255), static_cast<int>(p & 255),
            static_cast<int>(p >> 24)};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

}  // namespace mw
