/*
 * Resolves a font name to a file through two maps with lower-case keys: an alias may turn the name
 * into a family, and the family gives its regular or bold file.
 */
#include "platform/font_names.h"

#include <cctype>
#include <string_view>

namespace mw {
namespace {
std::string Lower(std::string_view s) {
  std::string out(s);
  // A negative char is no valid argument for tolower, so each goes through unsigned char first.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

FontNames::FontNames() {
  // Display: rounded and friendly for titles and the letters of the puzzle. Body: plain and readable.
  AddFamily("Display", "Comfortaa-Bold.ttf", "Comfortaa-Bold.ttf");
  AddFamily("Body", "OpenSans-Regular.ttf", "OpenSans-Bold.ttf");
  for (const char* name : {"Curse Casual SDF", "Curse Casual", "Title", "Heading"}) Alias(name, "Display");
  for (const char* name : {"LiberationSans SDF", "Default", "Sans"}) Alias(name, "Body");
}

void FontNames::AddFamily(const std::string& family, const std::string& regularFile, const std::string& boldFile) {
  families_[Lower(family)] = Family{regularFile, boldFile};
}

void FontNames::Alias(const std::string& name, const std::string& family) { aliases_[Lower(name)] = Lower(family); }

std::string FontNames::FileFor(const std::string& name) const {
  std::string n = Lower(name);
  bool bold = false;
  if (n == "bold") {
    n.clear();
    bold = true;
  } else if (n.size() > 5 && n.compare(n.size() - 5, 5, " bold") == 0) {
    // "Sans Bold" shrinks to "sans", whose alias "body" gives OpenSans-Bold.ttf.
    n.resize(n.size() - 5);
    bold = true;
  }
  // Just one alias step is taken, so an alias has to name a family, not another alias.
  if (auto a = aliases_.find(n); a != aliases_.end()) n = a->second;
  auto fam = families_.find(n);
  if (fam == families_.end()) fam = families_.find(Lower(kDefaultFamily));
  if (fam == families_.end()) return {};
  return bold ? fam->second.bold : fam->second.regular;
}

}  // namespace mw
