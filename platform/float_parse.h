#pragma once
// Reading a float from text with the same parser on every build: the browser's C++ library has
// no float std::from_chars, and two parsers could read an authored number differently.
#include <system_error>

namespace mw {

struct FloatParseResult {
  const char* ptr;  // first character not part of the number
  std::errc ec;     // invalid_argument: no number; result_out_of_range: too large or too small
};

// Like std::from_chars(first, last, value) in the general format: no leading spaces or '+',
// "inf" and "nan" accepted; on an error value is left as it was.
FloatParseResult ParseFloatChars(const char* first, const char* last, float& value);

}  // namespace mw
