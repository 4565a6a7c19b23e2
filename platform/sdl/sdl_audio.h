#pragma once
// Sound through SDL's own audio device and a small mixer of ours: the shipped clips are WAV,
// so no decoder library is loaded. The device opens at the first sound that can be heard;
// without a device it stays silent but keeps answering.
#include <SDL2/SDL.h>

#include <array>
#include <map>
#include <memory>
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
  bool open() const { return device_ != 0; }

  std::vector<std::string> LoadFolder(const std::string& assetFolder) override;
  bool HasClip(const std::string& name) const override { return paths_.count(name) > 0; }
  void PlayOneShot(const std::string& name, float volume) override;
  void PlayMusic(const std::string& name, float volume) override;
  void StopMusic() override;
  // "musicVolume" scales music, "sfxVolume" the effects, "masterVolume" both; -80 dB is silence.
  void SetMixerDb(const std::string& parameter, float db) override;
  float Gain(const std::string& parameter) const;

  // Mixing, as the device's thread asks for it: 16-bit stereo at the device's rate.
  using Samples = std::vector<int16_t>;
  struct Voice {
    std::shared_ptr<const Samples> clip;
    size_t pos = 0;
    float volume = 0;
    bool loop = false;
  };
  static constexpr int kVoices = 16;
  static void Mix(std::array<Voice, kVoices + 1>& voices, int16_t* out, size_t samples);

 private:
  bool EnsureOpen();
  std::shared_ptr<const Samples> Clip(const std::string& name);
  float MusicLevel() const;
  void ApplyMusicVolume();
  static void Callback(void* self, Uint8* stream, int len);

  SDL_AudioDeviceID device_ = 0;
  bool tried_ = false, subsystem_ = false;
  std::map<std::string, std::string> paths_;
  std::map<std::string, std::shared_ptr<const Samples>> clips_;  // read when first played
  std::map<std::string, float> gains_;
  std::array<Voice, kVoices + 1> voices_;  // the last one is the music loop
  std::string wantedMusic_;                // asked for while it could not be heard
  float musicVolume_ = 1;
};

}  // namespace mw
