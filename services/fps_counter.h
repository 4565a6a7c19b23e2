#pragma once
// The developer frame-rate readout: the mean rate of the last 100 frames and the rate of
// the slowest 1 %, kept on screen across scenes while debug mode is on. Tapping it opens
// the developer panel.
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/node.h"

namespace mw {

class Label;

class FPSCounter : public Component {
 public:
  static constexpr size_t kFrames = 100;
  static inline FPSCounter* f = nullptr;
  static inline std::deque<float> frameTimes;

  Label* fps = nullptr;
  // The developer panel's template.
  std::function<std::unique_ptr<Node>()> developerSettings;

  static void Destroy();
  void OpenDeveloperSettings();

  // Appends a frame's duration (dropping the oldest beyond 100) and returns the label text.
  static std::string Record(float frameSeconds);
  // "avg: " + mean rate, "\n1%: " + rate of the slowest 1 % (at least one frame), "\n".
  static std::string Readout(const std::deque<float>& times);
  // Two decimals with group separators ("1,234.50"); "NaN" for not a number.
  static std::string FormatN(double value);

  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;
};

}  // namespace mw
