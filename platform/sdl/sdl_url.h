#pragma once
// The window build's way of opening an address: the system's browser or store application.
#include "platform/services/url_opener.h"

namespace mw {

class SdlUrlOpener : public UrlOpener {
 public:
  void Open(const std::string& url) override;
  // Makes every later UrlOpener::Create() an SdlUrlOpener.
  static void Install();
};

}  // namespace mw
