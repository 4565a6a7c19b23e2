#pragma once
// Keyframed float curves and colour gradients, the authors' tuning shapes for tweens,
// flights and fades. Both load from JSON assets.
#include <optional>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/color.h"

namespace mw {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;   // slope arriving at the key
  float outTangent = 0;  // slope leaving the key
  bool operator==(const Keyframe&) const = default;
};

// Cubic Hermite between neighbouring keys, held at the end values outside the keys,
// constant for one key and 0 for none. A non-finite tangent on a segment makes it a step.
enum class WrapMode { Clamp, Loop, PingPong };

class AnimationCurve {
 public:
  // How time outside the keys maps back into them (idle wobbles and pulses loop).
  WrapMode preWrapMode = WrapMode::Clamp, postWrapMode = WrapMode::Clamp;

  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);  // sorted by time

  float Evaluate(float time) const;
  void AddKey(const Keyframe& key);
  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }

  static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd);
  static AnimationCurve Constant(float value);

  // {"keys": [[t, v, in, out], ...], "wrap": "loop"|"pingpong"|"clamp"} or [[t, v], ...]; a key of two numbers gets a smooth
  // tangent (the average of the slopes of its two segments, the one slope at an end).
  // nullopt when the shape is wrong.
  static std::optional<AnimationCurve> FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;  // the four-number form

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> keys_;
};

struct GradientColorKey {
  Color color;
  float time = 0;
  bool operator==(const GradientColorKey&) const = default;
};

struct GradientAlphaKey {
  float alpha = 1;
  float time = 0;
  bool operator==(const GradientAlphaKey&) const = default;
};

// Colour and alpha keys over 0..1, each blended linearly and held outside its keys;
// white without colour keys, opaque without alpha keys.
class Gradient {
 public:
  Gradient() = default;
  Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);

  Color Evaluate(float time) const;
  const std::vector<GradientColorKey>& colorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& alphaKeys() const { return alphaKeys_; }

  // {"colors": [[t, "#hex"], ...], "alphas": [[t, a], ...]}, both lists optional; the
  // alpha digits of a colour are ignored. nullopt when the shape is wrong.
  static std::optional<Gradient> FromJson(const nlohmann::json& j);

  bool operator==(const Gradient&) const = default;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

// asset[name] as a curve or gradient; the fallback when asset is not an object, has no
// such member (silent) or the member is malformed (logged).
AnimationCurve LoadCurve(const nlohmann::json& asset, std::string_view name, const AnimationCurve& fallback);
Gradient LoadGradient(const nlohmann::json& asset, std::string_view name, const Gradient& fallback);

}  // namespace mw
