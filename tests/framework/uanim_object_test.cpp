/*
 * Drives an animated UI element through named states and checks what reaches its node and image.
 * SetState applies a state at once, ChangeState blends towards one under a handle and calls back
 * at the end, and SetStateWithAnim runs two legs without a handle. Only values flagged as used by
 * the target are applied, and the in-between state becomes the start of the next blend. While the
 * handle is set, idle curves are held back. The remaining tests cover blending rules, unique
 * naming and the JSON form.
 */
#include "framework/uanim_object.h"

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {
namespace {

using json = nlohmann::json;

// A quarter-second transition takes 16 frames of this step and a half-second one 32.
constexpr double kDt = 1.0 / 64;  // exact clock sums: the frame a transition ends on is certain

const Color kRed(1, 0, 0, 0.5f);

// The states differ in which values they use, and the tests rely on the gaps: "closed" says
// nothing about visibility, "hidden" holds only visibility and "shrunk" only scale. Giving one of
// them another value changes what several tests prove.
std::vector<UAnimState> AuthoredStates() {
  return {
      UAnimState::Make("open").Enabled(true).Pos({0, 100}).Scale(1).Angle(0).Color(Color(1, 1, 1, 1)).Size({200, 100})
          .Anchors({0.5f, 0.5f}, {0.5f, 0.5f}),
      UAnimState::Make("closed").Pos({0, -100}).Scale(0.5f).Angle(90).Color(kRed).Size({100, 50})
          .Anchors({0, 0}, {1, 1}),
      UAnimState::Make("hidden").Enabled(false),
      UAnimState::Make("shrunk").Scale(0.2f),
      UAnimState::Make("icon").Sprite("gem"),
  };
}

// Each test gets a fresh engine with one panel that has both an image and the animated component.
class UAnimObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is reached globally and outlives a test's engine, so time and speed are put back
    // before anything is created.
    Clock::Get().Reset();
    Clock::Get().timeScale = 1;
    node = engine.sceneRoot()->CreateChild("panel");
    image = node->AddComponent<Image>();
    obj = node->AddComponent<UAnimObject>(AuthoredStates());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      // Counted before the engine runs, so a callback fired inside the frame reads that frame's
      // number, starting at 1.
      ++frame;
      engine.Frame(kDt);
    }
  }

  Engine engine;
  // These pointers are borrowed: the objects are created through the engine's scene, and the tests
  // never delete them directly.
  Node* node = nullptr;
  Image* image = nullptr;
  UAnimObject* obj = nullptr;
  int frame = 0;
};

void ExpectVec(Vec2 got, Vec2 want, float tol = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tol);
  EXPECT_NEAR(got.y, want.y, tol);
}

// --- SetState

TEST_F(UAnimObjectTest, SetStateAppliesTheUsedValuesAtOnce) {
  // No state holds this position, so a stray write by "shrunk" would show.
  node->anchoredPosition = {7, 7};
  obj->SetState("shrunk");
  EXPECT_FLOAT_EQ(node->scale, 0.2f);
  ExpectVec(node->anchoredPosition, {7, 7});  // not used by the state
  obj->SetState("closed");
  ExpectVec(node->anchoredPosition, {0, -100});
  EXPECT_FLOAT_EQ(node->scale, 0.5f);
  EXPECT_FLOAT_EQ(node->rotation, 90);
  EXPECT_EQ(image->color, kRed);
  ExpectVec(node->sizeDelta, {100, 50});
  ExpectVec(node->anchorMin, {0, 0});
  ExpectVec(node->anchorMax, {1, 1});
  // The live state is a copy under its own name: a fixed prefix followed by the applied state's
  // name.
  EXPECT_EQ(obj->current.name, "current : closed");
}

TEST_F(UAnimObjectTest, SetStateShowsHidesAndSetsThePicture) {
  obj->SetState("hidden");
  // One flag drives both the node's active state and the image's enabled state.
  EXPECT_FALSE(node->activeSelf());
  EXPECT_FALSE(image->enabled());
  EXPECT_FALSE(obj->current.enabled);
  obj->SetState("open");
  EXPECT_TRUE(node->activeSelf());
  EXPECT_TRUE(image->enabled());
  obj->SetState("icon");
  EXPECT_EQ(image->sprite, "gem");
  EXPECT_EQ(obj->current.sprite, "gem");
}

TEST_F(UAnimObjectTest, SetStateOfAMissingNameChangesNothing) {
  LogCapture log;
  obj->SetState("closed");
  // Taken by value, so the later comparison is with the state as it was before the failed call.
  UAnimState before = obj->current;
  obj->SetState("nope");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Animation State Nod Found: [nope]"));
  EXPECT_EQ(obj->current, before);
  ExpectVec(node->anchoredPosition, {0, -100});
}

TEST_F(UAnimObjectTest, ElementWithoutImageStillShowsAndHides) {
  Node* bare = engine.sceneRoot()->CreateChild("bare");
  auto* o = bare->AddComponent<UAnimObject>(AuthoredStates());
  o->SetState("closed");
  o->SetState("icon");
  // The picture is recorded in the live state even with no image to show it.
  EXPECT_EQ(o->current.sprite, "gem");
  o->SetState("hidden");
  EXPECT_FALSE(bare->activeSelf());
  // "closed" does not use the visibility flag, yet starting a transition shows the hidden node.
  o->ChangeState("closed", 0.25f);
  EXPECT_TRUE(bare->activeSelf());
  Frames(20);
  ExpectVec(bare->anchoredPosition, {0, -100});
}

// --- ChangeState

TEST_F(UAnimObjectTest, EnabledOnlyTargetHidesOnlyAtTheEnd) {
  obj->SetState("open");
  std::vector<int> calls;
  bool hiddenAtCallback = false;
  obj->ChangeState("hidden", 0.25f, [&] {
    calls.push_back(frame);
    // Visibility is sampled inside the callback to prove that hiding comes before the call.
    hiddenAtCallback = !node->activeSelf() && !image->enabled();
  });
  // Sixteen frames add up to exactly 0.25 s and the element is still visible after them; hiding,
  // callback and handle reset all come on frame 17.
  for (int f = 1; f <= 16; ++f) {
    Frames(1);
    EXPECT_TRUE(node->activeSelf()) << "frame " << f;
  }
  Frames(1);
  EXPECT_EQ(calls, std::vector<int>{17});
  EXPECT_TRUE(hiddenAtCallback);
  EXPECT_FALSE(obj->transition.IsSet());
}

TEST_F(UAnimObjectTest, ChangeStateShowsAHiddenElementFirst) {
  obj->SetState("hidden");
  UAnimHandle h = obj->ChangeState("closed", 0.25f);
  EXPECT_TRUE(node->activeSelf());
  EXPECT_TRUE(image->enabled());
  EXPECT_TRUE(h.IsRunning());
  // The returned handle and the one the component keeps refer to the same transition.
  EXPECT_EQ(h, obj->transition);
}

TEST_F(UAnimObjectTest, InterruptedChangeStateNeverCallsBackAndTheNextStartsWhereItIs) {
  obj->SetState("open");
  int first = 0, second = 0;
  obj->ChangeState("closed", 0.5f, [&] { ++first; });
  Frames(16);  // halfway
  Vec2 mid = node->anchoredPosition;
  float midScale = node->scale;
  // Guards the test itself: a position already at either end would make the check for a jump
  // meaningless.
  ASSERT_GT(mid.y, -100);
  ASSERT_LT(mid.y, 100);
  obj->ChangeState("open", 0.5f, [&] { ++second; });
  ExpectVec(node->anchoredPosition, mid);  // the first step of the new one is at progress 0
  EXPECT_FLOAT_EQ(node->scale, midScale);
  // Forty frames outlast the 32 of the second blend, leaving time for a wrongly surviving first
  // callback to fire.
  Frames(40);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  ExpectVec(node->anchoredPosition, {0, 100});
}

TEST_F(UAnimObjectTest, ChangeStateToAMissingNameLeavesTheRunningOneAlone) {
  LogCapture log;
  obj->SetState("open");
  int first = 0, missing = 0;
  UAnimHandle running = obj->ChangeState("closed", 0.25f, [&] { ++first; });
  UAnimHandle got = obj->ChangeState("nope", 0.25f, [&] { ++missing; });
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Animation State Nod Found: nope - go: panel"));
  // The caller gets the handle of the transition already running, so a valid handle does not prove
  // that the requested state exists.
  EXPECT_EQ(got, running);
  Frames(20);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(missing, 0);
  ExpectVec(node->anchoredPosition, {0, -100});
}

TEST_F(UAnimObjectTest, PositionJumpsWhenTheFromStateHasNone) {
  obj->SetState("shrunk");  // scale only
  // "open" uses position and anchors but the start state has no position to blend from, so both
  // take their final values on the first step.
  obj->ChangeState("open", 0.5f);
  ExpectVec(node->anchoredPosition, {0, 100});
  ExpectVec(node->anchorMin, {0.5f, 0.5f});
  EXPECT_FLOAT_EQ(node->scale, 0.2f) << "scale still blends from where it was";
  Frames(16);
  EXPECT_GT(node->scale, 0.2f);
  EXPECT_LT(node->scale, 1);
}

TEST_F(UAnimObjectTest, AfterAnInterruptionUnusedValuesStartFromZero) {
  obj->SetState("closed");
  obj->ChangeState("shrunk", 0.5f);
  Frames(8);
  obj->ChangeState("closed", 0.5f);  // from the in-between state, which holds no colour
  // A blend result carries only the flags of its target. Broken off on the way to "shrunk", it
  // holds scale alone, with colour and angle at zero. The next blend starts from those zeros,
  // although the node was still red at 90 degrees.
  EXPECT_EQ(image->color, Color(0, 0, 0, 0));
  EXPECT_FLOAT_EQ(node->rotation, 0);
}

TEST_F(UAnimObjectTest, OvershootingCurveOvershootsScaleOnly) {
  // A copy is edited, so the authored "closed" keeps its own curve.
  UAnimState b = *obj->GetState("closed");
  b.animCurve = AnimationCurve({{0, 0, 0, 0}, {0.5f, 1.5f, 0, 0}, {1, 1, 0, 0}});
  obj->AddState(b);  // as "closed" + letters
  std::string name;
  for (auto& [k, s] : obj->states)
    if (k != "closed" && k.rfind("closed", 0) == 0) name = k;
  ASSERT_FALSE(name.empty());
  obj->SetState("open");
  obj->ChangeState(name, 0.5f);
  Frames(16);  // the curve peaks here
  // The curve gives 1.5 halfway. Scale goes from 1 towards 0.5 and reaches 1 - 1.5 * 0.5 = 0.25;
  // the angle reaches 1.5 * 90 = 135. Position is clamped and stays at the target.
  EXPECT_LT(node->scale, 0.5f - 0.1f);
  EXPECT_GT(node->rotation, 90 + 10);
  ExpectVec(node->anchoredPosition, {0, -100});
}

// --- Lerp

struct LerpCase {
  const char* what;
  // With a curve this is the value the curve returns, not the time passed to the blend.
  float time;
  bool withCurve;  // eased by a curve reaching 1.5
  float scale, angle;
  Vec2 pos, size;
  Color color;
  Vec2 anchorMin;
};
void PrintTo(const LerpCase& c, std::ostream* os) { *os << c.what; }

class LerpTest : public ::testing::TestWithParam<LerpCase> {};

TEST_P(LerpTest, BlendsEachValueAsItsRuleSays) {
  const LerpCase c = GetParam();
  UAnimState a = UAnimState::Make("a").Pos({0, 0}).Scale(1).Angle(0).Color(Color(0, 0, 0, 1)).Size({100, 100})
                     .Anchors({0, 0}, {0, 0});
  UAnimState b = UAnimState::Make("b").Pos({100, 200}).Scale(2).Angle(90).Color(Color(1, 1, 1, 1)).Size({300, 500})
                     .Anchors({1, 1}, {1, 1});
  AnimationCurve peak({{0, c.time, 0, 0}, {1, c.time, 0, 0}});  // a constant: time becomes c.time
  // The curve is flat, so with it the time passed has no influence on the result.
  float time = c.withCurve ? 0.123f : c.time;
  UAnimState r = UAnimState::Lerp(a, b, time, c.withCurve ? &peak : nullptr);
  // The flags come from the target state, not from the union of both.
  EXPECT_EQ(r.usedParams, b.usedParams) << c.what;
  EXPECT_NEAR(r.scale, c.scale, 1e-4) << c.what;
  EXPECT_NEAR(r.angle, c.angle, 1e-3) << c.what;
  ExpectVec(r.pos, c.pos, 1e-3f);
  ExpectVec(r.size, c.size, 1e-3f);
  EXPECT_NEAR(r.color.r, c.color.r, 1e-4) << c.what;
  ExpectVec({r.anchors.x, r.anchors.y}, c.anchorMin);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, LerpTest,
    ::testing::Values(
        LerpCase{"linear halfway", 0.5f, false, 1.5f, 45, {50, 100}, {200, 300}, Color(0.5f, 0.5f, 0.5f), {0.5f, 0.5f}},
        LerpCase{"overshoot", 1.5f, true, 2.5f, 135, {100, 200}, {300, 500}, Color(1, 1, 1), {1, 1}},
        LerpCase{"undershoot", -0.5f, true, 0.5f, -45, {0, 0}, {100, 100}, Color(0, 0, 0), {0, 0}}));

TEST(UAnimStateLerp, EmptyCurveMeansLinear) {
  UAnimState a = UAnimState::Make("a").Pos({0, 0});
  UAnimState b = UAnimState::Make("b").Pos({10, 0});
  // A curve without keys is passed by a non-null pointer and must act like no curve, not like a
  // constant zero.
  AnimationCurve none;
  EXPECT_FLOAT_EQ(UAnimState::Lerp(a, b, 0.25f, &none).pos.x, 2.5f);
}

// The from state's Position flag decides whether anchors blend. With it, unset anchors count as 0
// and halfway to 1 is 0.5. Without it, the explicit 0.2 is ignored and the target's 1 is taken at
// once.
TEST(UAnimStateLerp, AnchorsFollowTheFromStatesPositionFlag) {
  UAnimState withPos = UAnimState::Make("a").Pos({0, 0});  // anchors unused, but Position used
  UAnimState withAnchors = UAnimState::Make("a").Anchors({0.2f, 0.2f}, {0.2f, 0.2f});
  UAnimState b = UAnimState::Make("b").Anchors({1, 1}, {1, 1});
  EXPECT_FLOAT_EQ(UAnimState::Lerp(withPos, b, 0.5f).anchors.x, 0.5f);
  EXPECT_FLOAT_EQ(UAnimState::Lerp(withAnchors, b, 0.5f).anchors.x, 1.f) << "jumps: a has no Position";
  UAnimState r = UAnimState::Lerp(withPos, b, 0.5f);
  EXPECT_EQ(r.scale, 0) << "what b does not use stays zero";
  EXPECT_FALSE(r.enabled);
}

// --- ModifyState, SetStates, TryStopTransition

TEST_F(UAnimObjectTest, ModifyStateWithoutAnimationNeverCallsBack) {
  int calls = 0;
  // The unanimated path applies the state directly and drops the callback, so callers cannot wait
  // for it.
  obj->ModifyState("closed", false, [&] { ++calls; });
  ExpectVec(node->anchoredPosition, {0, -100});
  Frames(80);
  EXPECT_EQ(calls, 0);
  obj->ModifyState("open", true, [&] { ++calls; });
  Frames(80);
  EXPECT_EQ(calls, 1);
  ExpectVec(node->anchoredPosition, {0, 100});
}

TEST_F(UAnimObjectTest, SetStatesChangesEveryElement) {
  Node* other = engine.sceneRoot()->CreateChild("other");
  auto* o2 = other->AddComponent<UAnimObject>(AuthoredStates());
  UAnimObject::SetStates({obj, o2}, "closed");
  EXPECT_TRUE(obj->transition.IsRunning());
  EXPECT_TRUE(o2->transition.IsRunning());
  // No duration is passed, so these 45 frames, about 0.7 s, must cover the one the call uses.
  Frames(45);
  ExpectVec(node->anchoredPosition, {0, -100});
  ExpectVec(other->anchoredPosition, {0, -100});
}

TEST_F(UAnimObjectTest, SetStateDuringATransitionKeepsTheIdleSuspended) {
  // The curve spans far more than the clock plus an offset of up to 360 either way. It rises by
  // 0.001 a second from 2 at time zero, so it stays well away from the state's own scale of 1.
  AnimationCurve pulse = AnimationCurve::Linear(-2000, 0, 2000, 4);
  obj->AddState(UAnimState::Make("pulse").Scale(1).IdleScale(pulse));
  obj->SetState("open");
  int calls = 0;
  obj->ChangeState("closed", 0.5f, [&] { ++calls; });
  Frames(4);
  obj->SetState("pulse");
  // Applying a state stops the transition but leaves its handle set, and a set handle is what
  // suspends the idle curves.
  EXPECT_TRUE(obj->transition.IsSet());
  EXPECT_FALSE(obj->transition.IsRunning());
  Frames(10);
  EXPECT_FLOAT_EQ(node->scale, 1) << "idle suspended while the handle is set";
  EXPECT_EQ(calls, 0);

  // Only a transition that runs to its end clears the handle; 12 frames are enough for the 8 of
  // this one, after which the idle scale takes over.
  obj->ChangeState("pulse", 0.125f);
  Frames(12);
  EXPECT_FALSE(obj->transition.IsSet());
  float t = static_cast<float>((Clock::Get().time() + obj->animOffset) * 1);
  EXPECT_NEAR(node->scale, pulse.Evaluate(t), 1e-4);
  EXPECT_NE(node->scale, 1);
}

TEST_F(UAnimObjectTest, TryStopTransitionStopsWithoutCallback) {
  int calls = 0;
  obj->ChangeState("closed", 0.25f, [&] { ++calls; });
  obj->TryStopTransition();
  // A stopped transition keeps its handle, so set and running are different questions.
  EXPECT_TRUE(obj->transition.IsSet());
  Frames(30);
  EXPECT_EQ(calls, 0);
}

TEST_F(UAnimObjectTest, DestroyedComponentMidTransitionEndsItsTasks) {
  int calls = 0;
  obj->ChangeState("closed", 0.25f, [&] { ++calls; });
  // This pass has no handle of its own, so both kinds of task must end with their component.
  obj->SetStateWithAnim("open", "closed", 0.25f);
  // The pointer is not used from here on; the node is asked instead.
  engine.Destroy(obj);
  Frames(40);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(node->GetComponent<UAnimObject>(), nullptr);
}

// --- idle animation

TEST_F(UAnimObjectTest, IdleAnimationPlaysTheCurrentStatesCurves) {
  // The two curves differ so that swapped axes show: the first returns the time itself, the second
  // 20 plus a hundredth of it.
  AnimationCurve sx = AnimationCurve::Linear(-2000, -2000, 2000, 2000);
  AnimationCurve sy = AnimationCurve::Linear(-2000, 0, 2000, 40);
  Gradient shades({{Color(0, 0, 0), 0}, {Color(1, 1, 1), 1}}, {});
  obj->AddState(UAnimState::Make("wobble")
                    .IdleClock(0.5f)
                    .IdleScale(sy)
                    .IdleAngle(sx)
                    .IdlePos(sx, sy)
                    .IdleSize(sy, sx)
                    .IdleColor(shades, 3));
  obj->SetState("wobble");
  Frames(3);
  // The idle time is the clock plus the element's offset, times the state's idle speed of 0.5.
  float t = static_cast<float>((Clock::Get().time() + obj->animOffset) * 0.5);
  EXPECT_NEAR(node->scale, sy.Evaluate(t), 1e-3);
  EXPECT_NEAR(node->rotation, sx.Evaluate(t), 1e-2);
  ExpectVec(node->anchoredPosition, {sx.Evaluate(t), sy.Evaluate(t)}, 1e-2f);
  ExpectVec(node->sizeDelta, {sy.Evaluate(t), sx.Evaluate(t)}, 1e-2f);
  float f = std::fmod(t * 3, 1.f);
  // std::fmod keeps the sign of a negative time, which a negative offset can cause; adding 1 turns
  // -0.25 into 0.75, a valid place in the gradient.
  if (f < 0) f += 1;
  EXPECT_NEAR(image->color.r, f, 1e-3);
  EXPECT_FLOAT_EQ(obj->current.scale, node->scale);
  EXPECT_EQ(obj->current.color, Color(1, 1, 1, 1)) << "the colour cycle leaves current alone";
}

// The offset lies within 360 either way. After one frame every state shares it, so idle curves
// read the same clock whichever state is current.
TEST_F(UAnimObjectTest, StartGivesEveryStateTheElementsOffset) {
  EXPECT_GE(obj->animOffset, -360);
  EXPECT_LE(obj->animOffset, 360);
  Frames(1);
  for (auto& [k, s] : obj->states) EXPECT_EQ(s.animOffset, obj->animOffset) << k;
}

struct ColorTimeCase {
  // Without a value, the state's own clock is used.
  std::optional<float> timeFrame;
  float gradientTS;
  float expected;  // red of a black-to-white gradient
};
void PrintTo(const ColorTimeCase& c, std::ostream* os) {
  if (c.timeFrame)
    *os << "at " << *c.timeFrame;
  else
    *os << "own clock";
  *os << ", speed " << c.gradientTS;
}

class AnimatedColorTest : public ::testing::TestWithParam<ColorTimeCase> {};

// The gradient runs from black to white, so the red channel equals the position looked up.
TEST_P(AnimatedColorTest, UsesTheNonNegativeFraction) {
  Clock::Get().Reset();
  const ColorTimeCase c = GetParam();
  UAnimState s("s");
  s.gradient = Gradient({{Color(0, 0, 0), 0}, {Color(1, 1, 1), 1}}, {});
  s.gradientTS = c.gradientTS;
  // At speed 1 the own clock gives 1.1, whose fraction is 0.1; at speed 2 it gives 2.2 and so 0.2.
  s.animOffset = 1.1f;  // the state's clock: (0 + 1.1) * 1
  EXPECT_NEAR(s.GetAnimatedColor(c.timeFrame).r, c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Times, AnimatedColorTest,
                         ::testing::Values(ColorTimeCase{-0.25f, 1, 0.75f}, ColorTimeCase{1.25f, 1, 0.25f},
                                           ColorTimeCase{1.25f, 2, 0.25f},  // a given time is not scaled
                                           ColorTimeCase{std::nullopt, 1, 0.1f},
                                           ColorTimeCase{std::nullopt, 2, 0.2f}));

// --- SetStateWithAnim

TEST_F(UAnimObjectTest, TwoLegPassEndsAtTheTargetWithoutHandleOrVisibilityChange) {
  obj->SetState("open");
  obj->SetStateWithAnim("closed", "shrunk", 0.25f);
  EXPECT_FALSE(obj->transition.IsSet());
  // The given time is spent on each leg, not shared: the first target is reached after 16 frames
  // and the second within 17 more.
  Frames(16);
  ExpectVec(node->anchoredPosition, {0, -100});
  EXPECT_FLOAT_EQ(node->scale, 0.5f);
  Frames(17);
  EXPECT_FLOAT_EQ(node->scale, 0.2f);
  EXPECT_TRUE(node->activeSelf());
  EXPECT_EQ(obj->current.name, "current : ");  // an in-between state, never SetState
}

TEST_F(UAnimObjectTest, TwoLegPassWithAMissingNameDoesNothing) {
  LogCapture log;
  obj->SetState("open");
  obj->SetStateWithAnim("nope", "closed", 0.25f);
  // Both names are looked up before anything moves, so one missing name cancels both legs, and the
  // message lists the pair.
  EXPECT_TRUE(log.Contains("state [nope||closed] not found"));
  Frames(40);
  ExpectVec(node->anchoredPosition, {0, 100});
}

// --- stored form and authoring

TEST_F(UAnimObjectTest, DuplicateNamesGetRandomLowercaseSuffixes) {
  // The differing scales tell the three equally named states apart after renaming.
  json authored = json::parse(R"([
    {"name": "open", "scale": 1},
    {"name": "open", "scale": 2},
    {"name": "open", "scale": 3}
  ])");
  Node* n = engine.sceneRoot()->CreateChild("dup");
  auto* o = n->AddComponent<UAnimObject>();
  ASSERT_TRUE(o->LoadStates(authored));
  ASSERT_EQ(o->states.size(), 3u);
  // The first state of a name keeps it; only later ones get letters added.
  EXPECT_EQ(o->states.at("open").scale, 1);
  for (auto& [k, s] : o->states) {
    EXPECT_EQ(k.rfind("open", 0), 0u);
    for (char ch : k.substr(4)) EXPECT_TRUE(ch >= 'a' && ch <= 'z') << k;
    EXPECT_EQ(s.name, k);
  }
  ASSERT_EQ(o->animStates.size(), 3u);
  // The list and the map must agree on the new names, or a lookup would return another state's
  // values.
  for (auto& s : o->animStates) EXPECT_EQ(o->states.at(s.name).scale, s.scale);

  // The stored form keeps the unique names from then on.
  o->OnBeforeStore();
  // Loading the stored form must not merge the states or rename the first one.
  o->OnAfterLoad();
  EXPECT_EQ(o->states.size(), 3u);
  EXPECT_EQ(o->states.at("open").scale, 1);
}

TEST(UAnimStateJson, ReadsAuthoredFieldsAndImpliesFlags) {
  json j = json::parse(R"({
    "name": "open", "pos": [0, 40], "scale": 1.2, "color": "#FF000080", "enabled": true,
    "animCurve": [[0, 0], [1, 1]], "scaleCurve": [[0, 1], [0.5, 1.1], [1, 1]], "animSpeed": 2
  })");
  auto s = UAnimState::FromJson(j);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->name, "open");
  // Each value present in the text sets its flag. Curves set none: a scale curve switches on idle
  // scaling instead.
  EXPECT_EQ(s->usedParams, Parameters::Position | Parameters::Scale | Parameters::Color | Parameters::Enabled);
  ExpectVec(s->pos, {0, 40});
  EXPECT_FLOAT_EQ(s->scale, 1.2f);
  // The last two hex digits are alpha: 80 is 128 of 255.
  EXPECT_NEAR(s->color.a, 128 / 255.f, 1e-6);
  EXPECT_EQ(s->animCurve.length(), 2);
  EXPECT_TRUE(s->animateScale);
  EXPECT_FALSE(s->animatePos);
  EXPECT_FLOAT_EQ(s->animSpeed, 2);
}

TEST(UAnimStateJson, ExplicitFlagsWinOverImpliedOnes) {
  auto byName = UAnimState::FromJson(json::parse(R"({"name": "x", "usedParams": ["Size", "Sprite"], "pos": [1, 1]})"));
  ASSERT_TRUE(byName);
  // The list replaces the implied flags completely, so the position given in the text is not used.
  EXPECT_EQ(byName->usedParams, Parameters::Size | Parameters::Sprite);
  auto byNumber = UAnimState::FromJson(json::parse(R"({"name": "x", "usedParams": 10})"));
  ASSERT_TRUE(byNumber);
  // The number is the flag mask itself: 10 is 2 + 8, the bits of position and angle.
  EXPECT_EQ(byNumber->usedParams, Parameters::Position | Parameters::Angle);
}

// A field lost on the way shows only if its value differs from the default, so a new field needs a
// non-default value in this chain.
TEST(UAnimStateJson, RoundTripsEveryField) {
  UAnimState s = UAnimState::Make("badge")
                     .Enabled(false)
                     .Pos({1, 2})
                     .Scale(0.75f)
                     .Angle(-12)
                     .Color(Color(0.25f, 0.5f, 0.75f, 0.125f))
                     .Size({30, 40})
                     .Anchors({0, 0.5f}, {1, 0.5f})
                     .Sprite("key")
                     .Curve(AnimationCurve::EaseInOut(0, 0, 1, 1))
                     .IdleClock(3, 0.5f)
                     .IdlePos(AnimationCurve::Linear(0, 0, 1, 5), AnimationCurve::Constant(2))
                     .IdleScale(AnimationCurve::Linear(0, 1, 2, 1.5f))
                     .IdleColor(Gradient({{Color::RGB(255, 0, 0), 0}, {Color::RGB(0, 51, 255), 1}}, {{1, 0}, {0.5f, 1}}),
                                4);
  auto back = UAnimState::FromJson(s.ToJson());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, s);
}

struct MalformedCase {
  const char* text;
  // The quotes are part of the expected text, so the log must name the field and not merely
  // contain the word.
  const char* field;
};
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << "bad " << c.field; }

class MalformedStateTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedStateTest, IsRefusedNamingTheField) {
  LogCapture log;
  EXPECT_FALSE(UAnimState::FromJson(json::parse(GetParam().text)));
  EXPECT_TRUE(log.Contains(LogLevel::Error, GetParam().field));
}

// Types are not converted: a number is no boolean, and one unknown flag name refuses the whole
// state.
INSTANTIATE_TEST_SUITE_P(Fields, MalformedStateTest,
                         ::testing::Values(MalformedCase{R"({"name": "a", "pos": [1]})", "\"pos\""},
                                           MalformedCase{R"({"name": "a", "scale": "big"})", "\"scale\""},
                                           MalformedCase{R"({"name": "a", "color": "#12"})", "\"color\""},
                                           MalformedCase{R"({"name": "a", "usedParams": ["Wobble"]})", "\"usedParams\""},
                                           MalformedCase{R"({"name": "a", "scaleCurve": {"k": 1}})", "\"scaleCurve\""},
                                           MalformedCase{R"({"name": "a", "enabled": 1})", "\"enabled\""}));

TEST_F(UAnimObjectTest, LoadStatesTakesTheCurrentStateAndAddsNothingWhenMalformed) {
  Node* n = engine.sceneRoot()->CreateChild("loaded");
  auto* o = n->AddComponent<UAnimObject>();
  LogCapture log;
  // The first state is valid on its own, yet the bad second one keeps both out.
  EXPECT_FALSE(o->LoadStates(json::parse(R"({"states": [{"name": "a", "scale": 2}, {"name": "b", "scale": "x"}]})")));
  EXPECT_TRUE(o->states.empty());
  ASSERT_TRUE(o->LoadStates(json::parse(R"({"current": {"name": "start", "pos": [5, 6]},
                                             "states": [{"name": "a", "scale": 2}]})")));
  EXPECT_TRUE(o->HasState("a"));
  // The "current" entry is applied to the node during loading, without a SetState call.
  ExpectVec(n->anchoredPosition, {5, 6});
  json stored = o->ToJson();
  ASSERT_TRUE(stored["states"].is_array());
  // The current state is not counted among the named ones.
  EXPECT_EQ(stored["states"].size(), 1u);
}

TEST(UAnimStateParams, FlagsAndBooleansAgree) {
  // Eight flags give 256 combinations, and each must survive the way into booleans and back.
  for (int v = 0; v < 256; ++v) ASSERT_EQ(UAnimState::Params::GetUsed(v).enums(), v);
  UAnimState::Params a = UAnimState::Params::GetUsed(1 | 8), b = UAnimState::Params::GetUsed(8 | 128);
  // The masks 9 and 136 share bit 8, so merging gives 137, where adding would give 145.
  EXPECT_EQ(UAnimState::Params::Merge(a, b).enums(), 1 | 8 | 128);
  EXPECT_TRUE(UAnimState::Params::GetUsed(16).useColor);
}

}  // namespace
}  // namespace mw
