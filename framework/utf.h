#pragma once
// Word text is UTF-16, one code unit per letter; files are UTF-8.
#include <string>
#include <string_view>

namespace mw {

// Malformed input (a bad byte, an overlong form, a surrogate code, a lone surrogate)
// becomes U+FFFD, one per offending sequence, so a damaged file still reads.
std::u16string ToU16(std::string_view utf8);
std::string ToU8(std::u16string_view utf16);
bool IsValidUtf8(std::string_view text);

// Unit-by-unit casing of ASCII and the Latin-1 letters U+00C0..U+00FF. U+00D7 and
// U+00F7 are signs; U+00DF and U+00FF have no upper case in Latin-1 and stay as they are.
char16_t ToUpper(char16_t c);
char16_t ToLower(char16_t c);
std::u16string ToUpper(std::u16string_view text);
std::u16string ToLower(std::u16string_view text);

}  // namespace mw
