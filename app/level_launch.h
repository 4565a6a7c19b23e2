#pragma once
// Opening one level directly at start-up (--level, and the web page's ?level=).
#include <string>

namespace mw {

class Engine;

// Opens a level in "GameWorld" once the start-up scene has handed over (so the services the
// start-up flow creates exist): as the level details panel would, with "active_level" stored.
class LevelLaunch {
 public:
  explicit LevelLaunch(std::string level) : level_(std::move(level)) {}
  // Called before every frame; true once the level was opened (or could not be).
  bool Poll(Engine& engine);
  bool done() const { return done_; }
  const std::string& error() const { return error_; }
  // The level of that normalized or display name, from the catalogue (loaded when empty).
  static bool Open(Engine& engine, const std::string& name, std::string* error);

 private:
  std::string level_;
  bool done_ = false;
  std::string error_;
};

}  // namespace mw
