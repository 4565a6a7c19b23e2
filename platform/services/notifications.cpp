/*
 * Keeps scheduled notifications as a JSON list in storage; nothing here displays them. Scheduling
 * reads the list through Pending(), appends one entry and writes everything back, while cancelling
 * writes an empty list. The file is the desktop plug-in's only state, so separate plug-in objects
 * work on the same list. An installed factory replaces the desktop plug-in, as the recording one
 * does for tests.
 */
#include "platform/services/notifications.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"
#include "platform/storage.h"

namespace mw {

using json = nlohmann::json;

namespace {

NotificationPlugin::Factory& CurrentFactory() {
  static NotificationPlugin::Factory factory;
  return factory;
}

json ListToJson(const std::vector<DesktopNotificationPlugin::Scheduled>& list) {
  json items = json::array();
  for (const auto& n : list)
    items.push_back({{"time", n.time}, {"type", n.type}, {"title", n.title}, {"text", n.text}});
  return json{{"notifications", std::move(items)}};
}

bool WriteList(const std::vector<DesktopNotificationPlugin::Scheduled>& list) {
  // A level name with broken UTF-8 must not stop the write (the non-throwing build would abort).
  std::string text = ListToJson(list).dump(2, ' ', false, json::error_handler_t::replace) + "\n";
  return Storage::Get().Write(DesktopNotificationPlugin::kFile, text);
}

}  // namespace

std::unique_ptr<NotificationPlugin> NotificationPlugin::Create() {
  if (CurrentFactory()) return CurrentFactory()();
  return std::make_unique<DesktopNotificationPlugin>();
}

void NotificationPlugin::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

PlatformActivity NotificationPlugin::CurrentActivity() { return PlatformActivity{}; }

// --- desktop

void DesktopNotificationPlugin::initialize(const PlatformActivity&) {}

void DesktopNotificationPlugin::cancelAll(const PlatformActivity&) {
  // With no file there is nothing to cancel, and returning here avoids creating one just to hold
  // an empty list.
  if (!Storage::Get().Exists(kFile)) return;
  WriteList({});
}

void DesktopNotificationPlugin::ScehuleNotification(const std::string& date, int type, const std::string& title,
                                                    const std::string& content) {
  // A damaged file reads as an empty list, so the write below replaces it with a list holding just
  // this notification.
  std::vector<Scheduled> list = Pending();
  list.push_back({date, type, title, content});
  if (!WriteList(list)) Log::Warning("Notifications: could not save " + std::string(kFile));
}

std::vector<DesktopNotificationPlugin::Scheduled> DesktopNotificationPlugin::Pending() {
  std::vector<Scheduled> out;
  auto text = Storage::Get().Read(kFile);
  if (!text) return out;
  json doc = json::parse(*text, nullptr, false);
  // The order of the tests matters: contains() must come before the [] lookup, which would insert
  // a missing key, and [] with a text key is only valid once doc is known to be an object.
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("notifications") || !doc["notifications"].is_array()) {
    Log::Warning("Notifications: " + std::string(kFile) + " is damaged; starting a new list");
    return out;
  }
  for (const auto& item : doc["notifications"]) {
    // One bad entry does not cost the rest: non-objects are skipped, and a missing or wrongly
    // typed field becomes empty text.
    if (!item.is_object()) continue;
    auto str = [&](const char* key) {
      auto it = item.find(key);
      return it != item.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    Scheduled s;
    s.time = str("time");
    s.title = str("title");
    s.text = str("text");
    // Only a JSON integer counts: 2 is taken, while "2" or 2.5 leaves the type at 0.
    if (auto it = item.find("type"); it != item.end() && it->is_number_integer()) s.type = it->get<int>();
    out.push_back(std::move(s));
  }
  return out;
}

// --- test double

void RecordingNotificationPlugin::initialize(const PlatformActivity&) { calls_->push_back({"initialize", "", 0, "", ""}); }

void RecordingNotificationPlugin::cancelAll(const PlatformActivity&) { calls_->push_back({"cancelAll", "", 0, "", ""}); }

void RecordingNotificationPlugin::ScehuleNotification(const std::string& date, int type, const std::string& title,
                                                      const std::string& content) {
  // The date is kept as the text passed in, without parsing, so a test compares exactly what the
  // game sent.
  calls_->push_back({"ScehuleNotification", date, type, title, content});
}

std::shared_ptr<std::vector<RecordingNotificationPlugin::Call>> RecordingNotificationPlugin::Install() {
  auto calls = std::make_shared<std::vector<Call>>();
  // The lambda holds its own reference to the list, so calls are still collected if the test drops
  // the returned pointer.
  SetFactory([calls] { return std::make_unique<RecordingNotificationPlugin>(calls); });
  return calls;
}

}  // namespace mw
