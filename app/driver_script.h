#pragma once
// The headless driver's script: one command a line, '#' starts a comment, arguments split
// at spaces, an argument holding spaces written in double quotes.
#include <optional>
#include <string>
#include <vector>

namespace mw {

struct ScriptCommand {
  int line = 0;                   // 1-based, for messages
  std::string name;               // "wait", "tap", "tap-node", ...
  std::vector<std::string> args;
};

struct ScriptParse {
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;  // "line N: what is wrong"
};

// Splits one line; false (with a reason) on an unterminated quote.
bool SplitScriptLine(const std::string& line, std::vector<std::string>* out, std::string* error);
ScriptParse ParseScript(const std::string& text);

// Each command with its argument count, checked before anything runs. Defined next to what
// each command does, in the driver's command table (driver.cpp).
struct ScriptCommandSpec {
  const char* name;
  int minArgs, maxArgs;
  const char* usage;
};
const std::vector<ScriptCommandSpec>& ScriptCommands();

}  // namespace mw
