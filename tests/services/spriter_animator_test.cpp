// The clip animator and the controller that picks the mascot's next clip by weight once the
// playing one has run its length.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/engine.h"
#include "services/spriter_animator.h"

namespace mw {
namespace {

constexpr double kDt = 1.0 / 60;

AnimationClip Clip(const std::string& name, float length, float rise) {
  AnimationTrack up;
  up.property = AnimationTrack::Property::PosY;
  up.curve = AnimationCurve({{0, 0, 0, 0}, {length, rise, 0, 0}});
  return {name, length, {up}};
}

class SpriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Clock::Get().Reset();
    mascot = engine.sceneRoot()->CreateChild("Mascot");
    mascot->SetActive(false);
    mascot->anchoredPosition = {5, 100};
    animator = mascot->AddComponent<Animator>();
    animator->clips = {Clip("idle", 1, 10), Clip("blink", 0.5f, 0), Clip("hop", 0.5f, 60)};
    controller = mascot->AddComponent<SpriterAnimatorController>();
  }
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5); ++i) engine.Frame(kDt);
  }
  Engine engine;
  Node* mascot = nullptr;
  Animator* animator = nullptr;
  SpriterAnimatorController* controller = nullptr;
};

TEST_F(SpriterTest, MissingWeightsCountAQuarterEach) {
  controller->animationClipFreqs = {2};
  controller->Awake();
  ASSERT_EQ(controller->animationClips.size(), 3u);
  EXPECT_EQ(controller->animationClipFreqs, (std::vector<float>{2, 0.25f, 0.25f}));
}

TEST_F(SpriterTest, ShownItPlaysTheFirstClipThenTheDrawnOneAfterItsLength) {
  controller->animationClipFreqs = {0, 0, 1};  // after the first clip, always the hop
  controller->Awake();
  mascot->SetActive(true);
  EXPECT_EQ(animator->GetInteger(Animator::kAnimState), 0);
  Run(0.5);
  // Half way through idle: half its rise, from where the mascot rests.
  EXPECT_NEAR(mascot->anchoredPosition.y, 105, 0.5);
  Run(0.6);
  EXPECT_EQ(animator->GetInteger(Animator::kAnimState), 2);
  Run(0.55);
  EXPECT_EQ(animator->GetInteger(Animator::kAnimState), 2);  // the hop again, drawn anew
  EXPECT_LT(animator->clipTime(), 0.2f);
  // A clip's offsets start from the rest position, not from where the last clip ended.
  EXPECT_LT(mascot->anchoredPosition.y, 100 + 60 * 0.5f);
  mascot->SetActive(false);
  EXPECT_FLOAT_EQ(mascot->anchoredPosition.y, 100);
}

TEST_F(SpriterTest, TheNextClipFollowsTheWeights) {
  controller->animationClipFreqs = {0, 1, 3};
  controller->Awake();
  // A fixed seed: drawn from the clock, about one run in fifty strays past the tolerance.
  controller->random = SeededRandom(20261225);
  mascot->SetActive(true);
  Run(1.01);
  int blinks = 0, hops = 0;
  for (int i = 0; i < 400; ++i) {
    const int s = animator->GetInteger(Animator::kAnimState);
    ASSERT_NE(s, 0) << "weight 0 is never drawn";
    (s == 1 ? blinks : hops)++;
    Clock::Get().NoteInput();  // someone is playing: the mascot does not come to rest
    Run(0.5);
  }
  EXPECT_NEAR(hops / 400.0, 0.75, 0.08);
  EXPECT_GT(blinks, 0);
}

TEST(MascotClipsTest, TheFourClipsAreTheirOwnLength) {
  const std::vector<AnimationClip> clips = MascotClips(80);
  ASSERT_EQ(clips.size(), 4u);
  EXPECT_EQ(clips[0].name, "idle");
  EXPECT_EQ(clips[1].name, "blink");
  EXPECT_EQ(clips[2].name, "look_around");
  EXPECT_EQ(clips[3].name, "hop");
  // Every clip ends where it started, so the next one starts from rest without a jump.
  for (const AnimationClip& c : clips)
    for (const AnimationTrack& t : c.tracks) {
      const float rest = t.property == AnimationTrack::Property::Scale ? 1 : 0;
      EXPECT_NEAR(t.curve.Evaluate(c.length), rest, 1e-4) << c.name;
    }
}

}  // namespace
}  // namespace mw
