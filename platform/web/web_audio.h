#pragma once
// Sound through the page's Web Audio: clips are the bundle's files, decoded by the page once
// the player first touches it (browsers start audio only then). The mixer's decibel
// parameters become gains here, as on the desktop.
#include <map>
#include <set>
#include <string>

#include "platform/audio.h"

namespace mw {

class WebAudio : public Audio {
 public:
  std::vector<std::string> LoadFolder(const std::string& assetFolder) override;
  bool HasClip(const std::string& name) const override { return clips_.count(name) > 0; }
  void PlayOneShot(const std::string& name, float volume) override;
  void PlayMusic(const std::string& name, float volume) override;
  void StopMusic() override;
  void SetMixerDb(const std::string& parameter, float db) override;

 private:
  float Gain(const std::string& parameter) const;
  void ApplyMusicVolume();
  std::set<std::string> clips_;
  std::map<std::string, float> gains_;
  float musicVolume_ = 1;
  bool musicPlaying_ = false;
};

}  // namespace mw
