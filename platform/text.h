#pragma once
// Font measuring, shared by every backend so layout is identical with and without a window.
#include <string>
#include <string_view>

namespace mw {

class TextEngine {
 public:
  virtual ~TextEngine() = default;
  // Width in pixels of a run of text at a pixel size (no line breaks inside).
  virtual float Measure(std::string_view utf8, const std::string& font, float pixelSize) = 0;
  virtual float LineHeight(const std::string& font, float pixelSize) = 0;
  virtual float Ascent(const std::string& font, float pixelSize) = 0;
  virtual bool HasCharacter(const std::string& font, char32_t c) = 0;
  virtual std::string DefaultFont() const = 0;
};

}  // namespace mw
