#pragma once
// Hands a short text to the player's other apps: the system share sheet where the platform has
// one, else the clipboard. Headless the text stays in a clipboard of the process's own.
#include <functional>
#include <memory>
#include <string>

namespace mw {

enum class ShareResult { Shared, Copied, Failed };

class TextShare {
 public:
  virtual ~TextShare() = default;
  // The result is known at once: a share sheet opened, the text copied, or neither.
  virtual ShareResult Share(const std::string& text) = 0;

  using Factory = std::function<std::unique_ptr<TextShare>()>;
  static std::unique_ptr<TextShare> Create();  // the default is the process's own clipboard
  static void SetFactory(Factory factory);     // an empty factory restores the default
};

// A clipboard in memory: what a headless game (and a test) copied last.
class MemoryClipboard : public TextShare {
 public:
  ShareResult Share(const std::string& text) override;
  static const std::string& text();
};

}  // namespace mw
