#pragma once
// The one number convention of every stored text: "." as decimal point, no group
// separators, floats in a general form of at most seven significant digits.
#include <cstdint>
#include <string>
#include <string_view>

namespace mw {

// 0.5 -> "0.5", 1 -> "1", 1e-05 -> "1E-05", 15000000 -> "1.5E+07", NaN -> "NaN",
// infinities -> "Infinity" / "-Infinity". Exponent form below 0.0001 and from 1e7 up.
std::string FormatFloat(float value);
// The same, added to the end of out (a save writes several into one text).
void AppendFloat(std::string& out, float value);
// Decimal digits of value (with "-" below zero) added to the end of out, with no temporary text.
void AppendInt(std::string& out, int64_t value);
// The same text by the standard library's conversion, which FormatFloat's own integer
// route leaves only for the far ends of the range; tests hold the two routes against each other.
std::string FormatFloatGeneral(float value);
// "True" / "False".
std::string FormatBool(bool value);

// Each parser accepts surrounding white space and rejects anything else around the
// number; *out is written only on success.
// Optional sign, digits, optional fraction and exponent; also "Infinity" and "NaN".
bool ParseFloat(std::string_view text, float* out);
// Optional sign and decimal digits, within the 32-bit range.
bool ParseInt(std::string_view text, int* out);
// "true" or "false" in any letter case.
bool ParseBool(std::string_view text, bool* out);

// Strips ASCII white space (space, tab, CR, LF, VT, FF) at both ends.
std::string_view TrimSpace(std::string_view text);

}  // namespace mw
