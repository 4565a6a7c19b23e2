// A headless driver script: any text parses into commands or line errors; commands written
// back in the script's own quoting parse to the same commands.
#include "app/driver_script.h"
#include "fuzz_support.h"

namespace {

std::string Quote(const std::string& arg) {
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mw;
  fuzz::FreshFolder();
  const ScriptParse first = ParseScript(std::string(fuzz::Text(data, size)));
  std::string text;
  for (const ScriptCommand& c : first.commands) {
    text += Quote(c.name);
    for (const std::string& a : c.args) text += " " + Quote(a);
    text += "\n";
  }
  const ScriptParse again = ParseScript(text);
  FUZZ_CHECK(again.errors.empty(), text + "\n" + (again.errors.empty() ? "" : again.errors.front()));
  FUZZ_CHECK(again.commands.size() == first.commands.size(), text);
  for (size_t i = 0; i < first.commands.size(); ++i) {
    FUZZ_CHECK(again.commands[i].name == first.commands[i].name, text);
    FUZZ_CHECK(again.commands[i].args == first.commands[i].args, text);
  }
  return 0;
}
