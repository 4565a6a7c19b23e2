/*
 * Turns script text into checked commands. ParseScript cuts the text into lines, SplitScriptLine
 * cuts each line into words, and the ScriptCommands() table decides whether the name and argument
 * count are accepted. A bad line adds an error and parsing goes on, so one pass can report
 * several.
 */
#include "app/driver_script.h"

namespace mw {

bool SplitScriptLine(const std::string& line, std::vector<std::string>* out, std::string* error) {
  out->clear();
  std::string cur;
  bool inQuote = false, have = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (inQuote) {
      if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
        cur += line[++i];
      } else if (c == '"') {
        inQuote = false;
      } else {
        cur += c;
      }
      continue;
    }
    // Outside quotes this also cuts inside a word: tap a#b gives "tap" and "a".
    if (c == '#') break;
    if (c == '"') {
      inQuote = true;
      // Set at the opening quote, so "" still yields an empty argument.
      have = true;
    } else if (c == ' ' || c == '\t' || c == '\r') {
      if (have) out->push_back(cur);
      cur.clear();
      have = false;
    } else {
      cur += c;
      have = true;
    }
  }
  if (inQuote) {
    if (error) *error = "unterminated quote";
    return false;
  }
  if (have) out->push_back(cur);
  return true;
}

ScriptParse ParseScript(const std::string& text) {
  ScriptParse result;
  size_t start = 0;
  int lineNo = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    ++lineNo;
    // On the last line this passes text.size(), ending the loop even after an error's continue.
    start = end + 1;
    std::vector<std::string> parts;
    std::string err;
    if (!SplitScriptLine(line, &parts, &err)) {
      result.errors.push_back("line " + std::to_string(lineNo) + ": " + err);
      continue;
    }
    if (parts.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const ScriptCommandSpec* entry = nullptr;
    for (const auto& s : ScriptCommands())
      if (parts[0] == s.name) entry = &s;
    if (!entry) {
      result.errors.push_back("line " + std::to_string(lineNo) + ": unknown command '" + parts[0] + "'");
      continue;
    }
    // The name is not counted: "wait 5" gives n = 1.
    int n = static_cast<int>(parts.size()) - 1;
    if (n < entry->minArgs || n > entry->maxArgs) {
      result.errors.push_back("line " + std::to_string(lineNo) + ": usage: " + entry->usage);
      continue;
    }
    ScriptCommand cmd;
    cmd.line = lineNo;
    cmd.name = parts[0];
    cmd.args.assign(parts.begin() + 1, parts.end());
    result.commands.push_back(std::move(cmd));
    if (end == text.size()) break;
  }
  return result;
}

}  // namespace mw
