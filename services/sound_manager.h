#pragma once
// The sound-effect player: one per run, kept across scene changes. Effects are the clips of
// the assets folder "sounds/effects" (the game's "Sound Effects" folder), played once at
// the clip's authored volume times the caller's volume times the player's effects volume.
// The calm music loop plays from "sounds/music" while music is on.
#include <map>
#include <string>

#include "framework/sound_cues.h"
#include "platform/node.h"

namespace mw {

// An authored sound: the clip's name and its volume factor.
struct Sound {
  std::string clip;
  float volume = 1;
};

class SoundManager : public Component, public SoundCues {
 public:
  static constexpr const char* kEffectsFolder = "sounds/effects";
  static constexpr const char* kMusicFolder = "sounds/music";
  static constexpr const char* kMusicClip = "calm_loop";
  // The music volume before the mixer's "musicVolume" is applied.
  static constexpr float kMusicLevel = 0.55f;

  static inline SoundManager* sm = nullptr;
  static inline std::map<std::string, Sound> effects;

  // Plays effect id once; an unknown id is logged and nothing plays. Every sound of the game
  // goes through here; with no sound player the clip goes straight to the engine's audio.
  static void PlayOneShot(const std::string& id, float volume = 1);
  // Starts or stops the music loop to match the "music" setting.
  static void ApplyMusic();

  void Awake() override;
  void OnDestroy() override;

  // Reads every clip of the effects folder into `effects` (volumes from volumes.json there).
  static void LoadEffects();

 protected:
  void PlayCue(const std::string& id, float volume) override { PlayOneShot(id, volume); }

 private:
  static inline bool musicPlaying_ = false;
  bool duplicate_ = false;
};

}  // namespace mw
