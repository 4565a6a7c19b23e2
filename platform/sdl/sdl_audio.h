#pragma once
// Sound through SDL_mixer. Without an audio device it stays silent but keeps answering.
#include <SDL2/SDL_mixer.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace mw {

class SdlAudio : public Audio {
 public:
  SdlAudio() = default;
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;
  bool open() const { return open_; }  // the device opens at the first sound that can be heard

  std::vector<std::string> LoadFolder(const std::string& assetFolder) override;
  bool HasClip(const std::string& name) const override { return clips_.count(name) > 0; }
  void PlayOneShot(const std::string& name, float volume) override;
  void PlayMusic(const std::string& name, float volume) override;
  void StopMusic() override;
  // "musicVolume" scales music, "sfxVolume" the effects, "masterVolume" both; -80 dB is silence.
  void SetMixerDb(const std::string& parameter, float db) override;
  float Gain(const std::string& parameter) const;

 private:
  void ApplyMusicVolume();
  bool EnsureOpen();
  Mix_Chunk* Clip(const std::string& name);
  float MusicLevel() const;
  bool open_ = false, tried_ = false;
  std::string wantedMusic_;  // asked for while it could not be heard
  std::map<std::string, Mix_Chunk*> clips_;
  std::map<std::string, std::string> paths_;
  std::map<std::string, float> gains_;
  Mix_Music* music_ = nullptr;
  float musicVolume_ = 1;
};

}  // namespace mw
