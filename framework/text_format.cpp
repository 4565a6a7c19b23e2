#include "framework/text_format.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "platform/float_parse.h"

namespace mw {
namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

namespace {

// The general form from the seven significant digits (trailing zeros gone) and the decimal
// exponent of the first, added to out.
void Compose(std::string& out, bool negative, std::string_view digits, int exponent) {
  if (negative) out += '-';
  if (exponent < -4 || exponent >= 7) {
    out += digits[0];
    if (digits.size() > 1) {
      out += '.';
      out += digits.substr(1);
    }
    out += exponent < 0 ? "E-" : "E+";
    int mag = std::abs(exponent);
    if (mag < 10) out += '0';
    out += std::to_string(mag);
  } else if (exponent < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
  } else {
    size_t intLen = static_cast<size_t>(exponent) + 1;
    if (digits.size() <= intLen) {
      out += digits;
      out.append(intLen - digits.size(), '0');
    } else {
      out += digits.substr(0, intLen);
      out += '.';
      out += digits.substr(intLen);
    }
  }
}

// The seven significant digits of |value| (as one number) and the decimal exponent of the
// first, rounded as the general route rounds the exact value (ties to even), in 64-bit integers:
// the general route pulls in large tables and costs microseconds when cold, and every answer
// saves a few floats. False outside 1e-6 <= |value| < 1e7, where the arithmetic would not fit.
bool SevenDigits(float value, uint32_t* digits, int* exponent) {
  const float a = std::fabs(value);
  if (!(a >= 1e-6f && a < 1e7f)) return false;
  uint32_t bits = 0;
  std::memcpy(&bits, &a, sizeof bits);
  const uint64_t mantissa = (bits & 0x7FFFFFu) | 0x800000u;
  const int binary = static_cast<int>(bits >> 23) - 127 - 23;  // a = mantissa * 2^binary
  static constexpr float kPowers[] = {1e-6f, 1e-5f, 1e-4f, 1e-3f, 1e-2f, 1e-1f, 1e0f,
                                      1e1f,  1e2f,  1e3f,  1e4f,  1e5f,  1e6f};
  int decimal = -6;  // a first guess, made exact below
  while (decimal < 6 && a >= kPowers[decimal + 7]) ++decimal;
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int scale = 6 - decimal;  // the digits are a * 10^scale
    if (scale < 0 || scale > 12) return false;
    uint64_t n = mantissa;
    for (int i = 0; i < scale; ++i) n *= 10;  // below 2^24 * 10^12 < 2^64
    uint64_t q = n, rest = 0, half = 0;
    if (binary >= 0) {
      q = n << binary;  // only below 1e7: no overflow
    } else {
      const int shift = -binary;  // at most 43 from 1e-6 up
      q = n >> shift;
      rest = n & ((uint64_t{1} << shift) - 1);
      half = uint64_t{1} << (shift - 1);
    }
    if (q < 1000000) {
      --decimal;
      continue;
    }
    if (q >= 10000000) {
      ++decimal;
      continue;
    }
    if (half && (rest > half || (rest == half && (q & 1)))) ++q;
    if (q == 10000000) {  // 9999999.6 rounds up to the next decade
      q = 1000000;
      ++decimal;
    }
    *digits = static_cast<uint32_t>(q);
    *exponent = decimal;
    return true;
  }
  return false;
}

}  // namespace

namespace {
std::string SevenGeneral(float value);
void AppendSeven(std::string& out, float value);

// Seven digits name a float whose own seven digits are they, almost everywhere; where floats are
// sparser than the digits (below the normal range, at spots just above a power of two) the
// float nearest the digits has others, and the text would change at every save. There the
// shortest text that reads back as the very float is written.
bool Stable(std::string_view text) {
  float back = 0;
  const auto res = ParseFloatChars(text.data(), text.data() + text.size(), back);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  std::string again;
  AppendSeven(again, back);
  return again == text;
}

void AppendShortest(std::string& out, float value) {
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "-d.ddde-XX", as few digits as read back
  const bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  const size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view expText = sci.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  Compose(out, negative, digits, exponent);
}

// The seven-digit text, or the shortest exact one where that would not read back the same.
void AppendStable(std::string& out, float value, void (*seven)(std::string&, float)) {
  const size_t start = out.size();
  seven(out, value);
  if (!std::isfinite(value) || Stable(std::string_view(out).substr(start))) return;
  out.resize(start);
  AppendShortest(out, value);
}
}  // namespace

std::string FormatFloatGeneral(float value) {
  std::string out;
  AppendStable(out, value, [](std::string& o, float v) { o += SevenGeneral(v); });
  return out;
}

namespace {
std::string SevenGeneral(float value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  if (value == 0) return "0";

  // Round the exact value to seven significant digits first: the exponent after
  // rounding decides between the two forms (9999999.6 becomes 1E+07).
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, static_cast<double>(value), std::chars_format::scientific, 6);
  std::string_view sci(buf, static_cast<size_t>(res.ptr - buf));  // "-d.dddddde+XX"

  bool negative = sci.front() == '-';
  if (negative) sci.remove_prefix(1);
  size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exponent = 0;
  std::string_view expText = sci.substr(e + 1);
  if (!expText.empty() && expText.front() == '+') expText.remove_prefix(1);
  std::from_chars(expText.data(), expText.data() + expText.size(), exponent);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out;
  Compose(out, negative, digits, exponent);
  return out;
}

void AppendSeven(std::string& out, float value) {
  uint32_t q = 0;
  int exponent = 0;
  if (!SevenDigits(value, &q, &exponent)) {
    out += SevenGeneral(value);
    return;
  }
  char digits[8];
  for (int i = 6; i >= 0; --i, q /= 10) digits[i] = static_cast<char>('0' + q % 10);
  size_t length = 7;
  while (length > 1 && digits[length - 1] == '0') --length;
  Compose(out, std::signbit(value), std::string_view(digits, length), exponent);
}
}  // namespace

void AppendFloat(std::string& out, float value) { AppendStable(out, value, &AppendSeven); }

void AppendInt(std::string& out, int64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

std::string FormatFloat(float value) {
  std::string out;
  AppendFloat(out, value);
  return out;
}

std::string FormatBool(bool value) { return value ? "True" : "False"; }

bool ParseFloat(std::string_view text, float* out) {
  text = TrimSpace(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
  }
  if (text.empty()) return false;
  float v = 0;
  auto res = ParseFloatChars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  *out = v;
  return true;
}

bool ParseInt(std::string_view text, int* out) {
  text = TrimSpace(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) return false;
  }
  if (text.empty()) return false;
  int v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v, 10);
  if (res.ec != std::errc() || res.ptr != text.data() + text.size()) return false;
  *out = v;
  return true;
}

bool ParseBool(std::string_view text, bool* out) {
  text = TrimSpace(text);
  if (EqualsNoCase(text, "true")) {
    *out = true;
    return true;
  }
  if (EqualsNoCase(text, "false")) {
    *out = false;
    return true;
  }
  return false;
}

}  // namespace mw
