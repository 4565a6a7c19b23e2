/*
 * Create asks the installed factory for a share target, or makes a clipboard in memory when none
 * is set. That clipboard's text is one process-wide string, so a new instance still shows the last
 * share.
 */
#include "platform/services/share.h"

namespace mw {

namespace {
TextShare::Factory& CurrentFactory() {
  static TextShare::Factory factory;
  return factory;
}
std::string& Held() {
  static std::string text;
  return text;
}
}  // namespace

std::unique_ptr<TextShare> TextShare::Create() {
  if (CurrentFactory()) return CurrentFactory()();
  return std::make_unique<MemoryClipboard>();
}

void TextShare::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

ShareResult MemoryClipboard::Share(const std::string& text) {
  Held() = text;
  return ShareResult::Copied;
}

const std::string& MemoryClipboard::text() { return Held(); }

}  // namespace mw
