/*
 * Evaluates keyframed curves and gradients and reads them from JSON. The keys are kept sorted by
 * time from construction on, and the evaluators rely on it: they settle times at or beyond the
 * ends first, then look up the segment with SegmentStart and blend its two keys. Curves may first
 * wrap an outside time back into their range. The FromJson functions give nullopt on a wrong
 * shape, which LoadNamed turns into the caller's fallback.
 */
#include "platform/curve.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace mw {
namespace {

using json = nlohmann::json;

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Slope(const Keyframe& a, const Keyframe& b) {
  float dt = b.time - a.time;
  return dt > 0 ? (b.value - a.value) / dt : 0.f;
}

float Hermite(const Keyframe& k0, const Keyframe& k1, float time) {
  float dt = k1.time - k0.time;
  // Written as a negation so that a NaN dt also lands here instead of in the division.
  if (!(dt > 0)) return k1.value;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  // The tangents are slopes per unit of time while t runs from 0 to 1, hence the factor dt on them
  // below.
  float t = (time - k0.time) / dt;
  float t2 = t * t, t3 = t2 * t;
  float h00 = 2 * t3 - 3 * t2 + 1;
  float h10 = t3 - 2 * t2 + t;
  float h01 = -2 * t3 + 3 * t2;
  float h11 = t3 - t2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

// Index of the last key at or before time, for keys sorted by time.
template <class K>
size_t SegmentStart(const std::vector<K>& keys, float time) {
  // time must not lie before the first key: the search would then return begin() and the
  // subtraction would wrap round. Among keys sharing a time the last one is found.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
  return static_cast<size_t>(it - keys.begin()) - 1;
}

std::optional<float> Number(const json& j) {
  if (!j.is_number()) return std::nullopt;
  return j.get<float>();
}

}  // namespace

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

void AnimationCurve::AddKey(const Keyframe& key) {
  // The new key goes after those of the same time, matching the stable sort in the constructor.
  // Two keys at one inner time make a jump, from the first one's value to the second's.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key, ByTime);
  keys_.insert(it, key);
}

namespace {
// Loop over keys 1 to 3 takes 6 to fmod(5, 2) = 1, so 2. PingPong uses a period twice as long and
// folds its second half back: 4.5 gives 3.5, then 4 - 3.5 = 0.5, so 1.5.
float Wrap(float t, float t0, float t1, WrapMode mode) {
  float len = t1 - t0;
  if (mode == WrapMode::Clamp || !(len > 0) || !std::isfinite(t)) return t;
  float u = std::fmod(t - t0, mode == WrapMode::PingPong ? 2 * len : len);
  // fmod keeps the sign of its first argument, so times before t0 need one period added.
  if (u < 0) u += mode == WrapMode::PingPong ? 2 * len : len;
  if (mode == WrapMode::PingPong && u > len) u = 2 * len - u;
  return t0 + u;
}
}  // namespace

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() > 1) {
    // The comparisons are strict, so a looping curve still gives the last key's value exactly at
    // the last key's time.
    if (time < keys_.front().time) time = Wrap(time, keys_.front().time, keys_.back().time, preWrapMode);
    else if (time > keys_.back().time) time = Wrap(time, keys_.front().time, keys_.back().time, postWrapMode);
  }
  if (keys_.size() == 1 || !(time > keys_.front().time)) return keys_.front().value;  // NaN too
  if (time >= keys_.back().time) return keys_.back().value;
  // Here time lies strictly between the first and last key, so keys_[i + 1] exists.
  size_t i = SegmentStart(keys_, time);
  return Hermite(keys_[i], keys_[i + 1], time);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  Keyframe a{timeStart, valueStart, 0, 0}, b{timeEnd, valueEnd, 0, 0};
  float s = Slope(a, b);
  // With both tangents equal to the chord's slope the cubic becomes a straight line.
  a.inTangent = a.outTangent = b.inTangent = b.outTangent = s;
  return AnimationCurve({a, b});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  // Zero tangents make both ends flat: from 0 to 10, a quarter of the way gives 1.5625 and halfway
  // gives 5.
  return AnimationCurve({{timeStart, valueStart, 0, 0}, {timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float value) { return AnimationCurve({{0, value, 0, 0}}); }

std::optional<AnimationCurve> AnimationCurve::FromJson(const json& j) {
  const json* list = &j;
  if (j.is_object()) {
    auto it = j.find("keys");
    if (it == j.end()) return std::nullopt;
    list = &*it;
  }
  if (!list->is_array()) return std::nullopt;

  std::vector<Keyframe> keys;
  std::vector<bool> smooth;
  for (const json& k : *list) {
    if (!k.is_array() || (k.size() != 2 && k.size() != 4)) return std::nullopt;
    Keyframe key;
    std::optional<float> t = Number(k[0]), v = Number(k[1]);
    if (!t || !v) return std::nullopt;
    key.time = *t;
    key.value = *v;
    if (k.size() == 4) {
      std::optional<float> in = Number(k[2]), out = Number(k[3]);
      if (!in || !out) return std::nullopt;
      key.inTangent = *in;
      key.outTangent = *out;
    }
    keys.push_back(key);
    smooth.push_back(k.size() == 2);
  }

  // Tangents are worked out in time order, so sort the keys with their flags.
  std::vector<size_t> order(keys.size());
  // Sorting indices lets one order rearrange both vectors: times 2, 0, 1 give 1, 2, 0.
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
  std::vector<Keyframe> sorted;
  std::vector<bool> sortedSmooth;
  for (size_t i : order) {
    sorted.push_back(keys[i]);
    sortedSmooth.push_back(smooth[i]);
  }
  for (size_t i = 0; i < sorted.size(); ++i) {
    if (!sortedSmooth[i]) continue;
    bool hasLeft = i > 0, hasRight = i + 1 < sorted.size();
    float tangent = 0;
    if (hasLeft && hasRight) {
      // Keys (0, 0), (1, 2), (3, 2) have slopes 2 and 0, so the middle one gets 1.
      tangent = (Slope(sorted[i - 1], sorted[i]) + Slope(sorted[i], sorted[i + 1])) / 2;
    } else if (hasLeft) {
      tangent = Slope(sorted[i - 1], sorted[i]);
    } else if (hasRight) {
      tangent = Slope(sorted[i], sorted[i + 1]);
    }
    sorted[i].inTangent = sorted[i].outTangent = tangent;
  }
  AnimationCurve curve(std::move(sorted));
  if (j.is_object()) {
    auto w = j.find("wrap");
    if (w != j.end() && w->is_string()) {
      const std::string& mode = w->get_ref<const std::string&>();
      // An unknown word falls back to Clamp rather than failing the load, and a wrap that isn't a
      // string is ignored.
      WrapMode m = mode == "loop" ? WrapMode::Loop : mode == "pingpong" ? WrapMode::PingPong : WrapMode::Clamp;
      curve.preWrapMode = curve.postWrapMode = m;
    }
  }
  return curve;
}

json AnimationCurve::ToJson() const {
  json keys = json::array();
  // Tangents worked out on loading are written as plain numbers, so they are not derived again on
  // the next load.
  for (const Keyframe& k : keys_) keys.push_back(json::array({k.time, k.value, k.inTangent, k.outTangent}));
  json out{{"keys", keys}};
  if (postWrapMode != WrapMode::Clamp) out["wrap"] = postWrapMode == WrapMode::Loop ? "loop" : "pingpong";
  return out;
}

Gradient::Gradient(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys)
    : colorKeys_(std::move(colorKeys)), alphaKeys_(std::move(alphaKeys)) {
  std::stable_sort(colorKeys_.begin(), colorKeys_.end(),
                   [](const GradientColorKey& a, const GradientColorKey& b) { return a.time < b.time; });
  std::stable_sort(alphaKeys_.begin(), alphaKeys_.end(),
                   [](const GradientAlphaKey& a, const GradientAlphaKey& b) { return a.time < b.time; });
}

Color Gradient::Evaluate(float time) const {
  Color c;  // white
  if (!colorKeys_.empty()) {
    // The negated test sends a NaN time to the first key, which keeps it out of SegmentStart.
    if (!(time > colorKeys_.front().time)) {
      c = colorKeys_.front().color;
    } else if (time >= colorKeys_.back().time) {
      c = colorKeys_.back().color;
    } else {
      size_t i = SegmentStart(colorKeys_, time);
      const auto &k0 = colorKeys_[i], &k1 = colorKeys_[i + 1];
      float dt = k1.time - k0.time;
      c = dt > 0 ? Color::Lerp(k0.color, k1.color, (time - k0.time) / dt) : k1.color;
    }
  }
  float alpha = 1;
  if (!alphaKeys_.empty()) {
    if (!(time > alphaKeys_.front().time)) {
      alpha = alphaKeys_.front().alpha;
    } else if (time >= alphaKeys_.back().time) {
      alpha = alphaKeys_.back().alpha;
    } else {
      size_t i = SegmentStart(alphaKeys_, time);
      const auto &k0 = alphaKeys_[i], &k1 = alphaKeys_[i + 1];
      float dt = k1.time - k0.time;
      alpha = dt > 0 ? k0.alpha + (k1.alpha - k0.alpha) * ((time - k0.time) / dt) : k1.alpha;
    }
  }
  // Alpha comes from its own keys only; whatever the colour keys carry is replaced.
  return c.WithAlpha(alpha);
}

std::optional<Gradient> Gradient::FromJson(const json& j) {
  if (!j.is_object()) return std::nullopt;
  std::vector<GradientColorKey> colors;
  std::vector<GradientAlphaKey> alphas;
  if (auto it = j.find("colors"); it != j.end()) {
    if (!it->is_array()) return std::nullopt;
    for (const json& k : *it) {
      if (!k.is_array() || k.size() != 2 || !k[1].is_string()) return std::nullopt;
      std::optional<float> t = Number(k[0]);
      std::optional<Color> c = Color::FromHex(k[1].get<std::string>());
      if (!t || !c) return std::nullopt;
      colors.push_back({c->WithAlpha(1), *t});
    }
  }
  if (auto it = j.find("alphas"); it != j.end()) {
    if (!it->is_array()) return std::nullopt;
    for (const json& k : *it) {
      if (!k.is_array() || k.size() != 2) return std::nullopt;
      std::optional<float> t = Number(k[0]), a = Number(k[1]);
      if (!t || !a) return std::nullopt;
      // JSON puts the time first, the struct puts it last.
      alphas.push_back({*a, *t});
    }
  }
  return Gradient(std::move(colors), std::move(alphas));
}

namespace {

// T needs a static FromJson that returns an optional T; what only names the kind in the warning.
template <class T>
T LoadNamed(const json& asset, std::string_view name, const T& fallback, const char* what) {
  if (!asset.is_object()) return fallback;
  auto it = asset.find(std::string(name));
  if (it == asset.end()) return fallback;
  if (std::optional<T> loaded = T::FromJson(*it)) return *loaded;
  Log::Warning(std::string(what) + " \"" + std::string(name) + "\" is malformed; using the default");
  return fallback;
}

}  // namespace

AnimationCurve LoadCurve(const json& asset, std::string_view name, const AnimationCurve& fallback) {
  return LoadNamed(asset, name, fallback, "Curve");
}

Gradient LoadGradient(const json& asset, std::string_view name, const Gradient& fallback) {
  return LoadNamed(asset, name, fallback, "Gradient");
}

}  // namespace mw
