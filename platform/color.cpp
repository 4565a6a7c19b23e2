/*
 * Parses colours from hex digits or a fixed table of names, and blends two of them. Both parsers
 * return nullopt for text they don't recognise, and FromName passes text starting with '#' on to
 * FromHex.
 */
#include "platform/color.h"

#include <algorithm>

namespace mw {
namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::optional<Color> Color::FromHex(std::string_view hex) {
  if (!hex.empty() && hex[0] == '#') hex.remove_prefix(1);
  int d[8];
  // The length test comes before the loop because d has room for eight digits only.
  if (hex.size() != 3 && hex.size() != 4 && hex.size() != 6 && hex.size() != 8) return std::nullopt;
  for (size_t i = 0; i < hex.size(); ++i)
    if ((d[i] = HexDigit(hex[i])) < 0) return std::nullopt;
  if (hex.size() <= 4) {
    // A single digit stands for itself doubled, which is a multiplication by 17: '8' gives 136,
    // the same as "88".
    float a = hex.size() == 4 ? d[3] * 17 / 255.f : 1.f;
    return Color(d[0] * 17 / 255.f, d[1] * 17 / 255.f, d[2] * 17 / 255.f, a);
  }
  auto byte = [&](int i) { return (d[i] * 16 + d[i + 1]) / 255.f; };
  return Color(byte(0), byte(2), byte(4), hex.size() == 8 ? byte(6) : 1.f);
}

std::optional<Color> Color::FromName(std::string_view name) {
  struct Named {
    std::string_view name;
    Color c;
  };
  static const Named table[] = {
      {"red", Color(1, 0, 0)},           {"green", Color(0, 1, 0)},        {"blue", Color(0, 0, 1)},
      {"white", Color(1, 1, 1)},         {"black", Color(0, 0, 0)},        {"yellow", Color(1, 0.92f, 0.016f)},
      {"orange", Color(1, 0.5f, 0)},     {"purple", Color(0.63f, 0.13f, 0.94f)}, {"grey", Color(0.5f, 0.5f, 0.5f)},
      {"gray", Color(0.5f, 0.5f, 0.5f)}, {"cyan", Color(0, 1, 1)},         {"magenta", Color(1, 0, 1)},
      {"lightblue", Color(0.68f, 0.85f, 0.9f)},
  };
  // The quotes go before the lookup, so a quoted "red" matches the entry red; the match is
  // case-sensitive.
  if (!name.empty() && name[0] == '"' && name.size() >= 2) name = name.substr(1, name.size() - 2);
  for (const auto& n : table)
    if (n.name == name) return n.c;
  if (!name.empty() && name[0] == '#') return FromHex(name);
  return std::nullopt;
}

Color Color::Lerp(const Color& a, const Color& b, float t) {
  // Holding t to 0..1 keeps the blend between a and b.
  t = std::clamp(t, 0.f, 1.f);
  return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t);
}

}  // namespace mw
