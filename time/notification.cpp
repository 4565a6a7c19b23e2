/*
 * Builds the texts of device notifications and hands them to the platform plug-in, and decides
 * when gaining keys deserves an in-game banner. Leaving the game runs OnApplicationLeave, which
 * lets TimeManager and the current screen schedule their reminders through ScehuleLocal; coming
 * back runs Initialize again, which makes a new controller and cancels what was pending. The
 * controller they share may be null: texts are then still worked out, but nothing is scheduled.
 */
#include "time/notification.h"

#include <cstdio>

#include "core/level_loader.h"
#include "framework/messages.h"
#include "platform/log.h"
#include "time/time_manager.h"

namespace mw {

const std::map<DeviceNotification::Type, DeviceNotification::Data> DeviceNotification::notifications = {
    {Type::Test, {"Title!", "Content %s !", ""}},
    {Type::LevelUnlocked, {"Level unlock completed!", "%s is now available to play.", "#level_name#"}},
    {Type::LivesFull, {"Your lives are fully regenerated.", "Come to play!", ""}},
    {Type::ChallengeReady, {"The Daily Challenge is ready to play!", "Complete it and claim your rewards.", ""}},
    {Type::ChallengeComplete, {"Finish off the Daily Challenge", "Time left until midnight.", ""}},
    {Type::PremiumLevelAvailableUnlock, {"Premium Levels available for unlock!", "Wanna check them out?", ""}},
    {Type::MainLevelAvailableUnlock, {"You can start new level unlock!", "You should always have one active.", ""}},
};

std::string DeviceNotification::TypeName(Type type) {
  switch (type) {
    case Type::Test: return "Test";
    case Type::LevelUnlocked: return "LevelUnlocked";
    case Type::LivesFull: return "LivesFull";
    case Type::ChallengeReady: return "ChallengeReady";
    case Type::ChallengeComplete: return "ChallengeComplete";
    case Type::PremiumLevelAvailableUnlock: return "PremiumLevelAvailableUnlock";
    case Type::MainLevelAvailableUnlock: return "MainLevelAvailableUnlock";
  }
  return std::to_string(static_cast<int32_t>(type));
}

std::string DeviceNotification::nfData() {
  std::string out;
  for (const auto& [type, data] : notifications)
    out += std::to_string(static_cast<int32_t>(type)) + "|" + data.ToLine() + "\n";
  return out;
}

void DeviceNotification::Initialize() {
  controller_ = NotificationPlugin::Create();
  if (controller_) {
    const PlatformActivity activity = NotificationPlugin::CurrentActivity();
    controller_->initialize(activity);
    controller_->cancelAll(activity);
  }
  // Set even when Create gave no controller, so ScehuleLocal does not try again at each call; the
  // next focus or a Reset gives it another chance.
  initialized = true;
}

void DeviceNotification::Reset() {
  controller_.reset();
  initialized = false;
}

std::string DeviceNotification::FormatLocal(TimePoint time) {
  DateTime d = WallClock::ToLocal(time);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", d.day, d.month, d.year, d.hour, d.minute, d.second);
  return buf;
}

void DeviceNotification::ScehuleLocal(TimePoint time, Type type, std::optional<std::string> args) {
  if (!initialized) Initialize();
  if (std::chrono::duration<double>(time - WallClock::Get().Now()).count() <= 0) return;
  Log::Info("Scehule Local Notification: " + TypeName(type));
  auto it = notifications.find(type);
  if (it == notifications.end()) {
    Log::Error("Notification type not found: " + TypeName(type));
    return;
  }
  std::string content;
  const std::string& pattern = it->second.content;
  const std::string with = args.value_or("");
  // A single pass over the pattern, so a "%s" inside args is not expanded again. For LevelUnlocked
  // with args Sea the result is "Sea is now available to play." At the last character compare sees
  // one character, so a lone % at the end is copied.
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern.compare(i, 2, "%s") == 0) {
      content += with;
      ++i;
    } else {
      content += pattern[i];
    }
  }
  if (controller_)
    controller_->ScehuleNotification(FormatLocal(time), static_cast<int>(type), it->second.title, content);
}

void DeviceNotification::OnApplicationLeave() {
  TimeManager::TrySetupTimerNotifications();
  // The catalogue's reminder that a locked level could be unlocked, while the level list is up.
  if (LeaveReminders* r = LeaveReminders::Get()) r->ScheduleLeaveReminders();
}

void Notification::ShowInternal(const Data& data) {
  if (Messages::Get()) Messages::Get()->ShowInternalNotification(data, false);
}

void Notification::TestLevelUnlockPossibleNotification(int prevKeys, int keys) {
  if (LevelLoader::levels.empty()) return;
  for (const auto& level : LevelLoader::freeLevels.levels) {
    if (!level) continue;
    // The price must lie in the step just made: at price 50, going from 40 to 55 keys shows the
    // banner, and going from 55 to 60 does not. The first match ends the search, so one call shows
    // one banner at most.
    const int price = level->unlockPrice;
    // The price first: a save after every key word comes here, and the lookup builds a name.
    if (prevKeys < price && price <= keys &&
        LevelLoader::levelProgress.count(LevelLoader::ProgressKey(level->name)) == 0) {
      ShowInternal(Data{"There are new levels\navailable to unlock!", nullptr});
      return;
    }
    // Stopping here rests on freeLevels being in ascending order of price; in another order a
    // cheaper level further on would be missed.
    if (price > keys) return;
  }
}

}  // namespace mw
