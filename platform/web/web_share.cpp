// The window build's text sharing (app/services_setup.cpp installs it for every build with a
// screen), defined here for the browser: the Web Share API where the browser has it, else the
// clipboard.
#include "platform/sdl/sdl_share.h"

#include <memory>

#include "platform/web/web_imports.h"

namespace mw {

ShareResult SdlClipboard::Share(const std::string& text) {
  switch (mw_js_share_text(text.data(), static_cast<int>(text.size()))) {
    case 1:
      return ShareResult::Shared;
    case 2:
      return ShareResult::Copied;
    default:
      return ShareResult::Failed;
  }
}

void SdlClipboard::Install() {
  SetFactory([] { return std::make_unique<SdlClipboard>(); });
}

}  // namespace mw
