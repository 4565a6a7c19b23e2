#pragma once
// Animated interface elements. An element carries named states of its rectangle (and of
// an optional image) and goes to one at once or through a timed transition; between
// transitions the current state's idle animation (wobble, pulse, colour cycle) plays.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/uanim.h"
#include "platform/color.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class Image;

// What a state sets.
enum class Parameters : int {
  None = 0,
  Enabled = 1,    // visibility of the element and of its image
  Position = 2,   // anchored position
  Scale = 4,      // uniform scale
  Angle = 8,      // rotation in degrees
  Color = 16,     // image colour
  Size = 32,      // size of the rectangle
  Anchors = 64,   // lower and upper anchors
  Sprite = 128,   // picture of the image
};

constexpr Parameters operator|(Parameters a, Parameters b) {
  return static_cast<Parameters>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr Parameters operator&(Parameters a, Parameters b) {
  return static_cast<Parameters>(static_cast<int>(a) & static_cast<int>(b));
}
constexpr Parameters& operator|=(Parameters& a, Parameters b) { return a = a | b; }
constexpr bool HasFlag(Parameters set, Parameters flag) { return (set & flag) != Parameters::None; }

struct UAnimState {
  // Lower anchor (x, y), upper anchor (z, w).
  struct Vec4 {
    float x = 0, y = 0, z = 0, w = 0;
    bool operator==(const Vec4&) const = default;
  };

  // The flag set as booleans, for the authoring tools.
  struct Params {
    bool useEnabled = false, usePosition = false, useScale = false, useAngle = false, useColor = false,
         useSize = false, useAnchors = false, useSprite = false;
    int enums() const;
    static Params GetUsed(int usedParams);
    static Params Merge(const Params& a, const Params& b);
    bool operator==(const Params&) const = default;
  };

  std::string name;
  Parameters usedParams = Parameters::None;
  float animSpeed = 1;
  float animOffset = 0;
  AnimationCurve animCurve;  // easing of a transition into this state; none = linear
  bool animatePos = false;
  bool animateSize = false;
  bool animateScale = false;
  bool animateAngle = false;
  bool animateColor = false;
  Vec4 anchors;
  Vec2 pos;
  AnimationCurve posCurveX, posCurveY;
  Vec2 size;
  AnimationCurve sizeCurveX, sizeCurveY;
  float scale = 1;
  AnimationCurve scaleCurve;
  float angle = 0;
  AnimationCurve angleCurve;
  std::string sprite;  // empty = none
  Color color{1, 1, 1, 1};
  Gradient gradient;
  float gradientTS = 1;
  bool enabled = true;

  UAnimState() = default;
  explicit UAnimState(std::string name_) : name(std::move(name_)) {}
  // Every number 0, no name, colour (0, 0, 0, 0), hidden: where Lerp starts.
  static UAnimState Zero();

  bool Uses(Parameters p) const { return HasFlag(usedParams, p); }

  // Idle values at timeFrame, or by the state's own clock ((game time + animOffset) * animSpeed).
  Vec2 GetAnimatedPos(std::optional<float> timeFrame = std::nullopt) const;
  Vec2 GetAnimatedSize(std::optional<float> timeFrame = std::nullopt) const;
  float GetAnimatedScale(std::optional<float> timeFrame = std::nullopt) const;
  float GetAnimatedAngle(std::optional<float> timeFrame = std::nullopt) const;
  // The gradient at the fractional part of the time (times gradientTS on the state's own clock).
  Color GetAnimatedColor(std::optional<float> timeFrame = std::nullopt) const;

  // The in-between state at time (eased by animationCurve when it has keys), filling only
  // what b uses. Scale and angle follow the eased time unclamped; the rest clamp it to [0, 1].
  static UAnimState Lerp(const UAnimState& a, const UAnimState& b, float time,
                         const AnimationCurve* animationCurve = nullptr);

  // An object with the fields by name: "pos"/"size" [x, y], "anchors" [x, y, z, w], "color"
  // "#hex" or [r, g, b, a], curves and "gradient" in the curve file form, "usedParams" a
  // number or a list of flag names. Without "usedParams" the value fields present set the
  // flags. nullopt (logged) when a field has the wrong shape.
  static std::optional<UAnimState> FromJson(const nlohmann::json& j);
  nlohmann::json ToJson() const;

  class Builder;
  static Builder Make(std::string name);

  bool operator==(const UAnimState&) const = default;
};

// Scene-code authoring: UAnimState::Make("open").Pos({0, 40}).Scale(1).Color(c).
// Each value setter also marks the value as used.
class UAnimState::Builder {
 public:
  explicit Builder(std::string name) : s_(std::move(name)) {}
  Builder& Enabled(bool enabled);
  Builder& Pos(Vec2 pos);
  Builder& Scale(float scale);
  Builder& Angle(float angle);
  Builder& Color(mw::Color color);
  Builder& Size(Vec2 size);
  Builder& Anchors(Vec2 min, Vec2 max);
  Builder& Sprite(std::string sprite);
  Builder& Curve(AnimationCurve easing);  // transition easing
  Builder& IdleClock(float speed, float offset = 0);
  Builder& IdlePos(AnimationCurve x, AnimationCurve y);
  Builder& IdleSize(AnimationCurve x, AnimationCurve y);
  Builder& IdleScale(AnimationCurve curve);
  Builder& IdleAngle(AnimationCurve curve);
  Builder& IdleColor(Gradient gradient, float timeScale = 1);
  UAnimState Build() const { return s_; }
  operator UAnimState() const { return s_; }  // NOLINT: reads as the state it builds

 private:
  UAnimState s_;
};

inline UAnimState::Builder UAnimState::Make(std::string name) { return Builder(std::move(name)); }

// The animated element, acting on its node's rectangle and on an image (the node's own
// Image while none is set).
class UAnimObject : public Component {
 public:
  UAnimObject() = default;
  explicit UAnimObject(std::vector<UAnimState> authored);
  UAnimObject(std::vector<UAnimState> authored, UAnimState authoredCurrent);
  ~UAnimObject() override;

  Parameters usedParams = Parameters::None;
  Node* rectTransform = nullptr;  // the own node when left unset
  float animOffset = 0;
  Image* image = nullptr;
  UAnimState current{"current"};
  std::vector<UAnimState> animStates;       // stored form, in authored order
  std::map<std::string, UAnimState> states;  // built from animStates
  UAnimHandle transition;

  void SetAnimState(const UAnimState& state);
  void SetState(const std::string& stateName);
  void SetState(const UAnimState& state);
  UAnimHandle ChangeState(const std::string& targetState, float length, std::function<void()> callback = {});
  void ModifyState(const std::string& targetState, bool animate, std::function<void()> callback = {},
                   float length = 0.6f);
  static void SetStates(const std::vector<UAnimObject*>& objs, const std::string& stateName);
  void TryStopTransition();
  void SetStateWithAnim(const std::string& animationName, const std::string& targetName, float duration);
  void SetStateWithAnim(const UAnimState& animation, const UAnimState& target, float duration);

  // --- authoring
  // Adds to animStates and states; a taken name gets random lowercase letters appended.
  // Returns the name the state got.
  std::string AddState(UAnimState state);
  void AddStates(const std::vector<UAnimState>& list);
  bool HasState(const std::string& stateName) const { return states.count(stateName) > 0; }
  const UAnimState* GetState(const std::string& stateName) const;
  // A list of states, or {"current": state, "states": [...]}; adds them in order. False
  // (logged) when the shape is wrong; nothing is added then.
  bool LoadStates(const nlohmann::json& j);
  // {"current": ..., "states": [...]} after OnBeforeStore.
  nlohmann::json ToJson();

  // --- stored form
  void OnBeforeStore();  // animStates refilled from states
  void OnAfterLoad();    // states rebuilt from animStates, names made unique

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Node* RectNode() const { return rectTransform ? rectTransform : node(); }
  Image* Img();
  void Idle();
  void StopOwnTasks();
  std::string Insert(UAnimState state);  // into states under a free name
  bool awake_ = false;
  bool started_ = false;
  std::vector<UAnimHandle> legs_;  // two-leg passes in flight
};

}  // namespace mw
