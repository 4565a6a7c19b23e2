#pragma once
// What the game's lower layers tell the player without knowing who shows it: a dialog, the
// loading overlay, a sliding banner, the offer when no lives are left. The scene's message
// manager (meta/message_manager.h) stands behind it while its scene is up and installs itself
// as it wakes; Get() is null between scenes, and nothing is shown then.
#include <functional>
#include <string>

#include "framework/uanim.h"

namespace mw {

// One in-game banner: its text and what a tap on it does.
struct Banner {
  std::string content;
  std::function<void()> action;
};

class Messages {
 public:
  using Callback = std::function<void()>;
  using StopLoadingScreen = std::function<bool()>;

  virtual ~Messages() = default;

  // The one showing messages now, or null.
  static Messages* Get() { return current_; }

  virtual void ShowText(const std::string& title, const std::string& content, const std::string& continueText) = 0;
  virtual void ShowActionText(const std::string& title, const std::string& content, const std::string& applyText,
                              Callback act, bool hasExitBtn, bool applyClosesWindow) = 0;
  // The loading overlay; returns the handle of its fade-in.
  virtual UAnimHandle ShowLoadingScreen(float time, StopLoadingScreen sls, Callback callback = {},
                                        Callback stopped = {}, bool fadeOnStopped = true,
                                        bool fadeOnCompletion = true) = 0;
  virtual void ShowInternalNotification(const Banner& banner, bool forceShow = false) = 0;
  virtual bool dialogShown() const = 0;
  // The no-more-lives offer; logged as an error when no one can show it.
  static void ShowNoMoreLives();

 protected:
  virtual void OfferLives() = 0;
  static void Install(Messages* m) { current_ = m; }
  static void Uninstall(Messages* m) {
    if (current_ == m) current_ = nullptr;
  }

 private:
  static inline Messages* current_ = nullptr;
};

}  // namespace mw
