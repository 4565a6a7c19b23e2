#include "platform/sdl/sdl_url.h"

#include <SDL2/SDL.h>

#include "platform/log.h"

namespace mw {

void SdlUrlOpener::Open(const std::string& url) {
  // Only web addresses: the address is a setting, but a file or a program must never be started from it.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::Warning("Open address: not a web address: " + url);
    return;
  }
  Log::Info("Open address: " + url);
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning(std::string("Open address failed: ") + SDL_GetError());
}

void SdlUrlOpener::Install() {
  SetFactory([] { return std::make_unique<SdlUrlOpener>(); });
}

}  // namespace mw
