#pragma once
// Reminders while the game is in the background (device notifications, scheduled when the
// game loses focus and all withdrawn when it returns) and the in-game banner that tells
// the player a new level has become affordable.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "framework/messages.h"
#include "platform/clock.h"
#include "platform/services/notifications.h"

namespace mw {

class DeviceNotification {
 public:
  enum class Type : int32_t {
    Test = 0,
    LevelUnlocked = 1,
    LivesFull = 2,
    ChallengeReady = 3,
    ChallengeComplete = 4,
    PremiumLevelAvailableUnlock = 5,
    MainLevelAvailableUnlock = 6,
  };

  // A fixed notification text; args names the placeholder only.
  struct Data {
    std::string title;
    std::string content;
    std::string args;
    std::string ToLine() const { return title + "|" + content + "|" + args; }
  };

  static const std::map<Type, Data> notifications;
  static inline bool initialized = false;

  static std::string TypeName(Type type);
  // Every template as "<type number>|<title>|<content>|<args>", one per line.
  static std::string nfData();

  // A new plug-in controller, prepared, with everything it had pending withdrawn.
  static void Initialize();
  // Schedules one notification at a local time; a time that is not in the future is dropped.
  // Every "%s" of the content becomes args (removed without args).
  static void ScehuleLocal(TimePoint time, Type type, std::optional<std::string> args = std::nullopt);
  static void OnApplicationFocus() { Initialize(); }
  static void OnApplicationLeave();
  static void AskNotificationPermission() {}
  // Forgets the plug-in controller (a restart makes a new one).
  static void Reset();

  // "dd-MM-yyyy HH:mm:ss" in local time, the form the plug-in reads.
  static std::string FormatLocal(TimePoint time);

 private:
  static inline std::unique_ptr<NotificationPlugin> controller_;
};

// Reminders that depend on the screen the player leaves (the level list's "a level can be
// unlocked"), scheduled as the game loses focus. The screen installs itself as it wakes.
class LeaveReminders {
 public:
  virtual ~LeaveReminders() = default;
  static LeaveReminders* Get() { return current_; }
  virtual void ScheduleLeaveReminders() = 0;

 protected:
  static void Install(LeaveReminders* r) { current_ = r; }
  static void Uninstall(LeaveReminders* r) {
    if (current_ == r) current_ = nullptr;
  }

 private:
  static inline LeaveReminders* current_ = nullptr;
};

class Notification {
 public:
  // One in-game banner for the message manager's queue.
  using Data = Banner;

  // Shows the banner once when the keys gained (prevKeys -> keys) first afford a free level
  // that is still locked.
  static void TestLevelUnlockPossibleNotification(int prevKeys, int keys);

  // Queues the banner on the scene's message manager (ShowInternalNotification); nothing
  // without one.
  static void ShowInternal(const Data& data);
};

}  // namespace mw
