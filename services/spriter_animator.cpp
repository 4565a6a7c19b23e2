/*
 * Plays keyframed clips as offsets from each node's rest pose, and picks the next clip at random
 * when one has run its length. The controller's Play sets the animator's parameter and its own
 * countdown; the animator then advances its time and writes the tracks every frame. Both use the
 * same ambient clock, so they pause together. The rest poses are the shared base: they are taken
 * before the first write and put back whenever the clip changes.
 */
#include "services/spriter_animator.h"

#include <algorithm>

#include "framework/umath.h"
#include "platform/clock.h"

namespace mw {

// --- animator

void Animator::SetInteger(const std::string& name, int value) {
  if (name != kAnimState) return;
  // The new clip may not drive every property the old one did, so all nodes return to rest first.
  // Setting the current value again restarts its clip.
  Restore();
  state_ = value;
  time_ = 0;
  Apply();
}

int Animator::GetInteger(const std::string& name) const { return name == kAnimState ? state_ : 0; }

const AnimationClip* Animator::currentClip() const {
  return state_ >= 0 && state_ < static_cast<int>(clips.size()) ? &clips[static_cast<size_t>(state_)] : nullptr;
}

void Animator::Update() {
  if (!currentClip()) return;
  time_ += Clock::Get().ambientDeltaTime();  // a decoration: rests when nobody plays
  Apply();
}

void Animator::OnDisable() {
  Restore();
  // The poses are dropped only after they are put back, so the next Apply takes the layout as it
  // is then.
  rests_.clear();
}

Animator::Rest& Animator::RestOf(Node* n) {
  for (Rest& r : rests_)
    if (r.node == n) return r;
  // The pose has to be taken before a track writes to the node. Adding an entry can move the
  // vector, so an earlier reference must not be kept across calls.
  rests_.push_back({n, n->anchoredPosition, n->rotation, n->scale, n->sizeDelta.y});
  return rests_.back();
}

void Animator::Apply() {
  const AnimationClip* clip = currentClip();
  if (!clip) return;
  // Time runs on past the end, and the limit holds the last frame.
  const float t = std::min(time_, clip->length);
  for (const AnimationTrack& track : clip->tracks) {
    Node* n = track.target.empty() ? node() : node()->Find(track.target);
    if (!n) continue;
    const Rest& rest = RestOf(n);
    const float v = track.curve.Evaluate(t);
    switch (track.property) {
      // Each value starts from the rest pose, not from the last frame, so offsets do not add up: a
      // rest y of 100 with idle's 14 gives 114 on every frame at that time.
      case AnimationTrack::Property::PosX: n->anchoredPosition.x = rest.pos.x + v; break;
      case AnimationTrack::Property::PosY: n->anchoredPosition.y = rest.pos.y + v; break;
      case AnimationTrack::Property::Rotation: n->rotation = rest.rotation + v; break;
      case AnimationTrack::Property::Scale: n->scale = rest.scale * v; break;
      case AnimationTrack::Property::Height: n->sizeDelta.y = rest.height + v; break;
    }
  }
}

void Animator::Restore() {
  for (const Rest& r : rests_) {
    r.node->anchoredPosition = r.pos;
    r.node->rotation = r.rotation;
    r.node->scale = r.scale;
    r.node->sizeDelta.y = r.height;
  }
}

// --- controller

void SpriterAnimatorController::Awake() {
  if (!animator) animator = node()->GetComponent<Animator>();
  animationClips.clear();
  // These pointers lead into the animator's own vector, so its clips must be set before Awake and
  // not added or removed later.
  if (animator)
    for (const AnimationClip& c : animator->clips) animationClips.push_back(&c);
  // A weight for every clip: the missing ones are filled with a quarter.
  if (animationClipFreqs.size() != animationClips.size())
    animationClipFreqs = UMath::FillEmpty(animationClipFreqs, UMath::ArrayOf(0.25f, static_cast<int>(animationClips.size())), false);
  // Surplus weights are cut here, so an index drawn from the weights fits the clip list.
  animationClipFreqs.resize(animationClips.size());
}

void SpriterAnimatorController::OnEnable() { Play(0); }

void SpriterAnimatorController::Update() {
  if (animationClips.empty()) return;
  left_ -= Clock::Get().ambientDeltaTime();
  if (left_ > 0) return;
  const int next = UMath::WeigtedRandomSelection(animationClipFreqs, random);
  Play(next < 0 ? 0 : next);
}

void SpriterAnimatorController::Play(int clip) {
  if (!animator || clip < 0 || clip >= static_cast<int>(animationClips.size())) return;
  animator->SetInteger(Animator::kAnimState, clip);
  // The minimum keeps a clip of zero length from causing a new choice on every frame.
  left_ = std::max(animationClips[static_cast<size_t>(clip)]->length, 0.05f);
}

// --- the mascot's clips

namespace {
AnimationCurve Keys(std::vector<std::pair<float, float>> points) {
  std::vector<Keyframe> keys;
  for (auto [t, v] : points) keys.push_back({t, v, 0, 0});
  return AnimationCurve(std::move(keys));
}
}  // namespace

// The order matters: the controller starts with clip 0 and falls back to it, so idle stays first,
// and weights match by index. Each track begins and ends at offset 0, or scale 1, so changing
// clips causes no jump.
std::vector<AnimationClip> MascotClips(float lidHeight) {
  using P = AnimationTrack::Property;
  std::vector<AnimationClip> clips;
  // Idle: a slow breath up and down.
  clips.push_back({"idle", 2.4f, {{"", P::PosY, Keys({{0, 0}, {1.2f, 14}, {2.4f, 0}})},
                                  {"", P::Scale, Keys({{0, 1}, {1.2f, 1.015f}, {2.4f, 1}})}}});
  // Blink: both lids close and open again.
  const AnimationCurve lid = Keys({{0, 0}, {0.09f, lidHeight}, {0.16f, lidHeight}, {0.3f, 0}});
  // The lids are back at rest after 0.3 s; the other 0.15 s keeps the eyes open before the next
  // choice.
  clips.push_back({"blink", 0.45f, {{"LidLeft", P::Height, lid}, {"LidRight", P::Height, lid}}});
  // Look around: a tilt to one side, then the other, and back.
  clips.push_back({"look_around", 1.8f, {{"", P::Rotation, Keys({{0, 0}, {0.4f, 9}, {0.9f, 9}, {1.3f, -9}, {1.8f, 0}})},
                                          {"", P::PosX, Keys({{0, 0}, {0.4f, -10}, {0.9f, -10}, {1.3f, 10}, {1.8f, 0}})}}});
  // Hop: crouch, jump and land.
  clips.push_back({"hop", 0.8f, {{"", P::PosY, Keys({{0, 0}, {0.12f, -8}, {0.38f, 70}, {0.66f, 0}, {0.8f, 0}})},
                                  {"", P::Scale, Keys({{0, 1}, {0.12f, 0.95f}, {0.38f, 1.04f}, {0.66f, 0.96f}, {0.8f, 1}})}}});
  return clips;
}

}  // namespace mw
