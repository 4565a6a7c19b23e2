/*
 * Hands each message to the newest capture, if there is one, and then prints it to stderr unless
 * muted. Captured lines have their tags stripped; printed ones get ANSI colours on a terminal and
 * are stripped elsewhere. The mute flag and the capture pointer are globals that all calls share,
 * and captures nest like a stack through previous_.
 */
#include "platform/log.h"

#include <cstdio>
#include <unistd.h>

#include "platform/richtext.h"

namespace mw {
namespace {
bool g_muted = false;
LogCapture* g_capture = nullptr;

const char* AnsiFor(std::string_view colour) {
  if (colour == "red" || colour == "#F00" || colour == "#FF0000") return "\x1b[31m";
  if (colour == "green" || colour == "#0F0" || colour == "#00FF00") return "\x1b[32m";
  if (colour == "yellow") return "\x1b[33m";
  if (colour == "blue") return "\x1b[34m";
  if (colour == "purple" || colour == "magenta") return "\x1b[35m";
  if (colour == "cyan" || colour == "aqua") return "\x1b[36m";
  // The basic ANSI colours have no orange, so it shares yellow's code.
  if (colour == "orange") return "\x1b[33m";
  // Unknown colours become bold, so the text still stands out.
  return "\x1b[1m";
}

// Turns <color=x>..</color> into ANSI codes and drops any other tag.
std::string ToAnsi(std::string_view msg) {
  std::string out;
  size_t i = 0;
  while (i < msg.size()) {
    if (msg[i] == '<') {
      size_t end = msg.find('>', i);
      if (end != std::string_view::npos) {
        std::string_view tag = msg.substr(i + 1, end - i - 1);
        if (tag.rfind("color=", 0) == 0) {
          out += AnsiFor(tag.substr(6));
          i = end + 1;
          continue;
        }
        if (tag == "/color") {
          out += "\x1b[0m";
          i = end + 1;
          continue;
        }
      }
    }
    out += msg[i++];
  }
  return out;
}
}  // namespace

std::string Log::StripTags(std::string_view msg) { return StripRichTags(msg); }

void Log::SetMuted(bool muted) { g_muted = muted; }

void Log::Write(LogLevel level, std::string_view msg) {
  // Capturing comes before the mute check, so muted tests still see their lines.
  if (g_capture) g_capture->lines_.push_back({level, StripTags(msg)});
  if (g_muted) return;
  // Asked once, at the first unmuted write, and kept for the whole run.
  static const bool tty = isatty(fileno(stderr));
  const char* prefix = level == LogLevel::Error ? "error: " : level == LogLevel::Warning ? "warning: " : "";
  std::string body = tty ? ToAnsi(msg) : StripTags(msg);
  std::fprintf(stderr, "%s%s\n", prefix, body.c_str());
}

void Log::Info(std::string_view msg) { Write(LogLevel::Info, msg); }
void Log::Warning(std::string_view msg) { Write(LogLevel::Warning, msg); }
void Log::Error(std::string_view msg) { Write(LogLevel::Error, msg); }

// Captures must end in reverse order of creation, or g_capture could be left pointing at a dead
// one.
LogCapture::LogCapture() : previous_(g_capture) { g_capture = this; }
LogCapture::~LogCapture() { g_capture = previous_; }

bool LogCapture::Contains(std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) return true;
  return false;
}

// Both conditions must hold for the same line.
bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
  for (const auto& l : lines_)
    if (l.level == level && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

}  // namespace mw
