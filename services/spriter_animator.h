#pragma once
// A small clip animator (named clips of keyframed tracks on a node and its children, chosen by
// an integer parameter) and the controller that plays its clips by weighted random choice,
// each after the last one's length: the menu mascot's idle, blink, look-around and hop.
#include <memory>
#include <string>
#include <vector>

#include "framework/seeded_random.h"
#include "platform/curve.h"
#include "platform/node.h"

namespace mw {

// One animated value of a clip: an offset from the target's rest value over the clip's time.
struct AnimationTrack {
  enum class Property { PosX, PosY, Rotation, Scale, Height };
  std::string target;  // path below the animated node ("" for the node itself)
  Property property = Property::PosY;
  AnimationCurve curve;  // time in seconds; added to the rest value (Scale: multiplied)
};

struct AnimationClip {
  std::string name;
  float length = 1;  // seconds
  std::vector<AnimationTrack> tracks;
};

// Plays the clip named by its integer parameter "_AnimState" from the start whenever the
// parameter is set, and holds its last frame until the next one.
class Animator : public Component {
 public:
  static constexpr const char* kAnimState = "_AnimState";
  std::vector<AnimationClip> clips;

  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  const AnimationClip* currentClip() const;
  float clipTime() const { return time_; }

  void Update() override;
  void OnDisable() override;

 private:
  struct Rest {
    Node* node;
    Vec2 pos;
    float rotation, scale, height;
  };
  void Apply();
  void Restore();
  Rest& RestOf(Node* n);
  int state_ = -1;
  float time_ = 0;
  std::vector<Rest> rests_;
};

class SpriterAnimatorController : public Component {
 public:
  Animator* animator = nullptr;
  std::vector<const AnimationClip*> animationClips;
  std::vector<float> animationClipFreqs;  // one weight per clip; missing ones count 0.25
  SeededRandom random;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  void Play(int clip);
  float left_ = 0;  // seconds of the playing clip still to go
};

// The menu mascot's own clips, for a sprite of `size` units with lids named "LidLeft" and
// "LidRight" of height `lidHeight` as children: idle, blink, look around, hop.
std::vector<AnimationClip> MascotClips(float lidHeight);

}  // namespace mw
