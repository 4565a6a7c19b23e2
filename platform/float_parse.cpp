#include "platform/float_parse.h"

#include <fast_float/fast_float.h>

#include <cmath>

namespace mw {

FloatParseResult ParseFloatChars(const char* first, const char* last, float& value) {
  float v = 0;
  auto r = fast_float::from_chars(first, last, v);
  if (r.ec != std::errc()) return {r.ptr, r.ec};
  const char* p = first;
  if (p != last && *p == '-') ++p;
  bool literal = p != last && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
  if (!literal) {
    // The parser rounds "1e40" to infinity and "1e-50" to zero; the standard calls both out of range.
    bool nonzeroDigit = false;
    for (const char* q = p; q != r.ptr && *q != 'e' && *q != 'E'; ++q) nonzeroDigit |= *q >= '1' && *q <= '9';
    if (std::isinf(v) || (v == 0 && nonzeroDigit)) return {r.ptr, std::errc::result_out_of_range};
  }
  value = v;
  return {r.ptr, std::errc()};
}

}  // namespace mw
