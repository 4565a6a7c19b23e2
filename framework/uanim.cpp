/*
 * Runs small resumable step functions as tasks tied to a host node, and builds delays, tweens,
 * tween chains, counted steps and a particle flight on them. StartTask puts a task in one shared
 * list and steps it at once; from then on a frame hook on the engine steps it whenever the wait it
 * last returned is over. Finishing, stopping or losing the host merely marks a task as done, and
 * the end of the next frame pass removes it. A wait of the kind Done is how a step ends its own
 * task, while a stopped task runs no finishing callback.
 */
#include "framework/uanim.h"

#include <algorithm>
#include <string>

#include "framework/seeded_random.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace mw {

namespace detail {

// One entry of the runner's list. After each step the returned wait is kept as waitKind plus, for
// the two timed kinds, a deadline in waitUntil, read on the clock that waitKind selects.
struct UAnimTask {
  NodeRef host;
  std::function<UAnimWait()> step;
  UAnimWait::Kind waitKind = UAnimWait::Kind::NextFrame;
  double waitUntil = 0;
  bool done = false;
  bool stepping = false;
  uint64_t bornFrame = 0;  // engine frame during which the task started
  int bornEpoch = 0;       // runner registration it started under
};

}  // namespace detail

namespace {

using detail::UAnimTask;

// The state shared by all tasks. An expired token, not a null engine, tells that the hook is gone:
// the engine pointer keeps its old value after that engine has died.
struct Runner {
  std::vector<std::shared_ptr<UAnimTask>> tasks;
  Engine* engine = nullptr;
  int hookId = 0;
  int epoch = 0;
  // Lives inside the registered hook: expires when the engine that holds the hook is gone.
  std::weak_ptr<int> token;
};

Runner& TheRunner() {
  static Runner runner;
  return runner;
}

// Notices the deactivation of a host the moment it happens, as a hidden helper component.
class UAnimTaskHost : public Component {
 public:
  void OnDisable() override { StopTasksOf(node()); }
  void OnDestroy() override { StopTasksOf(node()); }

  // Only marks the tasks, because this can run from inside a step while RunFrame is at work;
  // erasing here could destroy the function being executed. Tasks whose host reference is already
  // empty end here too.
  static void StopTasksOf(Node* host) {
    for (auto& t : TheRunner().tasks)
      if (!t->done && (!t->host || t->host.get() == host)) t->done = true;
  }
};

// RunFrame asks this before each step. It sees only the state at that moment, so a host switched
// off and on again between two passes is caught by UAnimTaskHost instead.
bool HostAlive(const UAnimTask& t) {
  Node* h = t.host.get();
  return h && !h->destroyed() && h->activeInHierarchy();
}

bool Ready(const UAnimTask& t) {
  switch (t.waitKind) {
    case UAnimWait::Kind::GameSeconds:
      return Clock::Get().time() >= t.waitUntil;
    case UAnimWait::Kind::RealSeconds:
      return Clock::Get().unscaledTime() >= t.waitUntil;
    default:
      return true;
  }
}

// Runs one step and turns its answer into the next wait. Deadlines count from the time after the
// step ran, so a late frame pushes later ones back: a 0.1 s wait set at 2.03 ends at 2.13, even if
// the step was due at 2.00.
void Step(const std::shared_ptr<UAnimTask>& t) {
  t->stepping = true;
  UAnimWait w = t->step();
  t->stepping = false;
  if (t->done) return;  // stopped while it ran
  t->waitKind = w.kind;
  switch (w.kind) {
    case UAnimWait::Kind::Done:
      t->done = true;
      break;
    case UAnimWait::Kind::GameSeconds:
      t->waitUntil = Clock::Get().time() + w.seconds;
      break;
    case UAnimWait::Kind::RealSeconds:
      t->waitUntil = Clock::Get().unscaledTime() + w.seconds;
      break;
    case UAnimWait::Kind::NextFrame:
      break;
  }
}

void RunFrame() {
  Runner& r = TheRunner();
  uint64_t frame = r.engine ? r.engine->frame() : 0;
  auto snapshot = r.tasks;  // tasks started during this pass wait for the next frame
  for (auto& t : snapshot) {
    if (t->done) continue;
    if (!HostAlive(*t)) {
      t->done = true;
      continue;
    }
    // StartTask has already run the first step, so another in the same frame would be one too
    // many. The epoch is compared as well because a new engine's frame number may equal one
    // recorded under the old engine.
    if (t->bornEpoch == r.epoch && t->bornFrame == frame) continue;  // started earlier in this frame
    if (!Ready(*t)) continue;
    Step(t);
  }
  // Done after the loop, when this pass has no step running, since a step may stop its own task
  // and must not lose its captures midway.
  for (auto& t : r.tasks)
    if (t->done) t->step = nullptr;  // release what the finished tasks captured
  std::erase_if(r.tasks, [](const std::shared_ptr<UAnimTask>& t) { return t->done; });
}

// Registers the runner with the current engine, again after an engine was replaced.
void EnsureHook() {
  Engine* e = Engine::Get();
  if (!e) return;
  Runner& r = TheRunner();
  bool registered = !r.token.expired();
  if (registered && r.engine == e) return;
  // The old engine still exists if the token is alive, so its hook can be removed; otherwise the
  // pointer must not be followed.
  if (registered) r.engine->RemoveFrameHook(r.hookId);
  // The hook's lambda holds the lasting strong reference and the runner just a weak one, so the
  // token expires together with the hook.
  auto token = std::make_shared<int>(0);
  r.token = token;
  r.engine = e;
  ++r.epoch;
  r.hookId = e->AddFrameHook([token] { RunFrame(); });
}

// The node's pivot, its local (0, 0), in canvas space; with no engine, world space stands in for
// it. PlaceAtCanvas makes the same choice, so the two agree.
Vec2 CanvasPosition(const Node* n) {
  Engine* e = Engine::Get();
  return (e ? e->NodeToCanvas(n) : n->LocalToWorld()).Apply({0, 0});
}

// Moves n so its pivot lands on a canvas point, whatever space its parent is in.
void PlaceAtCanvas(Node* n, Vec2 p) {
  Affine parentToCanvas;
  if (Node* parent = n->parent()) {
    Engine* e = Engine::Get();
    parentToCanvas = e ? e->NodeToCanvas(parent) : parent->LocalToWorld();
  }
  Vec2 inParent = parentToCanvas.Inverse().Apply(p);
  // Adds the difference between the wanted and the present pivot, both in parent space, so the
  // anchors need not be known. With the pivot at (30, 20), a target of (50, 20) and an
  // anchoredPosition of (-10, 0), the result is (10, 0).
  n->anchoredPosition += inParent - n->LocalToParent().Apply({0, 0});
}

// With neither an engine nor a parent the node is left as it is.
void DestroyParticle(Node* n) {
  if (Engine* e = Engine::Get()) {
    e->Destroy(n);
  } else if (n->parent()) {
    n->Detach();  // frees it
  }
}

}  // namespace

bool UAnimHandle::IsRunning() const { return task_ && !task_->done; }

// Takes effect at once for IsRunning and RunningCount, though the task stays listed until the next
// frame pass. An empty handle is ignored.
void UAnimHandle::Stop() {
  if (task_) task_->done = true;
}

// Returns an empty handle when the host is null, destroyed or inactive, or when step is empty. The
// first step runs before this returns, so the handle may already be finished.
UAnimHandle UAnim::StartTask(Node* host, std::function<UAnimWait()> step) {
  if (!host) {
    Log::Error("UAnim - host is null, can't start task.");
    return {};
  }
  if (host->destroyed() || !host->activeInHierarchy()) {
    Log::Error("UAnim - host \"" + host->name + "\" is inactive, can't start task.");
    return {};
  }
  if (!step) return {};
  // Must come before the birth stamps below, which read the engine and epoch it sets.
  EnsureHook();
  if (!host->GetComponent<UAnimTaskHost>()) host->AddComponent<UAnimTaskHost>();
  Runner& r = TheRunner();
  auto t = std::make_shared<UAnimTask>();
  t->host = host->ref();
  t->step = std::move(step);
  t->bornFrame = r.engine && r.engine == Engine::Get() ? r.engine->frame() : 0;
  t->bornEpoch = r.engine == Engine::Get() ? r.epoch : -1;
  // Listed before its first step, so that a step which deactivates the host is found by
  // StopTasksOf.
  r.tasks.push_back(t);
  Step(t);
  return UAnimHandle(t);
}

int UAnim::RunningCount() {
  int n = 0;
  for (auto& t : TheRunner().tasks)
    if (!t->done) ++n;
  return n;
}

// The first step only sets the wait, so action never runs inside this call; a waitTime of 0 or
// less puts it off to a later frame.
UAnimHandle UAnim::TimedCallback(Node* host, std::function<void()> action, float waitTime) {
  bool waited = false;
  return StartTask(host, [action = std::move(action), waitTime, waited]() mutable {
    if (!waited) {
      waited = true;
      return waitTime > 0 ? UAnimWait::GameSeconds(waitTime) : UAnimWait::NextFrame();
    }
    if (action) action();
    return UAnimWait::Done();
  });
}

// Calls iteration with progress from 0 to 1, or 1 to 0 when inverse, the first time before this
// returns. The callback comes one step after the final value, so that value stands for a frame.
UAnimHandle UAnim::CustomAnim(Node* host, std::function<void(float)> iteration, std::function<void()> callback,
                              bool inverse, float duration) {
  if (!host) {
    Log::Error("CustomAnim - mono is null, can't start animation.");
    return {};
  }
  if (!host->activeInHierarchy()) {
    Log::Warning("CustomAnim - host \"" + host->name + "\" is inactive, activating it to start the animation.");
    // StartTask checks again and still refuses if the host remains inactive, as under an inactive
    // parent.
    host->SetActive(true);
  }
  struct Tween {
    double start = 0;
    bool started = false;
    bool finished = false;
  };
  return StartTask(host, [iteration = std::move(iteration), callback = std::move(callback), inverse, duration,
                          tw = Tween{}]() mutable {
    if (tw.finished) {
      if (callback) callback();
      return UAnimWait::Done();
    }
    double now = Clock::Get().time();
    if (!tw.started) {
      tw.started = true;
      tw.start = now;
    }
    // A duration of 0 or less would make the first progress 0/0; it delivers the end at once.
    float p = duration > 0 ? static_cast<float>((now - tw.start) / duration) : 1.f;
    // Clamped so a late frame still ends exactly: 0.6 s into a 0.5 s tween gives 1.2, delivered as
    // 1, or as 0 when inverse.
    if (p >= 1) {
      p = 1;
      tw.finished = true;
    }
    if (iteration) iteration(inverse ? 1 - p : p);
    return UAnimWait::NextFrame();
  });
}

// Plays the iterations one after another, each from 0 to 1. An empty list calls callback before
// this returns.
UAnimHandle UAnim::CustomAnimSequence(Node* host, std::vector<std::function<void(float)>> iterations,
                                      std::function<void()> callback, std::optional<std::vector<float>> durations) {
  if (!host) {
    Log::Warning("CustomAnim - mono is null, can't start animation.");
    return {};
  }
  struct Chain {
    size_t index = 0;
    double start = 0;
    bool legStarted = false;
  };
  return StartTask(host, [iterations = std::move(iterations), callback = std::move(callback),
                          durations = std::move(durations), ch = Chain{}]() mutable {
    if (ch.index >= iterations.size()) {
      if (callback) callback();
      return UAnimWait::Done();
    }
    double now = Clock::Get().time();
    if (!ch.legStarted) {
      ch.legStarted = true;
      ch.start = now;
    }
    // Legs without a duration of their own take 0.6 s: three iterations with durations {0.2} last
    // 0.2, 0.6 and 0.6.
    float length = durations && ch.index < durations->size() ? (*durations)[ch.index] : 0.6f;
    float p = length > 0 ? std::min(static_cast<float>((now - ch.start) / length), 1.f) : 1.f;
    if (iterations[ch.index]) iterations[ch.index](p);
    if (p >= 1) {
      ++ch.index;
      // The next leg takes its start time on the following step, so time overshot by this leg is
      // not carried over.
      ch.legStarted = false;
    }
    return UAnimWait::NextFrame();
  });
}

// Counts on the unscaled clock. With stepCount 3 and step 0.1, iteration gets 0, 1 and 2 at about
// 0, 0.1 and 0.2 s, and callback follows at about 0.3 s. A stepCount of 0 or less calls callback
// at once.
UAnimHandle UAnim::CustomStepAnim(Node* host, std::function<void(int)> iteration, std::function<void()> callback,
                                  int stepCount, float step) {
  int i = 0;
  return StartTask(host, [iteration = std::move(iteration), callback = std::move(callback), stepCount, step,
                          i]() mutable {
    if (i < stepCount) {
      if (iteration) iteration(i);
      ++i;
      return UAnimWait::RealSeconds(step);
    }
    if (callback) callback();
    return UAnimWait::Done();
  });
}

// Throws the particles out from start and draws them to target, destroying each on landing.
// Returns the longest flight time in game seconds, even if the task could not start.
float UAnim::ParticleExplosionToTarget(Node* host, const std::vector<Node*>& particles, Node* start, Node* target,
                                       const AnimationCurve& forceTF, const AnimationCurve& dragTF,
                                       const AnimationCurve& bondTF, const AnimationCurve& sizeTF, Range force,
                                       Range time, std::function<void(int)> callback,
                                       std::function<void()> finalCallback, std::optional<int> seed) {
  SeededRandom random = seed ? SeededRandom(*seed) : SeededRandom();
  size_t n = particles.size();
  std::vector<Vec2> forces(n);
  // The order of the draws is part of the result for a given seed: three for each particle here,
  // then one each for the durations. A strength draw of 5000 with force 100 to 300 gives 200.
  for (size_t i = 0; i < n; ++i) {
    float dx = random.Next(-10000, 10000) / 10000.f;
    float dy = random.Next(-10000, 10000) / 10000.f;
    float strength = force.min + (force.max - force.min) * (random.Next(0, 10000) / 10000.f);
    forces[i] = Vec2(dx, dy).Normalized() * strength;
  }
  std::vector<float> durations(n);
  float longest = 0;
  for (size_t i = 0; i < n; ++i) {
    durations[i] = time.min + (time.max - time.min) * (random.Next(0, 10000) / 10000.f);
    longest = std::max(longest, durations[i]);
  }

  struct Flight {
    std::vector<NodeRef> particles;
    NodeRef start, target;
    AnimationCurve forceTF, dragTF, bondTF, sizeTF;
    std::vector<Vec2> forces;
    std::vector<float> durations;
    std::function<void(int)> callback;
    std::function<void()> finalCallback;
    std::vector<int> active;
    double startTime = 0;
    bool started = false;
  };
  auto f = std::make_shared<Flight>();
  for (Node* p : particles) f->particles.push_back(NodeRef(p));
  f->start = NodeRef(start);
  f->target = NodeRef(target);
  f->forceTF = forceTF;
  f->dragTF = dragTF;
  f->bondTF = bondTF;
  f->sizeTF = sizeTF;
  f->forces = std::move(forces);
  f->durations = std::move(durations);
  f->callback = std::move(callback);
  f->finalCallback = std::move(finalCallback);

  StartTask(host, [f]() {
    double now = Clock::Get().time();
    if (!f->started) {
      f->started = true;
      f->startTime = now;
      for (size_t i = 0; i < f->particles.size(); ++i) f->active.push_back(static_cast<int>(i));
    }
    // Tested before start and target, so finalCallback still comes if those nodes vanish after the
    // last landing.
    if (f->active.empty()) {
      if (f->finalCallback) f->finalCallback();
      return UAnimWait::Done();
    }
    float e = static_cast<float>(now - f->startTime);
    if (!f->start || !f->target) return UAnimWait::Done();
    // Read anew each frame, so the flights follow a start or target that moves.
    Vec2 S = CanvasPosition(f->start.get());
    Vec2 T = CanvasPosition(f->target.get());

    // A copy, because landings erase from active during the loop.
    auto list = f->active;
    for (size_t k = 0; k < list.size(); ++k) {
      int i = list[k];
      float d = f->durations[static_cast<size_t>(i)];
      float t = d > 0 ? e / d : 1.f;  // a flight of no length lands at once
      Node* particle = f->particles[static_cast<size_t>(i)].get();
      if (t >= 1) {
        // Erased before its callback, so the failure branch below cannot report the same particle
        // again.
        std::erase(f->active, i);
        if (particle) {
          PlaceAtCanvas(particle, T);
          particle->scale = f->sizeTF.Evaluate(1);
          DestroyParticle(particle);
        }
        if (f->callback) f->callback(i);
        continue;
      }
      if (!particle || particle->destroyed()) {
        Log::Error("ValueExplosion error");
        // A particle lost in flight ends the whole effect: with 0 landed and 2 lost out of four,
        // 1, 2 and 3 are reported now, then finalCallback runs.
        auto outstanding = f->active;
        for (int j : outstanding)
          if (f->callback) f->callback(j);
        if (f->finalCallback) f->finalCallback();
        return UAnimWait::Done();
      }
      // A runs from the start to the thrown point B, C straight to the target, and P blends them.
      // With S (0, 0), B (100, 0), T (0, 200) and curve values 1, 0.5 and 0.5, A is (100, 0), C is
      // (0, 100) and P is (50, 50).
      Vec2 B = S + f->forces[static_cast<size_t>(i)];
      Vec2 A = Vec2::LerpClamped(S, B, f->forceTF.Evaluate(t));
      Vec2 C = Vec2::LerpClamped(S, T, f->dragTF.Evaluate(t));
      Vec2 P = Vec2::LerpClamped(A, C, f->bondTF.Evaluate(t));
      PlaceAtCanvas(particle, P);
      particle->scale = f->sizeTF.Evaluate(t);
    }
    return UAnimWait::NextFrame();
  });
  return longest;
}

}  // namespace mw
