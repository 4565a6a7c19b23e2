#pragma once
// Catches what the game reports to the analytics services, for the length of a test.
#include <string>
#include <vector>

#include "platform/services/analytics.h"
#include "services/analytics.h"

namespace mw {

class AnalyticsRecorder {
 public:
  AnalyticsRecorder() {
    AnalyticsConnection::Reset();
    calls = RecordingAnalyticsService::Install();
  }
  ~AnalyticsRecorder() {
    AnalyticsService::SetFactory(nullptr);
    AnalyticsConnection::Reset();
  }
  AnalyticsRecorder(const AnalyticsRecorder&) = delete;
  AnalyticsRecorder& operator=(const AnalyticsRecorder&) = delete;

  // Every gem spend as "item" + sep + "itemID" + sep + "gems".
  std::vector<std::string> SoftBuys(const std::string& sep = "/") const {
    std::vector<std::string> out;
    for (const auto& c : *calls) {
      if (c.method != "AttributionEvent" || c.name != "af_soft_purchase") continue;
      std::string item, id, gems;
      for (const auto& [k, v] : c.texts) (k == "item" ? item : k == "itemID" ? id : gems) = v;
      out.push_back(item + sep + id + sep + gems);
    }
    return out;
  }
  // Names of the custom events, in order.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& c : *calls)
      if (c.method == "CustomEvent" || c.method == "AttributionEvent") out.push_back(c.name);
    return out;
  }

  std::shared_ptr<std::vector<RecordingAnalyticsService::Call>> calls;
};

}  // namespace mw
