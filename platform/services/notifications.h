#pragma once
// The device notification plug-in: the three calls the game makes, whatever shows the
// notifications on a device. On the desktop the scheduled notifications are kept in
// "notifications.json" in the data folder, where a person (or a test) can read them.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mw {

// The running application as a native plug-in needs it (on a phone, its activity).
// The desktop has nothing to hand over.
struct PlatformActivity {
  void* native = nullptr;
};

class NotificationPlugin {
 public:
  virtual ~NotificationPlugin() = default;
  virtual void initialize(const PlatformActivity& activity) = 0;
  // Removes every notification of this game that has not fired yet.
  virtual void cancelAll(const PlatformActivity& activity) = 0;
  // date: local time as "dd-MM-yyyy HH:mm:ss"; type: the notification kind's number.
  virtual void ScehuleNotification(const std::string& date, int type, const std::string& title,
                                   const std::string& content) = 0;

  // A new controller object, or none where the platform has no plug-in. The default
  // builds the desktop plug-in; a build or a test installs its own.
  using Factory = std::function<std::unique_ptr<NotificationPlugin>()>;
  static std::unique_ptr<NotificationPlugin> Create();
  static void SetFactory(Factory factory);  // an empty factory restores the default
  static PlatformActivity CurrentActivity();
};

// Keeps the pending notifications in "notifications.json" in the data folder:
// {"notifications":[{"time":"dd-MM-yyyy HH:mm:ss","type":2,"title":"...","text":"..."}]}
class DesktopNotificationPlugin : public NotificationPlugin {
 public:
  static constexpr const char* kFile = "notifications.json";

  struct Scheduled {
    std::string time;
    int type = 0;
    std::string title;
    std::string text;
    bool operator==(const Scheduled&) const = default;
  };

  void initialize(const PlatformActivity& activity) override;
  void cancelAll(const PlatformActivity& activity) override;
  void ScehuleNotification(const std::string& date, int type, const std::string& title,
                           const std::string& content) override;

  // The notifications the file lists; a missing or damaged file lists none.
  static std::vector<Scheduled> Pending();
};

// Test double: remembers every call in order.
class RecordingNotificationPlugin : public NotificationPlugin {
 public:
  struct Call {
    std::string method;  // "initialize", "cancelAll" or "ScehuleNotification"
    std::string date;
    int type = 0;
    std::string title;
    std::string content;
  };

  // Shared by every controller the factory below creates, so a test sees them all.
  explicit RecordingNotificationPlugin(std::shared_ptr<std::vector<Call>> calls) : calls_(std::move(calls)) {}
  void initialize(const PlatformActivity& activity) override;
  void cancelAll(const PlatformActivity& activity) override;
  void ScehuleNotification(const std::string& date, int type, const std::string& title,
                           const std::string& content) override;

  // Installs a factory of recording controllers and returns their common call list.
  static std::shared_ptr<std::vector<Call>> Install();

 private:
  std::shared_ptr<std::vector<Call>> calls_;
};

}  // namespace mw
