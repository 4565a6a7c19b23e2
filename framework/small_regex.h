#pragma once
// A small regular-expression matcher for the entry field's Regex validation: literals, `.`,
// classes `[a-z]` `[^...]`, the escapes \d \w \s (and upper-case negations) \n \t, the
// quantifiers * + ?, anchors ^ $ and top-level alternatives `|`. No groups, no back-references.
#include <string_view>

namespace mw {

// Whether the pattern matches anywhere in text (anchors pin it to an end).
bool SmallRegexMatch(std::u16string_view pattern, std::u16string_view text);

}  // namespace mw
