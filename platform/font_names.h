#pragma once
// The font families the game ships (a regular and a bold file under assets/fonts) and the names
// its texts use for them, shared by every front end so the desktop and the browser lay out alike.
#include <map>
#include <string>

namespace mw {

class FontNames {
 public:
  FontNames();  // the shipped families and the names the game uses

  void AddFamily(const std::string& family, const std::string& regularFile, const std::string& boldFile);
  // Another name for a family ("Curse Casual SDF" -> "Display"); case does not matter.
  void Alias(const std::string& name, const std::string& family);
  // The file a font name ends up with: aliases, a " Bold" suffix, unknown names to the default
  // family; empty when not even that is known.
  std::string FileFor(const std::string& name) const;
  static constexpr const char* kDefaultFamily = "Body";

 private:
  struct Family {
    std::string regular, bold;
  };
  std::map<std::string, Family> families_;     // lower-case family -> files
  std::map<std::string, std::string> aliases_;  // lower-case name -> family
};

}  // namespace mw
