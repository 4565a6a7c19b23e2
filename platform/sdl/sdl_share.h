#pragma once
// The window build's way of sharing a text: the system clipboard.
#include "platform/services/share.h"

namespace mw {

class SdlClipboard : public TextShare {
 public:
  ShareResult Share(const std::string& text) override;
  // Makes every later TextShare::Create() an SdlClipboard.
  static void Install();
};

}  // namespace mw
