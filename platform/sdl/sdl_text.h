#pragma once
// Fonts through SDL_ttf: the bundled families under assets/fonts, the names the game uses
// mapped onto them, measuring for layout and opened faces for the renderer.
#include <SDL2/SDL_ttf.h>

#include <map>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/font_names.h"
#include "platform/text.h"

namespace mw {

class SdlTextEngine : public TextEngine {
 public:
  SdlTextEngine();
  ~SdlTextEngine() override;
  SdlTextEngine(const SdlTextEngine&) = delete;
  SdlTextEngine& operator=(const SdlTextEngine&) = delete;
  bool ok() const { return ok_; }

  // A family is a regular and a bold file under assets/fonts.
  void AddFamily(const std::string& family, const std::string& regularFile, const std::string& boldFile);
  // Another name for a family ("Curse Casual SDF" -> "Display"); case does not matter.
  void Alias(const std::string& name, const std::string& family);

  // The face file a font name ends up with: aliases, a " Bold" suffix, unknown names to the default.
  struct Face {
    int index = -1;  // stable number of the face file, for cache keys; -1 = none
  };
  Face Resolve(const std::string& name);

  float Measure(std::string_view utf8, const std::string& font, float pixelSize) override;
  float LineHeight(const std::string& font, float pixelSize) override;
  float Ascent(const std::string& font, float pixelSize) override;
  bool HasCharacter(const std::string& font, char32_t c) override;
  std::string DefaultFont() const override { return "Body"; }

  // An opened face at a whole pixel size and outline width, kept open for reuse.
  TTF_Font* Font(const Face& face, int pixelSize, int outline = 0);

  static constexpr int kMeasureSize = 96;  // metrics are taken at this size and scaled linearly

 private:
  int FileIndex(const std::string& file);
  TTF_Font* MeasureFont(const Face& face) { return Font(face, kMeasureSize); }

  bool ok_ = false;
  std::vector<std::string> paths_;
  FontNames names_;
  std::unordered_map<std::string, Face> resolved_;
  std::map<std::tuple<int, int, int>, TTF_Font*> fonts_;
  std::vector<std::tuple<int, int, int>> fontOrder_;  // oldest first, to close the least recent
  std::unordered_map<std::string, float> widths_;     // face + text -> width at kMeasureSize
};

}  // namespace mw
