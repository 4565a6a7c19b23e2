#pragma once
// Line and field splitting for the game's small text files.
#include <string_view>
#include <vector>

namespace mw {

// Lines as a whole-file reader sees them: "\n" or "\r\n" ends a line, a final line break
// does not start another line, and an empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text);
// Every piece between separators, empty ones included ("a##b" has three).
std::vector<std::string_view> SplitFields(std::string_view text, char separator);

}  // namespace mw
