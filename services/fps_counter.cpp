/*
 * Measures frame times and shows the average rate and the rate of the slowest hundredth of frames.
 * Update passes each unscaled frame time to Record, which keeps a sliding window and has Readout
 * turn it into text. One counter is registered in f at a time, and only that one updates.
 */
#include "services/fps_counter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/ui.h"
#include "services/developer_settings.h"

namespace mw {

void FPSCounter::OnEnable() {
  if (f && f != this) {
    // A second counter goes as soon as it shows.
    if (Engine* e = Engine::Get()) e->Destroy(node());
    return;
  }
  f = this;
}

void FPSCounter::OnDestroy() {
  if (f == this) f = nullptr;
}

void FPSCounter::Destroy() {
  FPSCounter* counter = f;
  f = nullptr;  // gone at once for every reader, though the node goes at the end of the frame
  if (counter && Engine::Get()) Engine::Get()->Destroy(counter->node());
}

void FPSCounter::Update() {
  // After Destroy the node lives on until the frame ends, but f is already null and it stops
  // recording.
  if (f != this) return;
  const std::string text = Record(Clock::Get().unscaledDeltaTime());
  if (fps) fps->SetText(text);
}

std::string FPSCounter::Record(float frameSeconds) {
  frameTimes.push_back(frameSeconds);
  while (frameTimes.size() > kFrames) frameTimes.pop_front();
  return Readout(frameTimes);
}

std::string FPSCounter::Readout(const std::deque<float>& times) {
  double sum = 0;
  for (float t : times) sum += t;
  // This inverts the mean frame time instead of averaging rates: frames of 0.01 and 0.03 seconds
  // give 50. No frames give NaN, and a sum of zero gives infinity.
  const double avg = times.empty() ? std::nan("") : 1.0 / (sum / static_cast<double>(times.size()));
  // One hundredth of the frames, rounded, but at least one: 300 frames give 3, and 20 give 1.
  const size_t k = std::max<size_t>(static_cast<size_t>(std::lround(static_cast<double>(times.size()) * 0.01)), 1);
  // The k longest frames: a new value replaces the smallest collected one when it is larger.
  std::vector<float> longest;
  for (float t : times) {
    if (longest.size() < k) {
      longest.push_back(t);
      continue;
    }
    auto smallest = std::min_element(longest.begin(), longest.end());
    if (t > *smallest) *smallest = t;
  }
  double lsum = 0;
  for (float t : longest) lsum += t;
  const double low = longest.empty() ? std::nan("") : 1.0 / (lsum / static_cast<double>(longest.size()));
  return "avg: " + FormatN(avg) + "\n1%: " + FormatN(low) + "\n";
}

std::string FPSCounter::FormatN(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  // The sign is left out here and put back at the end, so it does not count as a digit when
  // grouping.
  std::snprintf(buf, sizeof buf, "%.2f", std::fabs(value));
  std::string digits(buf);
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point), out;
  for (size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567.5 becomes "1,234,567.50".
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  return (value < 0 ? "-" : "") + out + digits.substr(point);
}

void FPSCounter::OpenDeveloperSettings() {
  if (DeveloperSettings::ds) {
    DeveloperSettings::ds->node()->SetActive(true);
    DeveloperSettings::ds->ControlPanel(true);
    return;
  }
  // No panel exists yet, so one is made under the scene root; its own Start then opens it.
  Engine* engine = Engine::Get();
  if (!engine || !engine->sceneRoot() || !developerSettings) return;
  engine->Instantiate(developerSettings(), engine->sceneRoot());
}

}  // namespace mw
