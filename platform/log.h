#pragma once
// Diagnostic log with three levels. Messages may carry the game's rich-text colour
// tags; a terminal shows them as ANSI colours, captured lines keep them stripped.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mw {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;  // colour tags stripped
};

class Log {
 public:
  static void Info(std::string_view msg);
  static void Warning(std::string_view msg);
  static void Error(std::string_view msg);
  static void Write(LogLevel level, std::string_view msg);

  // Lines are printed to stderr unless muted (tests mute and capture).
  static void SetMuted(bool muted);
  static std::string StripTags(std::string_view msg);
};

// Collects every log line while alive; for tests that assert on diagnostics.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view fragment) const;
  bool Contains(LogLevel level, std::string_view fragment) const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
  LogCapture* previous_;
};

}  // namespace mw
