/*
 * Moves pixels between PNG files and SDL surfaces with libpng's simplified API, which works on the
 * surface's own memory, row by row through its pitch. Both functions report failure through their
 * result and, where error is not null, a message. A loaded surface belongs to the caller.
 */
#include "platform/sdl/sdl_png.h"

#include <png.h>

namespace mw {

// ARGB8888 surfaces hold B, G, R, A in memory on the little-endian machines the game runs on.
static_assert(SDL_BYTEORDER == SDL_LIL_ENDIAN, "surfaces are read as BGRA bytes");

SDL_Surface* LoadPng(const std::string& path, std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    if (error) *error = image.message;
    return nullptr;
  }
  // Set between reading the header and reading the pixels, so libpng converts palette, grey or
  // 16-bit files to this layout.
  image.format = PNG_FORMAT_BGRA;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(image.width), static_cast<int>(image.height), 32,
                                                  SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    // png_image_finish_read releases libpng's state itself; leaving before it has to do so here.
    png_image_free(&image);
    if (error) *error = SDL_GetError();
    return nullptr;
  }
  if (!png_image_finish_read(&image, nullptr, s->pixels, s->pitch, nullptr)) {
    if (error) *error = image.message;
    SDL_FreeSurface(s);
    return nullptr;
  }
  return s;
}

bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error) {
  if (!surface || surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
    if (error) *error = "not an ARGB8888 surface";
    return false;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(surface->w);
  image.height = static_cast<png_uint_32>(surface->h);
  image.format = PNG_FORMAT_BGRA;
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  bool ok = png_image_write_to_file(&image, path.c_str(), 0, surface->pixels, surface->pitch, nullptr) != 0;
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (!ok && error) *error = image.message;
  return ok;
}

}  // namespace mw
