#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace mw {

struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  static constexpr Color RGB(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
  }
  // "#RGB", "#RGBA", "#RRGGBB" or "#RRGGBBAA" (the '#' is optional).
  static std::optional<Color> FromHex(std::string_view hex);
  // Colour names the rich-text tags accept ("red", "white", ...).
  static std::optional<Color> FromName(std::string_view name);
  static Color Lerp(const Color& a, const Color& b, float t);
  Color WithAlpha(float alpha) const { return Color(r, g, b, alpha); }
  bool operator==(const Color&) const = default;
};

}  // namespace mw
