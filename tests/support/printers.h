#pragma once
// Helpers for the PrintTo of test cases. What a PrintTo writes names the case in the test
// list and in failure messages, so it must stay on one line.
#include <cstdio>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "framework/utf.h"

namespace mw {

// In double quotes, with quotes, backslashes and control characters escaped; other
// characters (UTF-8 included) as they are.
inline std::string Quoted(std::string_view s) {
  std::string out = "\"";
  for (char c : s) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
          char hex[8];
          std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(c));
          out += hex;
        } else {
          out += c;
        }
    }
  }
  return out + "\"";
}
inline std::string Quoted(std::u16string_view s) { return Quoted(ToU8(s)); }
inline std::string Quoted(const char* s) { return s ? Quoted(std::string_view(s)) : "null"; }
inline std::string Quoted(const std::string& s) { return Quoted(std::string_view(s)); }
inline std::string Quoted(const std::u16string& s) { return Quoted(std::u16string_view(s)); }
template <typename T>
std::string Quoted(const std::optional<T>& s) {
  return s ? Quoted(*s) : "none";
}

}  // namespace mw
