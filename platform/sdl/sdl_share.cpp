/*
 * Turns a share request into an SDL clipboard write and logs failures.
 */
#include "platform/sdl/sdl_share.h"

#include <SDL2/SDL.h>

#include "platform/log.h"

namespace mw {

ShareResult SdlClipboard::Share(const std::string& text) {
  // SDL reads a C string, so anything after an embedded NUL is left out.
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Log::Warning(std::string("Copy to the clipboard failed: ") + SDL_GetError());
    return ShareResult::Failed;
  }
  return ShareResult::Copied;
}

void SdlClipboard::Install() {
  SetFactory([] { return std::make_unique<SdlClipboard>(); });
}

}  // namespace mw
