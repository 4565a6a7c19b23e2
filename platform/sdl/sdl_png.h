#pragma once
// PNG files in and out of SDL surfaces through libpng, so no image library with a codec for
// every format is loaded: sprites and screenshots are the only pictures the game touches.
#include <SDL2/SDL.h>

#include <string>

namespace mw {

// A new ARGB8888 surface (straight alpha); null with the reason on failure.
SDL_Surface* LoadPng(const std::string& path, std::string* error);
// Writes an ARGB8888 surface; false with the reason on failure.
bool SavePng(SDL_Surface* surface, const std::string& path, std::string* error);

}  // namespace mw
