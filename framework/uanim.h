#pragma once
// Timed per-frame tasks hosted by a node: delays, tweens, tween chains, real-time step
// timers and particle flights. A task's first step runs inside the call that starts it,
// later steps once per frame after every Update; a task ends early when its host node
// is deactivated or destroyed.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/range.h"
#include "platform/curve.h"
#include "platform/node.h"

namespace mw {

namespace detail {
struct UAnimTask;
}

// What a task step asks for before its next step.
struct UAnimWait {
  enum class Kind { NextFrame, GameSeconds, RealSeconds, Done };
  Kind kind = Kind::NextFrame;
  double seconds = 0;

  static UAnimWait NextFrame() { return {}; }
  // The next step comes on the first frame on which that much scaled game time has passed.
  static UAnimWait GameSeconds(double s) { return {Kind::GameSeconds, s}; }
  // The same in unscaled real time.
  static UAnimWait RealSeconds(double s) { return {Kind::RealSeconds, s}; }
  static UAnimWait Done() { return {Kind::Done, 0}; }
};

// A started task; empty when nothing was started. Copies refer to the same task.
class UAnimHandle {
 public:
  UAnimHandle() = default;

  bool IsRunning() const;
  // Skips everything the task still had to do, its completion callback included.
  void Stop();
  bool IsSet() const { return task_ != nullptr; }
  explicit operator bool() const { return IsSet(); }
  // Forgets the task without stopping it.
  void Reset() { task_.reset(); }
  bool operator==(const UAnimHandle& o) const { return task_ == o.task_; }

 private:
  friend struct UAnim;
  explicit UAnimHandle(std::shared_ptr<detail::UAnimTask> task) : task_(std::move(task)) {}
  std::shared_ptr<detail::UAnimTask> task_;
};

struct UAnim {
  // After waitTime seconds of game time (at least one frame, also for 0 or less) calls action.
  static UAnimHandle TimedCallback(Node* host, std::function<void()> action, float waitTime);

  // iteration gets progress 0 -> 1 over duration seconds of game time (1 -> 0 when inverse),
  // exactly 0 first and exactly 1 last; callback follows one frame after the last iteration.
  // No host: logged, nothing starts. An inactive host is activated (with a warning).
  static UAnimHandle CustomAnim(Node* host, std::function<void(float)> iteration, std::function<void()> callback,
                                bool inverse, float duration);

  // The progress callbacks one after the other, each over its own duration (0.6 seconds
  // for each one without a duration), then callback.
  static UAnimHandle CustomAnimSequence(Node* host, std::vector<std::function<void(float)>> iterations,
                                        std::function<void()> callback,
                                        std::optional<std::vector<float>> durations = std::nullopt);

  // iteration(0), a wait of step seconds of real time, iteration(1), wait, ...,
  // iteration(stepCount - 1), wait, then callback.
  static UAnimHandle CustomStepAnim(Node* host, std::function<void(int)> iteration, std::function<void()> callback,
                                    int stepCount, float step);

  // Flies the particles in a burst from start to target (both followed as they move);
  // callback(i) runs as particle i lands (it is then destroyed), finalCallback one frame
  // after the last landing. Positions are canvas positions, so start, target and
  // particles may sit in different spaces. Returns the longest flight time in seconds.
  static float ParticleExplosionToTarget(Node* host, const std::vector<Node*>& particles, Node* start, Node* target,
                                         const AnimationCurve& forceTF, const AnimationCurve& dragTF,
                                         const AnimationCurve& bondTF, const AnimationCurve& sizeTF, Range force,
                                         Range time, std::function<void(int)> callback,
                                         std::function<void()> finalCallback, std::optional<int> seed = std::nullopt);

  // A task of one's own: step runs at once, then again as each returned wait asks, until
  // it returns Done. No host or an inactive host: logged, nothing starts.
  static UAnimHandle StartTask(Node* host, std::function<UAnimWait()> step);

  // Tasks started and not yet ended (for diagnostics and tests).
  static int RunningCount();
};

}  // namespace mw
