#pragma once
// The outside services' settings authored in "config.json" of the assets: identifiers,
// keys and the store page address. Read once; keys are handed to the services and never
// logged.
#include <string>
#include <string_view>

namespace mw {

class ServiceConfig {
 public:
  // The text at "section.key" (for example "adverts.gameId"); def when absent or not text.
  static std::string Text(std::string_view path, const std::string& def = "");
  // Reads the file again on the next use (a test, a new assets folder).
  static void Reset();
  // A configuration from a text instead of the assets (tests).
  static void SetForTest(const std::string& json);
};

}  // namespace mw
