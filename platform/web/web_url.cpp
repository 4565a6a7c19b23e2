// The window build's address opener (app/services_setup.cpp installs it for every build with a
// screen), defined here for the browser: the page opens the address in a new tab.
#include "platform/sdl/sdl_url.h"

#include <memory>

#include "platform/web/web_imports.h"

namespace mw {

void SdlUrlOpener::Open(const std::string& url) { mw_js_open_url(url.data(), static_cast<int>(url.size())); }

void SdlUrlOpener::Install() {
  SetFactory([] { return std::make_unique<SdlUrlOpener>(); });
}

}  // namespace mw
