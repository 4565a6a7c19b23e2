/*
 * Exercises the UAnim tasks by stepping a real engine frame by frame and noting on which frame
 * callbacks arrive. The fixture resets the shared clock, makes a host node and counts frames;
 * callbacks write that counter into local vectors, which the tests compare with exact frame
 * numbers. A count of 0 marks work done inside the starting call, before a frame has run. The
 * later tests fly particles between two nodes and compare positions in canvas space, so that nodes
 * under different parents can be compared.
 */
#include "framework/uanim.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framework/seeded_random.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace mw {
namespace {

// Frames of 1/64 s keep every clock sum exact, so the frame a value arrives on is certain.
constexpr double kDt = 1.0 / 64;

class UAnimTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock is a singleton shared with the other tests, so time and scale left by an earlier
    // test would shift the frame numbers expected here.
    Clock::Get().Reset();
    Clock::Get().timeScale = 1;
    host = engine.sceneRoot()->CreateChild("host");
  }
  // Some tests slow or stop game time; restoring the scale keeps that from leaking into tests that
  // do not use this fixture.
  void TearDown() override { Clock::Get().timeScale = 1; }

  // The counter goes up before the engine runs, so a callback fired during the first frame reads
  // 1, and 0 stays reserved for the starting call.
  void Frames(int n, double dt = kDt) {
    for (int i = 0; i < n; ++i) {
      ++frame;
      engine.Frame(dt);
    }
  }

  Engine engine;
  Node* host = nullptr;
  int frame = 0;  // frames run since the test began; 0 = inside the starting call
};

// --- TimedCallback

struct WaitCase {
  float wait;
  float timeScale;
  int frame;  // on which the action runs
};
// GoogleTest finds this overload by argument lookup and prints the parameter with it when a case
// fails.
void PrintTo(const WaitCase& c, std::ostream* os) { *os << "wait " << c.wait << " s at time scale " << c.timeScale; }

class TimedCallbackTest : public UAnimTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(TimedCallbackTest, RunsOnTheFirstFrameThatReachesTheWait) {
  const WaitCase c = GetParam();
  Clock::Get().timeScale = c.timeScale;
  std::vector<int> calls;
  UAnimHandle h = UAnim::TimedCallback(host, [&] { calls.push_back(frame); }, c.wait);
  EXPECT_TRUE(calls.empty()) << "never inside the starting call";
  EXPECT_TRUE(h.IsRunning());
  // Three frames more than needed, so that a second run of the action would show up in the list.
  Frames(c.frame + 3);
  EXPECT_EQ(calls, std::vector<int>{c.frame});
  EXPECT_FALSE(h.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Waits, TimedCallbackTest,
                         ::testing::Values(WaitCase{0, 1, 1}, WaitCase{-1, 1, 1}, WaitCase{0.01f, 1, 1},
                                           WaitCase{0.25f, 1, 16}, WaitCase{0.25f, 0.5f, 32}));

// Starts a zero-wait task from within a component's own update, the one moment at which the task
// could wrongly run in the same frame. The first entry in the list is the frame of the update, the
// second the frame of the task.
struct StarterInUpdate : Component {
  std::vector<uint64_t>* calls;
  bool started = false;
  explicit StarterInUpdate(std::vector<uint64_t>* c) : calls(c) {}
  void Update() override {
    // Update runs again on later frames; without this guard each would start another task and the
    // list would grow past two entries.
    if (started) return;
    started = true;
    Engine* e = Engine::Get();
    calls->push_back(e->frame());
    UAnim::TimedCallback(node(), [this, e] { calls->push_back(e->frame()); }, 0);
  }
};

TEST_F(UAnimTest, TaskStartedInUpdateWaitsForTheNextFrame) {
  std::vector<uint64_t> calls;
  host->AddComponent<StarterInUpdate>(&calls);
  Frames(3);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[1], calls[0] + 1);
}

// --- CustomAnim

struct TweenCase {
  bool inverse;
  double dt;
};
void PrintTo(const TweenCase& c, std::ostream* os) {
  *os << (c.inverse ? "inverse" : "forward") << ", frames of 1/" << std::lround(1 / c.dt) << " s";
}

class CustomAnimTest : public UAnimTest, public ::testing::WithParamInterface<TweenCase> {};

// Runs a 0.5 s tween in both directions at two frame lengths. The first value must come inside the
// starting call, the last must be exactly 0 or 1, and the completion callback must follow on the
// next frame.
TEST_P(CustomAnimTest, DeliversExactEndsThenCallbackOneFrameLater) {
  const TweenCase c = GetParam();
  std::vector<std::pair<int, float>> values;
  std::vector<int> done;
  UAnim::CustomAnim(host, [&](float p) { values.push_back({frame, p}); }, [&] { done.push_back(frame); },
                    c.inverse, 0.5f);
  ASSERT_EQ(values.size(), 1u);
  EXPECT_EQ(values[0].first, 0);
  EXPECT_EQ(values[0].second, c.inverse ? 1.f : 0.f);
  // 40 frames outlast the tween at either frame length, with room left for a late or repeated call
  // to be seen.
  Frames(40, c.dt);

  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(values.back().second, c.inverse ? 0.f : 1.f);
  EXPECT_EQ(done[0], values.back().first + 1);
  // The strict comparison also rules out a repeated end value: a second 1 after the first would
  // not be greater than it.
  for (size_t i = 1; i < values.size(); ++i) {
    EXPECT_EQ(values[i].first, values[i - 1].first + 1) << "one value per frame";
    if (c.inverse)
      EXPECT_LT(values[i].second, values[i - 1].second);
    else
      EXPECT_GT(values[i].second, values[i - 1].second);
  }
  int frames = values.back().first;
  // 32 frames of 1/64 s add up to exactly 0.5 s. 1/60 has no exact binary form, so 30 of them may
  // fall just short of 0.5 and push the end to frame 31; both are accepted.
  if (c.dt == kDt)
    EXPECT_EQ(frames, 32);
  else
    EXPECT_TRUE(frames == 30 || frames == 31) << frames;
}

INSTANTIATE_TEST_SUITE_P(Directions, CustomAnimTest,
                         ::testing::Values(TweenCase{false, kDt}, TweenCase{true, kDt}, TweenCase{false, 1.0 / 60},
                                           TweenCase{true, 1.0 / 60}));

TEST_F(UAnimTest, CustomAnimFollowsTheGameTimeScale) {
  Clock::Get().timeScale = 0.5f;
  float last = -1;
  UAnim::CustomAnim(host, [&](float p) { last = p; }, {}, false, 0.5f);
  // 32 frames are 0.5 s of real time but 0.25 s at half speed, which is half of the 0.5 s tween.
  Frames(32);
  EXPECT_FLOAT_EQ(last, 0.5f);
}

// With a null host neither the step nor the completion callback may run. Code that waits for
// completion gets an unset handle and an error in the log instead.
TEST_F(UAnimTest, CustomAnimWithoutHostStartsNothing) {
  LogCapture log;
  bool called = false;
  UAnimHandle h = UAnim::CustomAnim(nullptr, [&](float) { called = true; }, [&] { called = true; }, false, 0.5f);
  Frames(40);
  EXPECT_FALSE(h.IsSet());
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "CustomAnim - mono is null, can't start animation."));
}

// Unlike TimedCallback, which refuses an inactive host, CustomAnim switches the host on, logs a
// warning and goes ahead. The 0.25 s take 16 frames and the callback one more, so 20 are enough.
TEST_F(UAnimTest, CustomAnimActivatesAnInactiveHost) {
  LogCapture log;
  host->SetActive(false);
  bool done = false;
  UAnimHandle h = UAnim::CustomAnim(host, [](float) {}, [&] { done = true; }, false, 0.25f);
  EXPECT_TRUE(host->activeSelf());
  EXPECT_TRUE(h.IsRunning());
  EXPECT_FALSE(log.lines().empty());
  EXPECT_EQ(log.lines()[0].level, LogLevel::Warning);
  Frames(20);
  EXPECT_TRUE(done);
}

// A zero length skips the starting value: the end value 1 arrives inside the starting call, and no
// further value comes with the frame that completes the task.
TEST_F(UAnimTest, CustomAnimOfNoLengthDeliversTheEndAtOnce) {
  std::vector<float> values;
  bool done = false;
  UAnim::CustomAnim(host, [&](float p) { values.push_back(p); }, [&] { done = true; }, false, 0);
  EXPECT_EQ(values, std::vector<float>{1.f});
  Frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(values.size(), 1u);
}

// --- stopping

enum class StopBy { Handle, Deactivate, DeactivateAndReactivate, DestroyHost, DeactivateParent };
// The names are looked up by the enum's numeric value, so both lists must keep the same order and
// length.
void PrintTo(StopBy by, std::ostream* os) {
  static const char* const names[] = {"Handle", "Deactivate", "DeactivateAndReactivate", "DestroyHost",
                                      "DeactivateParent"};
  *os << names[static_cast<int>(by)];
}

class StopTest : public UAnimTest, public ::testing::WithParamInterface<StopBy> {};

// Starts one task of each of four kinds on one host, stops them in the way the parameter names,
// and checks that no completion callback follows.
TEST_P(StopTest, EndsEveryKindOfTaskWithoutItsCallback) {
  Node* parent = engine.sceneRoot()->CreateChild("parent");
  // Puts the host below another node, so that the DeactivateParent case reaches it through the
  // hierarchy and not through its own active flag.
  host->SetParent(parent);
  int ticks = 0, callbacks = 0;
  std::vector<UAnimHandle> handles = {
      UAnim::TimedCallback(host, [&] { ++callbacks; }, 0.5f),
      UAnim::CustomAnim(host, [&](float) { ++ticks; }, [&] { ++callbacks; }, false, 0.5f),
      UAnim::CustomAnimSequence(host, {[&](float) { ++ticks; }}, [&] { ++callbacks; }),
      UAnim::CustomStepAnim(host, [&](int) { ++ticks; }, [&] { ++callbacks; }, 3, 0.1f),
  };
  // Two frames get the tasks going while each still has work left; the shortest waits 0.1 s
  // between steps, more than six frames.
  Frames(2);
  int ticksBefore = ticks;
  switch (GetParam()) {
    case StopBy::Handle:
      for (auto& h : handles) h.Stop();
      break;
    case StopBy::Deactivate:
      host->SetActive(false);
      break;
    // Switching the host back on before the next frame must not revive its tasks: the deactivation
    // alone has to end them.
    case StopBy::DeactivateAndReactivate:
      host->SetActive(false);
      host->SetActive(true);
      break;
    case StopBy::DestroyHost:
      engine.Destroy(host);
      break;
    case StopBy::DeactivateParent:
      parent->SetActive(false);
      break;
  }
  // 80 frames are 1.25 s, longer than any of the four tasks would take, so a task that survived
  // would have called back by now.
  Frames(80);
  EXPECT_EQ(callbacks, 0);
  EXPECT_LE(ticks, ticksBefore + 4) << "at most the steps of the frame the host was destroyed at";
  for (auto& h : handles) EXPECT_FALSE(h.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(Ways, StopTest,
                         ::testing::Values(StopBy::Handle, StopBy::Deactivate, StopBy::DeactivateAndReactivate,
                                           StopBy::DestroyHost, StopBy::DeactivateParent));

TEST_F(UAnimTest, StopFromInsideItsOwnStepEndsItThere) {
  // The handle is declared ahead of the call so that the step can capture it by reference. The
  // first step runs inside the starting call, while the handle is still unset; the third comes on
  // frame 2, when it has been assigned.
  UAnimHandle h;
  int ticks = 0;
  bool done = false;
  h = UAnim::CustomAnim(
      host,
      [&](float) {
        if (++ticks == 3) h.Stop();
      },
      [&] { done = true; }, false, 0.5f);
  Frames(40);
  EXPECT_EQ(ticks, 3);
  EXPECT_FALSE(done);
}

// Both tasks share the host and the wait, so stopping by host instead of by handle would silence
// the second one too. 0.1 s is reached on frame 7, within the ten run here.
TEST_F(UAnimTest, OtherTasksOnTheHostKeepRunningWhenOneStops) {
  bool first = false, second = false;
  UAnimHandle a = UAnim::TimedCallback(host, [&] { first = true; }, 0.1f);
  UAnim::TimedCallback(host, [&] { second = true; }, 0.1f);
  a.Stop();
  Frames(10);
  EXPECT_FALSE(first);
  EXPECT_TRUE(second);
}

TEST_F(UAnimTest, TaskOnAnInactiveHostDoesNotStart) {
  LogCapture log;
  host->SetActive(false);
  bool called = false;
  UAnimHandle h = UAnim::TimedCallback(host, [&] { called = true; }, 0);
  Frames(3);
  EXPECT_FALSE(h.IsSet());
  EXPECT_FALSE(called);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "inactive"));
}

// Builds and destroys its own engine in each round, and so does without the fixture. Tasks started
// under a new engine must run although the engine that served the previous round is gone.
TEST(UAnimEngines, RunnerFollowsEachNewEngine) {
  for (int round = 0; round < 3; ++round) {
    auto engine = std::make_unique<Engine>();
    Node* host = engine->sceneRoot()->CreateChild("host");
    int calls = 0;
    UAnim::TimedCallback(host, [&] { ++calls; }, 0);
    UAnim::TimedCallback(host, [&] { ++calls; }, 0);
    engine->Frame(kDt);
    // The second frame would expose a zero-wait task that ran twice.
    engine->Frame(kDt);
    EXPECT_EQ(calls, 2) << "round " << round;
  }
  EXPECT_EQ(UAnim::RunningCount(), 0);
}

// --- CustomAnimSequence

TEST_F(UAnimTest, SequenceRunsEachLegThenTheCallback) {
  // The first leg lasts 0.25 s, from frame 0 to 16. The second starts on the frame after, 17, and
  // needs 8 frames for its 0.125 s, ending on 25; the callback follows on 26.
  std::vector<std::pair<int, float>> a, b;
  std::vector<int> done;
  UAnim::CustomAnimSequence(
      host, {[&](float p) { a.push_back({frame, p}); }, [&](float p) { b.push_back({frame, p}); }},
      [&] { done.push_back(frame); }, std::vector<float>{0.25f, 0.125f});
  Frames(40);
  ASSERT_FALSE(a.empty());
  ASSERT_FALSE(b.empty());
  EXPECT_EQ(a.front(), (std::pair<int, float>{0, 0.f}));
  EXPECT_EQ(a.back(), (std::pair<int, float>{16, 1.f}));
  EXPECT_EQ(b.front(), (std::pair<int, float>{17, 0.f}));
  EXPECT_EQ(b.back(), (std::pair<int, float>{25, 1.f}));
  EXPECT_EQ(done, std::vector<int>{26});
}

TEST_F(UAnimTest, SequenceWithoutDurationsGivesEachLegSixTenths) {
  std::vector<int> ends;
  UAnim::CustomAnimSequence(
      host,
      {[&](float p) {
         // Comparing a float with 1 works here because the end of a leg is delivered as exactly 1,
         // not as a value near it.
         if (p == 1) ends.push_back(frame);
       },
       [&](float p) {
         if (p == 1) ends.push_back(frame);
       }},
      {});
  // Frames of 0.125 s pass 0.6 s on the fifth, at 0.625 s. The second leg starts on frame 6 and
  // ends five frames later, on 11.
  Frames(20, 0.125);
  EXPECT_EQ(ends, (std::vector<int>{5, 11}));
}

// The text is the same as for CustomAnim, but the level is a warning here and an error there.
TEST_F(UAnimTest, SequenceWithoutHostWarns) {
  LogCapture log;
  UAnimHandle h = UAnim::CustomAnimSequence(nullptr, {[](float) {}}, {});
  EXPECT_FALSE(h.IsSet());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "CustomAnim - mono is null, can't start animation."));
}

// --- CustomStepAnim

TEST_F(UAnimTest, StepAnimWaitsInRealTime) {
  Clock::Get().timeScale = 0;  // game time stands still; the steps must not
  std::vector<std::pair<int, int>> steps;
  std::vector<int> done;
  UAnim::CustomStepAnim(host, [&](int i) { steps.push_back({frame, i}); }, [&] { done.push_back(frame); }, 3, 0.25f);
  Frames(60);
  // Step 0 comes inside the starting call and the others 16 frames apart. The last step is
  // followed by a full wait too, so completion falls on frame 48 and not on 32.
  EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{0, 0}, {16, 1}, {32, 2}}));
  EXPECT_EQ(done, std::vector<int>{48});
}

TEST_F(UAnimTest, StepAnimWithNoStepsOnlyCompletes) {
  int steps = 0, done = 0;
  UAnim::CustomStepAnim(host, [&](int) { ++steps; }, [&] { ++done; }, 0, 1);
  EXPECT_EQ(done, 1) << "completion comes in the first step";
  Frames(5);
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(done, 1);
}

// --- ParticleExplosionToTarget

class FlightTest : public UAnimTest {
 protected:
  // The base setup must come first, as it resets the clock and creates the host on which the
  // flights run.
  void SetUp() override {
    UAnimTest::SetUp();
    start = engine.sceneRoot()->CreateChild("start");
    start->anchoredPosition = {-200, -300};
    target = engine.sceneRoot()->CreateChild("target");
    target->anchoredPosition = {250, 400};
  }
  std::vector<Node*> MakeParticles(int n, Node* parent = nullptr) {
    std::vector<Node*> out;
    for (int i = 0; i < n; ++i) out.push_back((parent ? parent : engine.sceneRoot())->CreateChild("p"));
    return out;
  }
  // Maps the node's own origin to the canvas, which makes positions comparable whatever the
  // parent's offset or scale.
  Vec2 Canvas(Node* n) { return engine.NodeToCanvas(n).Apply({0, 0}); }

  // Starts a flight with the fixture's curves and returns the longest flight time. Landings go
  // into landed as frame and index, completion into finals; where a particle landed is noted only
  // if Watch was given the particles beforehand.
  float Fly(const std::vector<Node*>& particles, Range force, Range time, std::optional<int> seed) {
    return UAnim::ParticleExplosionToTarget(
        host, particles, start, target, forceTF, dragTF, bondTF, sizeTF, force, time,
        [this](int i) {
          landed.push_back({frame, i});
          // Without a call to Watch the list is empty and the position is skipped. The reference
          // is tested as well, since the particle may already be destroyed.
          if (static_cast<size_t>(i) < particlesSeen.size())
            if (Node* p = particlesSeen[static_cast<size_t>(i)].get()) landedAt.push_back(Canvas(p));
        },
        [this] { finals.push_back(frame); }, seed);
  }
  // Call this before the particles can land. It keeps references instead of raw pointers because
  // landed particles are destroyed, and a reference can be asked whether its node still exists.
  void Watch(const std::vector<Node*>& particles) {
    particlesSeen.clear();
    for (Node* p : particles) particlesSeen.push_back(p->ref());
  }

  Node* start = nullptr;
  Node* target = nullptr;
  AnimationCurve forceTF = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve dragTF = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve bondTF = AnimationCurve::Linear(0, 0, 1, 1);
  AnimationCurve sizeTF = AnimationCurve::Linear(0, 1, 1, 0.5f);
  std::vector<std::pair<int, int>> landed;
  std::vector<Vec2> landedAt;
  std::vector<int> finals;
  std::vector<NodeRef> particlesSeen;
};

TEST_F(FlightTest, EqualFlightTimesLandTogetherAndFinishOneFrameLater) {
  auto particles = MakeParticles(4);
  Watch(particles);
  float longest = Fly(particles, Range(100, 300), Range(1, 1), 5);
  EXPECT_EQ(longest, 1.f);
  // Flights of 1 s land on frame 64, in index order, and the final callback follows on 65; the
  // rest would reveal extra calls.
  Frames(70);
  ASSERT_EQ(landed.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(landed[static_cast<size_t>(i)], (std::pair<int, int>{64, i}));
  EXPECT_EQ(finals, std::vector<int>{65});
  ASSERT_EQ(landedAt.size(), 4u);
  for (const Vec2& p : landedAt) {
    EXPECT_NEAR(p.x, Canvas(target).x, 1e-3);
    EXPECT_NEAR(p.y, Canvas(target).y, 1e-3);
  }
  for (auto& ref : particlesSeen) EXPECT_FALSE(ref) << "landed particles are destroyed";
}

TEST_F(FlightTest, FollowsTheDrawsOfItsSeedInOrder) {
  // With only the burst (no pull to the target) a particle sits at start + force * t.
  dragTF = AnimationCurve::Constant(0);
  bondTF = AnimationCurve::Constant(0);
  const int seed = 1234, n = 3;
  const Range force(50, 400), time(0.5f, 2);
  // Repeats the expected draws with a second generator of the same seed. The order is part of the
  // contract: direction x, direction y and strength for each particle in turn, then the durations
  // in a loop of their own. One draw more or less would shift those after it.
  SeededRandom r(seed);
  std::vector<Vec2> forces;
  for (int i = 0; i < n; ++i) {
    // Declarators in one declaration are evaluated from left to right, so x is drawn before y. As
    // arguments of a single call their order would be unspecified.
    float dx = r.Next(-10000, 10000) / 10000.f, dy = r.Next(-10000, 10000) / 10000.f;
    float strength = force.min + (force.max - force.min) * (r.Next(0, 10000) / 10000.f);
    forces.push_back(Vec2(dx, dy).Normalized() * strength);
  }
  std::vector<float> durations;
  for (int i = 0; i < n; ++i) durations.push_back(time.min + (time.max - time.min) * (r.Next(0, 10000) / 10000.f));

  auto particles = MakeParticles(n);
  float longest = Fly(particles, force, time, seed);
  EXPECT_FLOAT_EQ(longest, *std::max_element(durations.begin(), durations.end()));
  Frames(16);  // e = 0.25 s, before any landing
  for (int i = 0; i < n; ++i) {
    // A particle with a duration of 1 s has covered a quarter of its force vector after 0.25 s: a
    // force of (100, 0) puts it 25 to the right of the start.
    Vec2 want = Canvas(start) + forces[static_cast<size_t>(i)] * (0.25f / durations[static_cast<size_t>(i)]);
    Vec2 got = Canvas(particles[static_cast<size_t>(i)]);
    EXPECT_NEAR(got.x, want.x, 0.05) << i;
    EXPECT_NEAR(got.y, want.y, 0.05) << i;
    // The size curve falls from 1 to 0.5 over the flight, so a quarter of the way gives 0.875.
    EXPECT_NEAR(particles[static_cast<size_t>(i)]->scale, 1 - 0.5f * 0.25f / durations[static_cast<size_t>(i)], 1e-4);
  }
}

TEST_F(FlightTest, SameSeedFliesTheSameWay) {
  auto trace = [&](int seed) {
    landed.clear();
    finals.clear();
    auto particles = MakeParticles(5);
    Fly(particles, Range(100, 500), Range(0.3f, 1.2f), seed);
    std::vector<Vec2> positions;
    // Ten frames are about 0.16 s, less than the shortest flight of 0.3 s, so the raw particle
    // pointers are still valid while positions are sampled.
    for (int f = 0; f < 10; ++f) {
      Frames(1);
      for (Node* p : particles) positions.push_back(Canvas(p));
    }
    // Together with the ten above this makes 90 frames, or 1.4 s, enough for the longest flight of
    // 1.2 s to land before the next trace clears the lists.
    Frames(80);
    return std::make_pair(positions, landed);
  };
  auto first = trace(99);
  int frameAfterFirst = frame;
  auto second = trace(99);
  // Landing frames are counted from each flight's own start.
  for (auto& l : second.second) l.first -= frameAfterFirst;
  EXPECT_EQ(first.first, second.first);
  EXPECT_EQ(first.second, second.second);
  auto other = trace(100);
  EXPECT_NE(first.first, other.first);
}

TEST_F(FlightTest, PlacesAcrossSpaces) {
  // Particles under a moved, scaled parent still land on the target's canvas point.
  Node* layer = engine.sceneRoot()->CreateChild("layer");
  layer->anchoredPosition = {70, -40};
  layer->scale = 2;
  Node* holder = engine.sceneRoot()->CreateChild("holder");
  holder->anchoredPosition = {-30, 15};
  // The target now sits below a shifted node and the particles below a scaled one, so copying
  // local coordinates from one to the other would miss.
  target->SetParent(holder);
  auto particles = MakeParticles(2, layer);
  Watch(particles);
  Fly(particles, Range(10, 20), Range(0.25f, 0.25f), 3);
  EXPECT_NEAR(Canvas(particles[0]).x, Canvas(start).x, 1e-3) << "the first step places them at the start";
  Frames(20);
  ASSERT_EQ(landedAt.size(), 2u);
  for (const Vec2& p : landedAt) {
    EXPECT_NEAR(p.x, Canvas(target).x, 1e-3);
    EXPECT_NEAR(p.y, Canvas(target).y, 1e-3);
  }
}

TEST_F(FlightTest, FollowsAMovingTarget) {
  auto particles = MakeParticles(1);
  Watch(particles);
  Fly(particles, Range(100, 100), Range(0.5f, 0.5f), 1);
  Frames(10);
  // Moves the target on frame 10 of a 32-frame flight. Landing at the new place shows that the
  // target's position is read during the flight and not just at its start.
  target->anchoredPosition = {-400, 100};
  Frames(30);
  ASSERT_EQ(landedAt.size(), 1u);
  EXPECT_NEAR(landedAt[0].x, Canvas(target).x, 1e-3);
  EXPECT_NEAR(landedAt[0].y, Canvas(target).y, 1e-3);
}

TEST_F(FlightTest, EndsSilentlyWhenStartOrTargetDisappears) {
  for (bool dropTarget : {false, true}) {
    landed.clear();
    finals.clear();
    // Each round destroys one of these nodes, so both are made afresh before the next flight uses
    // them.
    start = engine.sceneRoot()->CreateChild("start");
    target = engine.sceneRoot()->CreateChild("target");
    Fly(MakeParticles(3), Range(1, 2), Range(0.5f, 0.5f), 2);
    Frames(5);
    engine.Destroy(dropTarget ? target : start);
    Frames(60);
    EXPECT_TRUE(landed.empty());
    EXPECT_TRUE(finals.empty());
  }
}

TEST_F(FlightTest, ParticleDestroyedMidFlightReportsEveryOutstandingValue) {
  LogCapture log;
  auto particles = MakeParticles(3);
  Fly(particles, Range(1, 2), Range(0.5f, 0.5f), 2);
  Frames(5);
  engine.Destroy(particles[1]);
  Frames(1);  // destroyed at the end of this frame
  Frames(1);  // the flight notices here
  EXPECT_TRUE(log.Contains(LogLevel::Error, "ValueExplosion error"));
  // Destroyed after frame 5, the node goes at the end of frame 6 and the flight reacts on 7. The
  // two particles still alive are reported as well, and the final callback comes on that same
  // frame instead of one later.
  EXPECT_EQ(landed, (std::vector<std::pair<int, int>>{{7, 0}, {7, 1}, {7, 2}}));
  EXPECT_EQ(finals, std::vector<int>{7});
  // The undisturbed flight would have landed on frame 32; running past it shows that nothing is
  // reported twice.
  Frames(40);
  EXPECT_EQ(landed.size(), 3u);
  EXPECT_EQ(finals.size(), 1u);
}

// With nothing to fly, the final callback runs inside the starting call and the returned time is
// 0, so a caller waiting for completion is not left hanging.
TEST_F(FlightTest, NoParticlesFinishesAtOnce) {
  float longest = Fly({}, Range(1, 2), Range(1, 2), 4);
  EXPECT_EQ(longest, 0.f);
  EXPECT_EQ(finals, std::vector<int>{0});
}

}  // namespace
}  // namespace mw
