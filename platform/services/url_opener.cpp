/*
 * Hands out URL openers from a replaceable process-wide factory, falling back to one that only
 * logs the address.
 */
#include "platform/services/url_opener.h"

#include "platform/log.h"

namespace mw {

namespace {
UrlOpener::Factory& CurrentFactory() {
  static UrlOpener::Factory factory;
  return factory;
}
}  // namespace

std::unique_ptr<UrlOpener> UrlOpener::Create() {
  if (CurrentFactory()) return CurrentFactory()();
  return std::make_unique<LoggingUrlOpener>();
}

void UrlOpener::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

void LoggingUrlOpener::Open(const std::string& url) { Log::Info("Open address: " + url); }

std::shared_ptr<std::vector<std::string>> RecordingUrlOpener::Install() {
  auto opened = std::make_shared<std::vector<std::string>>();
  // The factory holds the list too, so every opener it makes appends to the one the test reads.
  SetFactory([opened] { return std::make_unique<RecordingUrlOpener>(opened); });
  return opened;
}

}  // namespace mw
