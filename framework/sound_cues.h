#pragma once
// The short sounds the game's lower layers play (a click, a purchase) without knowing the
// sound player: the run's player (services/sound_manager.h) installs itself as it wakes and
// applies its clip table and the effects volume; without one the clip goes straight to the
// engine's audio.
#include <string>

namespace mw {

class SoundCues {
 public:
  virtual ~SoundCues() = default;
  static void Play(const std::string& id, float volume = 1);

 protected:
  virtual void PlayCue(const std::string& id, float volume) = 0;
  static void Install(SoundCues* s) { current_ = s; }
  static void Uninstall(SoundCues* s) {
    if (current_ == s) current_ = nullptr;
  }

 private:
  static inline SoundCues* current_ = nullptr;
};

}  // namespace mw
