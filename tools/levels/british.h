#pragma once
// British spelling and words for authored texts: American spellings (-or for -our, -ize and -yze,
// -er for -re, single and double l) and American words are refused with the British form.
#include <optional>
#include <string>
#include <string_view>

namespace mw::levels {

// For one word (any case): the British form when the word is an American spelling or an
// American word, e.g. "Harbor" -> "harbour", "Cookie" -> "biscuit"; nothing when it is fine.
std::optional<std::string> BritishFor(std::string_view word);

// Every American word in a text of several words, as "word (British: form)", joined by ", ";
// empty when the text is British throughout.
std::string AmericanWordsIn(std::string_view text);

}  // namespace mw::levels
