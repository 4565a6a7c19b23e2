#pragma once
// Fonts in the browser: the bundle's font files loaded by the page as web fonts and measured
// by the canvas that draws them, so layout matches the drawing. Font names map onto the same
// files as on the desktop (FontNames).
#include <map>
#include <string>
#include <unordered_map>

#include "platform/font_names.h"
#include "platform/text.h"

namespace mw {

class WebTextEngine : public TextEngine {
 public:
  // The page's number of the face a font name ends up with: aliases, a " Bold" suffix, unknown
  // names to the default; -1 when the page has no such font file.
  int Face(const std::string& name);

  float Measure(std::string_view utf8, const std::string& font, float pixelSize) override;
  float LineHeight(const std::string& font, float pixelSize) override;
  float Ascent(const std::string& font, float pixelSize) override;
  bool HasCharacter(const std::string& font, char32_t c) override;
  std::string DefaultFont() const override { return "Body"; }

  static constexpr float kMeasureSize = 96;  // metrics are taken at this size and scaled linearly

 private:
  struct Metrics {
    float ascent = 0, line = 0;
  };
  const Metrics& MetricsOf(int face);

  FontNames names_;
  std::unordered_map<std::string, int> resolved_;
  std::map<std::string, int> faceOfFile_;
  std::map<int, Metrics> metrics_;
  std::unordered_map<std::string, float> widths_;  // face + text -> width at kMeasureSize
};

}  // namespace mw
