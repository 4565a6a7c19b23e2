#pragma once
// The three analytics services the game reports to: the platform's own (a user identifier
// and custom events with named values), an install-attribution service (a key and the
// application id, events with text values) and a usage-analytics service (one start call).
// On the desktop every event becomes one JSON object a line in "analytics.jsonl" in the
// data folder; the services' keys go to the services only, never into the file.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace mw {

using AnalyticsValue = std::variant<bool, int64_t, std::string>;
using AnalyticsValues = std::vector<std::pair<std::string, AnalyticsValue>>;
using AttributionValues = std::vector<std::pair<std::string, std::string>>;

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  // --- the platform's analytics
  virtual void SetUserId(const std::string& userId) = 0;
  virtual void CustomEvent(const std::string& name, const AnalyticsValues& values) = 0;
  // --- install attribution (debug logging off)
  virtual void AttributionInit(const std::string& devKey, const std::string& appId) = 0;
  virtual void AttributionEvent(const std::string& name, const AttributionValues& values) = 0;
  // --- usage analytics, one key per phone platform
  virtual void UsageStart(const std::string& androidKey, const std::string& iosKey, bool errorReporting) = 0;

  using Factory = std::function<std::unique_ptr<AnalyticsService>()>;
  static std::unique_ptr<AnalyticsService> Create();  // the default is the desktop file
  static void SetFactory(Factory factory);             // an empty factory restores the default
};

// One line per event: {"service":"platform","event":"player_stats","values":{...},
// "user":"...","time":"YYYY-MM-DD HH:MM:SS"} with the local time of the event.
class DesktopAnalyticsService : public AnalyticsService {
 public:
  static constexpr const char* kFile = "analytics.jsonl";

  void SetUserId(const std::string& userId) override { userId_ = userId; }
  void CustomEvent(const std::string& name, const AnalyticsValues& values) override;
  void AttributionInit(const std::string& devKey, const std::string& appId) override;
  void AttributionEvent(const std::string& name, const AttributionValues& values) override;
  void UsageStart(const std::string& androidKey, const std::string& iosKey, bool errorReporting) override;

 private:
  void Append(const char* service, const std::string& event, const std::string& valuesJson);
  std::string userId_;
  bool attributionReady_ = false, usageStarted_ = false;
};

// Test double: every call in order, keys included, so a test can see what reached the services.
class RecordingAnalyticsService : public AnalyticsService {
 public:
  struct Call {
    std::string service;  // "platform", "attribution" or "usage"
    std::string method;   // "SetUserId", "CustomEvent", "AttributionInit", "AttributionEvent", "UsageStart"
    std::string name;
    AnalyticsValues values;
    AttributionValues texts;
    std::vector<std::string> args;  // user id, keys, app id
  };
  explicit RecordingAnalyticsService(std::shared_ptr<std::vector<Call>> calls) : calls_(std::move(calls)) {}
  void SetUserId(const std::string& userId) override;
  void CustomEvent(const std::string& name, const AnalyticsValues& values) override;
  void AttributionInit(const std::string& devKey, const std::string& appId) override;
  void AttributionEvent(const std::string& name, const AttributionValues& values) override;
  void UsageStart(const std::string& androidKey, const std::string& iosKey, bool errorReporting) override;

  static std::shared_ptr<std::vector<Call>> Install();

 private:
  std::shared_ptr<std::vector<Call>> calls_;
};

}  // namespace mw
