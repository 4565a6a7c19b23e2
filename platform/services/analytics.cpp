/*
 * Records analytics events as JSON lines in one stored file. The event methods build a JSON
 * object, dump it to text and pass it to Append, which adds the service label, user and time
 * before writing. Create() gives this desktop service unless a factory is installed; the recording
 * service only collects calls in a list shared with the test.
 */
#include "platform/services/analytics.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {

using json = nlohmann::json;

namespace {

AnalyticsService::Factory& CurrentFactory() {
  static AnalyticsService::Factory factory;
  return factory;
}

// Indent -1 keeps the output on a single line, which the one-object-a-line file depends on. Broken
// UTF-8 is replaced, where the default handler would throw.
std::string Dump(const json& j) { return j.dump(-1, ' ', false, json::error_handler_t::replace); }

}  // namespace

std::unique_ptr<AnalyticsService> AnalyticsService::Create() {
  if (CurrentFactory()) return CurrentFactory()();
  return std::make_unique<DesktopAnalyticsService>();
}

void AnalyticsService::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

// --- desktop

void DesktopAnalyticsService::Append(const char* service, const std::string& event, const std::string& valuesJson) {
  json line = json::object();
  line["service"] = service;
  line["event"] = event;
  // Parsed back so that the values nest as an object instead of a quoted string; the false makes
  // bad text a discarded value, not an exception.
  line["values"] = json::parse(valuesJson, nullptr, false);
  // Empty for events sent before SetUserId, and kept per service object, so a newly created
  // service starts without it.
  line["user"] = userId_;
  line["time"] = WallClock::Get().LocalNow().ToString();
  // The whole file is read and written back with one line more, so each event costs more as the
  // file grows.
  std::string text = Storage::Get().Read(kFile).value_or("");
  text += Dump(line) + "\n";
  // The event name only: values may carry a receipt, and the line holds the user id.
  if (!Storage::Get().Write(kFile, text)) Log::Warning("Analytics: could not record " + event);
}

void DesktopAnalyticsService::CustomEvent(const std::string& name, const AnalyticsValues& values) {
  json v = json::object();
  // The visit keeps each value's own JSON type: true stays a boolean and 5 a number, not text. A
  // repeated key keeps its last value.
  for (const auto& [key, value] : values) std::visit([&, k = key](const auto& x) { v[k] = x; }, value);
  Append("platform", name, Dump(v));
}

void DesktopAnalyticsService::AttributionInit(const std::string& devKey, const std::string& appId) {
  // A desktop has no attribution service to hand the key to; it only has to be present.
  attributionReady_ = !devKey.empty() && !appId.empty();
  if (!attributionReady_) Log::Warning("Analytics: the attribution service has no key or application id");
}

void DesktopAnalyticsService::AttributionEvent(const std::string& name, const AttributionValues& values) {
  json v = json::object();
  for (const auto& [key, value] : values) v[key] = value;
  Append("attribution", name, Dump(v));
}

void DesktopAnalyticsService::UsageStart(const std::string& androidKey, const std::string& iosKey,
                                         bool errorReporting) {
  // Only the first call on this object writes a start event; a later one is ignored even if
  // errorReporting differs.
  if (usageStarted_) return;
  usageStarted_ = true;
  Append("usage", "start", Dump(json{{"error_reporting", errorReporting}}));
}

// --- test double

void RecordingAnalyticsService::SetUserId(const std::string& userId) {
  calls_->push_back({"platform", "SetUserId", "", {}, {}, {userId}});
}

void RecordingAnalyticsService::CustomEvent(const std::string& name, const AnalyticsValues& values) {
  calls_->push_back({"platform", "CustomEvent", name, values, {}, {}});
}

void RecordingAnalyticsService::AttributionInit(const std::string& devKey, const std::string& appId) {
  calls_->push_back({"attribution", "AttributionInit", "", {}, {}, {devKey, appId}});
}

void RecordingAnalyticsService::AttributionEvent(const std::string& name, const AttributionValues& values) {
  calls_->push_back({"attribution", "AttributionEvent", name, {}, values, {}});
}

void RecordingAnalyticsService::UsageStart(const std::string& androidKey, const std::string& iosKey,
                                           bool errorReporting) {
  calls_->push_back({"usage", "UsageStart", "", {}, {}, {androidKey, iosKey, errorReporting ? "true" : "false"}});
}

std::shared_ptr<std::vector<RecordingAnalyticsService::Call>> RecordingAnalyticsService::Install() {
  auto calls = std::make_shared<std::vector<Call>>();
  // Every service the factory makes appends to this same list, so the order holds across services.
  SetFactory([calls] { return std::make_unique<RecordingAnalyticsService>(calls); });
  return calls;
}

}  // namespace mw
