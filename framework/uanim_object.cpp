/*
 * Keeps an element's look as a UAnimState, converts it to and from JSON, and applies it to a node.
 * Jumps and timed moves both go through SetAnimState, which writes the node and replaces current,
 * so the next move can start from a copy of current. A timed move gives UAnim a step that blends
 * two frozen copies with Lerp; when ChangeState's move completes, SetState applies the full target
 * and transition is emptied, which lets Update play idle motion again. Awake must run before
 * Start, because it draws the clock offset that Start hands to the states.
 */
#include "framework/uanim_object.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>

#include <nlohmann/json.hpp>

#include "platform/random.h"
#include "framework/seeded_random.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {
namespace {

using json = nlohmann::json;

// The per-element idle offsets come from the run's one random source.
std::mt19937& OffsetRandom() { return Random::Get().engine(); }

// Fractional part, always in [0, 1).
float Frac(float t) {
  // fmod keeps the sign of its input, so -0.25 stays -0.25 here and the next line lifts it to
  // 0.75.
  float f = std::fmod(t, 1.f);
  if (f < 0) f += 1;
  // A tiny negative remainder such as -1e-9 rounds to exactly 1 when 1 is added, which would leave
  // the promised range; it becomes 0 instead.
  return f < 1 ? f : 0.f;
}

float ClockTime() { return static_cast<float>(Clock::Get().time()); }

// Clamps t itself, so callers may pass an overshooting time without leaving the segment from a to
// b.
UAnimState::Vec4 Lerp4(const UAnimState::Vec4& a, const UAnimState::Vec4& b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
}

// --- JSON

struct FlagName {
  Parameters flag;
  const char* name;
};
// Shared by StateReader::Flags and UAnimState::ToJson, so a renamed entry changes what is written
// and what can be read back. Matching is case-sensitive.
constexpr FlagName kFlagNames[] = {
    {Parameters::Enabled, "Enabled"}, {Parameters::Position, "Position"}, {Parameters::Scale, "Scale"},
    {Parameters::Angle, "Angle"},     {Parameters::Color, "Color"},       {Parameters::Size, "Size"},
    {Parameters::Anchors, "Anchors"}, {Parameters::Sprite, "Sprite"},
};

// Reads the fields of one state; the first malformed field ends it.
class StateReader {
 public:
  // Holds references only: both the JSON object and the state must outlive the reader. The state
  // is also where Fail gets the name for its message.
  StateReader(const json& j, UAnimState& s) : j_(j), s_(s) {}
  // Stays false after the first failure. Later reads still run and may still change the state, so
  // the caller has to check this at the end and throw the state away.
  bool ok = true;

  // True for a key whose value is null as well; the typed readers then reject that null as
  // malformed.
  bool Has(const char* key) const { return j_.contains(key); }

  // Like the other readers, leaves out untouched when the key is absent, so the defaults of
  // UAnimState survive.
  void Number(const char* key, float& out) {
    if (const json* v = Find(key)) {
      if (v->is_number())
        out = v->get<float>();
      else
        Fail(key);
    }
  }
  void Bool(const char* key, bool& out) {
    if (const json* v = Find(key)) {
      if (v->is_boolean())
        out = v->get<bool>();
      else
        Fail(key);
    }
  }
  void Text(const char* key, std::string& out) {
    if (const json* v = Find(key)) {
      if (v->is_string())
        out = v->get<std::string>();
      else
        Fail(key);
    }
  }
  // Needs an array of exactly count numbers. Elements are stored as they are checked, so a bad
  // third element leaves the first two already written.
  void Numbers(const char* key, float* out, size_t count) {
    const json* v = Find(key);
    if (!v) return;
    if (!v->is_array() || v->size() != count) return Fail(key);
    for (size_t i = 0; i < count; ++i) {
      if (!(*v)[i].is_number()) return Fail(key);
      out[i] = (*v)[i].get<float>();
    }
  }
  void Point(const char* key, Vec2& out) {
    // Starts from the present value, so an absent key writes the same point back.
    float xy[2] = {out.x, out.y};
    Numbers(key, xy, 2);
    out = {xy[0], xy[1]};
  }
  void Paint(const char* key, Color& out) {
    const json* v = Find(key);
    if (!v) return;
    if (v->is_string()) {
      if (auto c = Color::FromHex(v->get<std::string>())) {
        out = *c;
        return;
      }
      return Fail(key);
    }
    if (!v->is_array() || (v->size() != 3 && v->size() != 4)) return Fail(key);
    // Alpha starts at 1, so a three-number colour such as [1, 0, 0] comes out opaque.
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v->size(); ++i) {
      if (!(*v)[i].is_number()) return Fail(key);
      c[i] = (*v)[i].get<float>();
    }
    out = Color(c[0], c[1], c[2], c[3]);
  }
  void Curve(const char* key, AnimationCurve& out) {
    if (const json* v = Find(key)) {
      if (auto c = AnimationCurve::FromJson(*v))
        out = *c;
      else
        Fail(key);
    }
  }
  void Shades(const char* key, Gradient& out) {
    if (const json* v = Find(key)) {
      if (auto g = Gradient::FromJson(*v))
        out = *g;
      else
        Fail(key);
    }
  }
  void Flags(const char* key, Parameters& out) {
    const json* v = Find(key);
    if (!v) return;
    if (v->is_number_integer()) {
      // Keeps the eight defined flag bits and drops the rest: 259 becomes 3, which is Enabled and
      // Position.
      out = static_cast<Parameters>(v->get<int>() & 255);
      return;
    }
    if (!v->is_array()) return Fail(key);
    // Collected apart from out, so an unknown name in the list leaves the earlier flags as they
    // were.
    Parameters set = Parameters::None;
    for (const json& n : *v) {
      if (!n.is_string()) return Fail(key);
      std::string name = n.get<std::string>();
      auto it = std::find_if(std::begin(kFlagNames), std::end(kFlagNames),
                             [&](const FlagName& f) { return name == f.name; });
      if (it == std::end(kFlagNames)) return Fail(key);
      set |= it->flag;
    }
    out = set;
  }

 private:
  const json* Find(const char* key) const {
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  void Fail(const char* key) {
    // Only the first failure is logged, which keeps one bad state from filling the log.
    if (ok) Log::Error("UAnimState \"" + s_.name + "\": field \"" + key + "\" is malformed");
    ok = false;
  }
  const json& j_;
  UAnimState& s_;
};

// Serves only the unknown-field warning in FromJson. A field added to the reader must be added
// here too, or valid files will trigger that warning.
constexpr const char* kStateFields[] = {
    "name",        "usedParams",   "animSpeed",  "animOffset", "animCurve",  "animatePos",  "animateSize",
    "animateScale", "animateAngle", "animateColor", "anchors",  "pos",        "posCurveX",   "posCurveY",
    "size",        "sizeCurveX",   "sizeCurveY", "scale",      "scaleCurve", "angle",       "angleCurve",
    "sprite",      "color",        "gradient",   "gradientTS", "enabled",
};

// Clamps and rounds each channel to 0..255, so 0.5 gives 127.5, rounded to 128 and written as 80.
// Alpha is not included; GradientJson stores it in keys of its own.
std::string Hex(const Color& c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
  // Room for the hash sign, six digits and the terminating zero.
  char buf[8];
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b));
  return buf;
}

json GradientJson(const Gradient& g) {
  json colors = json::array(), alphas = json::array();
  for (const auto& k : g.colorKeys()) colors.push_back(json::array({k.time, Hex(k.color)}));
  for (const auto& k : g.alphaKeys()) alphas.push_back(json::array({k.time, k.alpha}));
  return json{{"colors", colors}, {"alphas", alphas}};
}

}  // namespace

// --- Params

int UAnimState::Params::enums() const {
  // The weights must equal the values of Parameters, since the result is used as the same bit set;
  // useEnabled with useScale gives 1 + 4 = 5.
  return (useEnabled ? 1 : 0) | (usePosition ? 2 : 0) | (useScale ? 4 : 0) | (useAngle ? 8 : 0) |
         (useColor ? 16 : 0) | (useSize ? 32 : 0) | (useAnchors ? 64 : 0) | (useSprite ? 128 : 0);
}

// The inverse of enums; bits above 128 are ignored.
UAnimState::Params UAnimState::Params::GetUsed(int used) {
  Params p;
  p.useEnabled = used & 1;
  p.usePosition = used & 2;
  p.useScale = used & 4;
  p.useAngle = used & 8;
  p.useColor = used & 16;
  p.useSize = used & 32;
  p.useAnchors = used & 64;
  p.useSprite = used & 128;
  return p;
}

// The union of both sets: 3 merged with 6 gives 7.
UAnimState::Params UAnimState::Params::Merge(const Params& a, const Params& b) { return GetUsed(a.enums() | b.enums()); }

// --- UAnimState

UAnimState UAnimState::Zero() {
  // Only the members whose defaults are not already zero, empty or false need resetting.
  UAnimState z;
  z.animSpeed = 0;
  z.scale = 0;
  z.color = Color(0, 0, 0, 0);
  z.gradientTS = 0;
  z.enabled = false;
  return z;
}

namespace {
// A given timeFrame is used as it is, without offset or speed. Otherwise a clock of 10 with offset
// 2 and speed 0.5 gives 6.
float StateTime(const UAnimState& s, std::optional<float> timeFrame) {
  return timeFrame ? *timeFrame : (ClockTime() + s.animOffset) * s.animSpeed;
}
}  // namespace

Vec2 UAnimState::GetAnimatedPos(std::optional<float> timeFrame) const {
  float t = StateTime(*this, timeFrame);
  return {posCurveX.Evaluate(t), posCurveY.Evaluate(t)};
}

Vec2 UAnimState::GetAnimatedSize(std::optional<float> timeFrame) const {
  float t = StateTime(*this, timeFrame);
  return {sizeCurveX.Evaluate(t), sizeCurveY.Evaluate(t)};
}

float UAnimState::GetAnimatedScale(std::optional<float> timeFrame) const {
  return scaleCurve.Evaluate(StateTime(*this, timeFrame));
}

float UAnimState::GetAnimatedAngle(std::optional<float> timeFrame) const {
  return angleCurve.Evaluate(StateTime(*this, timeFrame));
}

Color UAnimState::GetAnimatedColor(std::optional<float> timeFrame) const {
  // gradientTS applies only to the state's own clock. A caller passing a time must scale it first,
  // as Idle does. The gradient repeats once per unit, so 2.75 is looked up at 0.75.
  float t = timeFrame ? *timeFrame : StateTime(*this, std::nullopt) * gradientTS;
  return gradient.Evaluate(Frac(t));
}

UAnimState UAnimState::Lerp(const UAnimState& a, const UAnimState& b, float time, const AnimationCurve* animationCurve) {
  // A curve without keys is no easing at all (it would hold every transition at its start).
  if (animationCurve && animationCurve->length() > 0) time = animationCurve->Evaluate(time);
  float clamped = std::clamp(time, 0.f, 1.f);
  // Starting from Zero leaves all idle switches off and the fields b does not use at Zero's
  // values. Copying b's flags makes SetAnimState write only what was blended here.
  UAnimState r = Zero();
  r.usedParams = b.usedParams;
  if (b.Uses(Parameters::Position)) {
    // The idle curve is evaluated again on each call, so a transition heads for the moving target
    // and not for the resting position.
    Vec2 v = b.animatePos ? b.GetAnimatedPos() : b.pos;
    // When a does not set a position there is no meaningful start to blend from, so the element
    // takes b's position at once.
    r.pos = a.Uses(Parameters::Position) ? Vec2::Lerp(a.pos, v, clamped) : v;
  }
  if (b.Uses(Parameters::Scale)) {
    float v = b.animateScale ? b.GetAnimatedScale() : b.scale;
    // The eased time may leave [0, 1], so a curve can overshoot: from scale 1 to 2, an eased time
    // of 1.1 gives 2.1.
    r.scale = a.scale + time * (v - a.scale);
  }
  if (b.Uses(Parameters::Color)) r.color = Color::Lerp(a.color, b.color, clamped);
  if (b.Uses(Parameters::Angle)) {
    float v = b.animateAngle ? b.GetAnimatedAngle() : b.angle;
    r.angle = a.angle + time * (v - a.angle);
  }
  if (b.Uses(Parameters::Size)) {
    Vec2 v = b.animateSize ? b.GetAnimatedSize() : b.size;
    r.size = Vec2::Lerp(a.size, v, clamped);
  }
  if (b.Uses(Parameters::Anchors)) r.anchors = a.Uses(Parameters::Position) ? Lerp4(a.anchors, b.anchors, clamped) : b.anchors;
  return r;
}

// Fields are read into a default state and judged together at the end, so callers get a complete
// state or none.
std::optional<UAnimState> UAnimState::FromJson(const json& j) {
  if (!j.is_object()) {
    Log::Error("UAnimState: a state is not an object");
    return std::nullopt;
  }
  UAnimState s;
  StateReader in(j, s);
  // The name goes first so that the messages for the other fields can quote it.
  in.Text("name", s.name);
  // An unknown key only causes a warning; the state still loads.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (std::none_of(std::begin(kStateFields), std::end(kStateFields), [&](const char* f) { return it.key() == f; }))
      Log::Warning("UAnimState \"" + s.name + "\": unknown field \"" + it.key() + "\"");

  in.Number("animSpeed", s.animSpeed);
  in.Number("animOffset", s.animOffset);
  in.Curve("animCurve", s.animCurve);
  // Read through a plain array because Numbers fills consecutive floats; without the key the
  // anchors become zero, which is also their default.
  float anchors[4] = {0, 0, 0, 0};
  in.Numbers("anchors", anchors, 4);
  s.anchors = {anchors[0], anchors[1], anchors[2], anchors[3]};
  in.Point("pos", s.pos);
  in.Curve("posCurveX", s.posCurveX);
  in.Curve("posCurveY", s.posCurveY);
  in.Point("size", s.size);
  in.Curve("sizeCurveX", s.sizeCurveX);
  in.Curve("sizeCurveY", s.sizeCurveY);
  in.Number("scale", s.scale);
  in.Curve("scaleCurve", s.scaleCurve);
  in.Number("angle", s.angle);
  in.Curve("angleCurve", s.angleCurve);
  in.Text("sprite", s.sprite);
  in.Paint("color", s.color);
  in.Shades("gradient", s.gradient);
  in.Number("gradientTS", s.gradientTS);
  in.Bool("enabled", s.enabled);

  // An idle curve given without its switch means the author wants it to play.
  s.animatePos = in.Has("posCurveX") || in.Has("posCurveY");
  s.animateSize = in.Has("sizeCurveX") || in.Has("sizeCurveY");
  s.animateScale = in.Has("scaleCurve");
  s.animateAngle = in.Has("angleCurve");
  s.animateColor = in.Has("gradient");
  // The switches are read after the curves have set them, so an explicit false beats the presence
  // of a curve and keeps it stored but not playing.
  in.Bool("animatePos", s.animatePos);
  in.Bool("animateSize", s.animateSize);
  in.Bool("animateScale", s.animateScale);
  in.Bool("animateAngle", s.animateAngle);
  in.Bool("animateColor", s.animateColor);

  // An explicit set replaces the implied one entirely: with "pos" present but Position not listed,
  // the position is read yet not marked as used.
  if (in.Has("usedParams")) {
    in.Flags("usedParams", s.usedParams);
  } else {
    // Without a set, {"pos": [0, 40], "scale": 1} yields Position and Scale, 2 + 4 = 6. Idle
    // curves add no flag.
    const std::pair<const char*, Parameters> implied[] = {
        {"enabled", Parameters::Enabled}, {"pos", Parameters::Position}, {"scale", Parameters::Scale},
        {"angle", Parameters::Angle},     {"color", Parameters::Color},  {"size", Parameters::Size},
        {"anchors", Parameters::Anchors}, {"sprite", Parameters::Sprite},
    };
    for (const auto& [key, flag] : implied)
      if (in.Has(key)) s.usedParams |= flag;
  }
  if (!in.ok) return std::nullopt;
  return s;
}

// Flags and idle switches are always written out, so reading the result back does not infer them
// from the value fields, which are always present too.
json UAnimState::ToJson() const {
  json flags = json::array();
  for (const FlagName& f : kFlagNames)
    if (Uses(f.flag)) flags.push_back(f.name);
  json j = {
      {"name", name},
      {"usedParams", flags},
      {"animSpeed", animSpeed},
      {"animOffset", animOffset},
      {"animatePos", animatePos},
      {"animateSize", animateSize},
      {"animateScale", animateScale},
      {"animateAngle", animateAngle},
      {"animateColor", animateColor},
      {"anchors", json::array({anchors.x, anchors.y, anchors.z, anchors.w})},
      {"pos", json::array({pos.x, pos.y})},
      {"size", json::array({size.x, size.y})},
      {"scale", scale},
      {"angle", angle},
      {"sprite", sprite},
      {"color", json::array({color.r, color.g, color.b, color.a})},
      {"gradientTS", gradientTS},
      {"enabled", enabled},
  };
  // Empty curves are left out; FromJson then keeps its default, empty curve.
  const std::pair<const char*, const AnimationCurve*> curves[] = {
      {"animCurve", &animCurve},   {"posCurveX", &posCurveX},   {"posCurveY", &posCurveY},
      {"sizeCurveX", &sizeCurveX}, {"sizeCurveY", &sizeCurveY}, {"scaleCurve", &scaleCurve},
      {"angleCurve", &angleCurve},
  };
  for (const auto& [key, curve] : curves)
    if (curve->length() > 0) j[key] = curve->ToJson();
  if (!(gradient == Gradient())) j["gradient"] = GradientJson(gradient);
  return j;
}

// --- Builder

UAnimState::Builder& UAnimState::Builder::Enabled(bool enabled) {
  s_.enabled = enabled;
  s_.usedParams |= Parameters::Enabled;
  return *this;
}
// As with the other value setters, the flag is what makes Lerp and SetAnimState honour the value;
// setting the member alone would have no visible effect.
UAnimState::Builder& UAnimState::Builder::Pos(Vec2 pos) {
  s_.pos = pos;
  s_.usedParams |= Parameters::Position;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::Scale(float scale) {
  s_.scale = scale;
  s_.usedParams |= Parameters::Scale;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::Angle(float angle) {
  s_.angle = angle;
  s_.usedParams |= Parameters::Angle;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::Color(mw::Color color) {
  s_.color = color;
  s_.usedParams |= Parameters::Color;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::Size(Vec2 size) {
  s_.size = size;
  s_.usedParams |= Parameters::Size;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::Anchors(Vec2 min, Vec2 max) {
  // Packed as lower corner in x, y and upper corner in z, w, the layout SetAnimState unpacks.
  s_.anchors = {min.x, min.y, max.x, max.y};
  s_.usedParams |= Parameters::Anchors;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::Sprite(std::string sprite) {
  s_.sprite = std::move(sprite);
  s_.usedParams |= Parameters::Sprite;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::Curve(AnimationCurve easing) {
  s_.animCurve = std::move(easing);
  return *this;
}
// The offset holds only until the state belongs to a started UAnimObject, whose own animOffset
// then replaces it in the states map.
UAnimState::Builder& UAnimState::Builder::IdleClock(float speed, float offset) {
  s_.animSpeed = speed;
  s_.animOffset = offset;
  return *this;
}
// Turns on the idle switch but does not mark Position as used. Idle looks only at the switch,
// while Lerp and SetAnimState look at the flag, so call Pos as well if a transition should move
// there. The other idle setters work the same way.
UAnimState::Builder& UAnimState::Builder::IdlePos(AnimationCurve x, AnimationCurve y) {
  s_.posCurveX = std::move(x);
  s_.posCurveY = std::move(y);
  s_.animatePos = true;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::IdleSize(AnimationCurve x, AnimationCurve y) {
  s_.sizeCurveX = std::move(x);
  s_.sizeCurveY = std::move(y);
  s_.animateSize = true;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::IdleScale(AnimationCurve curve) {
  s_.scaleCurve = std::move(curve);
  s_.animateScale = true;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::IdleAngle(AnimationCurve curve) {
  s_.angleCurve = std::move(curve);
  s_.animateAngle = true;
  return *this;
}
UAnimState::Builder& UAnimState::Builder::IdleColor(Gradient gradient, float timeScale) {
  s_.gradient = std::move(gradient);
  s_.gradientTS = timeScale;
  s_.animateColor = true;
  return *this;
}

// --- UAnimObject

UAnimObject::UAnimObject(std::vector<UAnimState> authored) : animStates(std::move(authored)) { OnAfterLoad(); }

// The given current state is only stored here and is not added to the named states; Awake puts it
// on the node.
UAnimObject::UAnimObject(std::vector<UAnimState> authored, UAnimState authoredCurrent)
    : current(std::move(authoredCurrent)), animStates(std::move(authored)) {
  OnAfterLoad();
}

// Running steps hold a raw pointer to this object, so they must end before it goes away.
UAnimObject::~UAnimObject() { StopOwnTasks(); }

// Finds the node's own Image on first use and remembers it; while there is none, each call looks
// again and returns null.
Image* UAnimObject::Img() {
  if (!image && node()) image = node()->GetComponent<Image>();
  return image;
}

// Covers both kinds of move: the single one in transition and the two-leg passes in legs_.
void UAnimObject::StopOwnTasks() {
  transition.Stop();
  for (auto& leg : legs_) leg.Stop();
  legs_.clear();
}

void UAnimObject::Awake() {
  awake_ = true;
  SetAnimState(current);
  // A random offset in [-360, 360) keeps elements sharing the same idle curves from moving in
  // step.
  animOffset = std::uniform_real_distribution<float>(-360.f, 360.f)(OffsetRandom());
}

void UAnimObject::Start() {
  started_ = true;
  // Gives the states the element's offset, so the target values that Lerp computes use the same
  // shift as Idle.
  for (auto& [key, state] : states) state.animOffset = animOffset;
}

void UAnimObject::Update() {
  // Tests for an empty handle, not for a finished task: idle motion waits until ChangeState's
  // completion has applied the target and reset the handle.
  if (!transition.IsSet()) Idle();
}

void UAnimObject::OnDestroy() { StopOwnTasks(); }

// Plays the curves on the element's own offset and the current state's speed. Scale, angle,
// position and size are also written into current, so a transition starting now leaves from the
// pose on screen.
void UAnimObject::Idle() {
  Node* r = RectNode();
  if (!r) return;
  float t = static_cast<float>((Clock::Get().ambientTime() + animOffset) * current.animSpeed);
  if (current.animateScale) {
    float s = current.scaleCurve.Evaluate(t);
    r->scale = s;
    current.scale = s;
  }
  if (current.animateAngle) {
    float a = current.angleCurve.Evaluate(t);
    r->rotation = a;
    current.angle = a;
  }
  if (current.animatePos) {
    Vec2 p{current.posCurveX.Evaluate(t), current.posCurveY.Evaluate(t)};
    r->anchoredPosition = p;
    current.pos = p;
  }
  if (current.animateSize) {
    Vec2 z{current.sizeCurveX.Evaluate(t), current.sizeCurveY.Evaluate(t)};
    r->sizeDelta = z;
    current.size = z;
  }
  // The time is multiplied by gradientTS here because GetAnimatedColor takes a given time
  // unscaled.
  if (current.animateColor)
    if (Image* im = Img()) im->color = current.GetAnimatedColor(t * current.gradientTS);
}

// Writes only the values the state marks as used, but replaces current as a whole. Enabled and
// Sprite are left to SetState, so the steps of a transition never toggle visibility or swap the
// picture. With no node, only current changes.
void UAnimObject::SetAnimState(const UAnimState& state) {
  UAnimState next = state;  // state may be current itself
  if (Node* r = RectNode()) {
    if (next.Uses(Parameters::Position)) r->anchoredPosition = next.pos;
    if (next.Uses(Parameters::Scale)) r->scale = next.scale;
    if (next.Uses(Parameters::Angle)) r->rotation = next.angle;
    if (next.Uses(Parameters::Color))
      if (Image* im = Img()) im->color = next.color;
    if (next.Uses(Parameters::Size)) r->sizeDelta = next.size;
    if (next.Uses(Parameters::Anchors)) {
      r->anchorMin = {next.anchors.x, next.anchors.y};
      r->anchorMax = {next.anchors.z, next.anchors.w};
    }
  }
  next.name = "current : " + next.name;
  current = std::move(next);
}

void UAnimObject::SetState(const std::string& stateName) {
  auto it = states.find(stateName);
  if (it == states.end()) {
    Log::Error("Animation State Nod Found: [" + stateName + "]");
    return;
  }
  SetState(it->second);
}

void UAnimObject::SetState(const UAnimState& stateRef) {
  UAnimState state = stateRef;  // survives anything the steps below change
  // A transition still running would overwrite this state on its next step.
  if (transition.IsRunning()) transition.Stop();
  SetAnimState(state);
  if (state.Uses(Parameters::Enabled)) {
    if (node()) node()->SetActive(state.enabled);
    if (Image* im = Img()) im->SetEnabled(state.enabled);
    current.enabled = state.enabled;
  }
  if (state.Uses(Parameters::Sprite)) {
    if (Image* im = Img()) im->sprite = state.sprite;
    current.sprite = state.sprite;
  }
}

// Blends from a copy of current to a copy of the named state over length seconds, then applies the
// target in full. An unknown name is logged and leaves a running transition alone; its handle is
// what the caller gets back.
UAnimHandle UAnimObject::ChangeState(const std::string& targetState, float length, std::function<void()> callback) {
  // A frozen copy is needed because each step replaces current; blending from the live value would
  // compound the progress.
  auto from = std::make_shared<const UAnimState>(current);
  auto it = states.find(targetState);
  if (it == states.end()) {
    Log::Error("Animation State Nod Found: " + targetState + " - go: " + (node() ? node()->name : std::string()));
    return transition;
  }
  auto to = std::make_shared<const UAnimState>(it->second);
  // The element must be active for its task to run. A target that hides it does so only at
  // completion, through SetState, so a fade-out stays visible to its end. The component must
  // already sit on a node.
  node()->SetActive(true);
  if (Image* im = Img()) im->SetEnabled(true);
  // Stopping the old move first leaves one writer on the node and drops the old move's callback.
  if (transition.IsRunning()) transition.Stop();
  transition = UAnim::CustomAnim(
      node(), [this, from, to](float p) { SetAnimState(UAnimState::Lerp(*from, *to, p, &to->animCurve)); },
      [this, to, callback = std::move(callback)] {
        // Lerp carries no idle curves, sprite or visibility, so the complete target is applied
        // here.
        SetState(*to);
        // Emptied before the callback runs: a callback that starts another ChangeState stores a
        // new handle, which a later reset would lose.
        transition.Reset();
        if (callback) callback();
      },
      false, length);
  return transition;
}

void UAnimObject::ModifyState(const std::string& targetState, bool animate, std::function<void()> callback,
                              float length) {
  // callback and length count only for the animated path; the immediate one does not call
  // callback.
  if (animate)
    ChangeState(targetState, length, std::move(callback));
  else
    SetState(targetState);
}

void UAnimObject::SetStates(const std::vector<UAnimObject*>& objs, const std::string& stateName) {
  // Null entries are skipped. Each element starts its own 0.6 second transition, and one without
  // that state only logs an error.
  for (UAnimObject* o : objs)
    if (o) o->ChangeState(stateName, 0.6f, {});
}

void UAnimObject::TryStopTransition() {
  if (transition.IsRunning()) transition.Stop();
}

void UAnimObject::SetStateWithAnim(const std::string& animationName, const std::string& targetName, float duration) {
  auto a = states.find(animationName);
  auto b = states.find(targetName);
  // Both names are checked before anything starts, so a missing target does not leave the element
  // halfway.
  if (a == states.end() || b == states.end()) {
    Log::Info("state [" + animationName + "||" + targetName + "] not found");
    return;
  }
  SetStateWithAnim(a->second, b->second, duration);
}

void UAnimObject::SetStateWithAnim(const UAnimState& animation, const UAnimState& target, float duration) {
  // Drops finished legs so that the list does not grow with each pass.
  std::erase_if(legs_, [](const UAnimHandle& h) { return !h.IsRunning(); });
  auto from = std::make_shared<const UAnimState>(current);
  auto mid = std::make_shared<const UAnimState>(animation);
  auto to = std::make_shared<const UAnimState>(target);
  UAnimHandle first = UAnim::CustomAnim(
      node(), [this, from, mid](float p) { SetAnimState(UAnimState::Lerp(*from, *mid, p, &mid->animCurve)); },
      [this, mid, to, duration] {
        // The second leg starts from mid itself, the look the first leg ended on, and is recorded
        // too so that StopOwnTasks can reach it.
        legs_.push_back(UAnim::CustomAnim(
            node(), [this, mid, to](float p) { SetAnimState(UAnimState::Lerp(*mid, *to, p, &to->animCurve)); }, {},
            false, duration));
      },
      false, duration);
  legs_.push_back(first);
}

// --- authoring and stored form

std::string UAnimObject::Insert(UAnimState state) {
  // A taken name grows letter by letter until it is free, so "open" may become "openk"; existing
  // states are never overwritten.
  if (states.count(state.name)) {
    SeededRandom random;
    while (states.count(state.name)) state.name += static_cast<char>('a' + random.Next(0, 26));
  }
  // States joining after the start share the element's idle clock like the rest.
  if (started_) state.animOffset = animOffset;
  // Saved first because the state is moved into the map on the next line.
  std::string name = state.name;
  states.emplace(name, std::move(state));
  return name;
}

std::string UAnimObject::AddState(UAnimState state) {
  // Insert works on a copy, so the list keeps the authored animOffset; only the possibly changed
  // name is carried over.
  std::string name = Insert(state);
  state.name = name;
  animStates.push_back(std::move(state));
  return name;
}

void UAnimObject::AddStates(const std::vector<UAnimState>& list) {
  for (const auto& s : list) AddState(s);
}

// Points into the map: valid as long as that entry is not removed, which OnAfterLoad does when it
// rebuilds the map. Null for an unknown name.
const UAnimState* UAnimObject::GetState(const std::string& stateName) const {
  auto it = states.find(stateName);
  return it == states.end() ? nullptr : &it->second;
}

bool UAnimObject::LoadStates(const json& j) {
  const json* list = &j;
  std::optional<UAnimState> loadedCurrent;
  if (j.is_object()) {
    auto it = j.find("states");
    if (it == j.end()) {
      Log::Error("UAnimObject: no \"states\" list");
      return false;
    }
    list = &*it;
    if (auto c = j.find("current"); c != j.end()) {
      loadedCurrent = UAnimState::FromJson(*c);
      if (!loadedCurrent) return false;
    }
  }
  if (!list->is_array()) {
    Log::Error("UAnimObject: the states are not a list");
    return false;
  }
  // Everything is parsed before anything is added, so one bad state leaves the element as it was.
  std::vector<UAnimState> loaded;
  for (const json& s : *list) {
    auto state = UAnimState::FromJson(s);
    if (!state) return false;
    loaded.push_back(std::move(*state));
  }
  // Adds to the states already present and does not replace them; a name already in use gets
  // letters appended.
  AddStates(loaded);
  if (loadedCurrent) {
    current = std::move(*loadedCurrent);
    if (awake_) SetAnimState(current);  // as creation would have done
  }
  return true;
}

json UAnimObject::ToJson() {
  // Refills the list first, so states put straight into the map are stored as well.
  OnBeforeStore();
  json list = json::array();
  for (const auto& s : animStates) list.push_back(s.ToJson());
  return json{{"current", current.ToJson()}, {"states", list}};
}

// The map decides both content and order: afterwards the list is sorted by key and no longer in
// the order of adding.
void UAnimObject::OnBeforeStore() {
  animStates.clear();
  for (const auto& [key, state] : states) animStates.push_back(state);
}

void UAnimObject::OnAfterLoad() {
  states.clear();
  // The name is written back so that list and map agree when a duplicate had to be renamed.
  for (auto& s : animStates) s.name = Insert(s);
}

}  // namespace mw
