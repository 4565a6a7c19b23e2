#pragma once
// Silent audio that still knows its clips and remembers what it was asked to play,
// for tests and headless runs.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace mw {

class NullAudio : public Audio {
 public:
  struct Played {
    std::string name;
    float volume;
  };
  std::vector<std::string> LoadFolder(const std::string& assetFolder) override;
  bool HasClip(const std::string& name) const override { return clips_.count(name) > 0; }
  void PlayOneShot(const std::string& name, float volume) override;
  void PlayMusic(const std::string& name, float volume) override;
  void StopMusic() override { music_.clear(); }
  void SetMixerDb(const std::string& parameter, float db) override { mixer_[parameter] = db; }

  // For tests and the driver.
  void AddClip(const std::string& name) { clips_.insert(name); }
  const std::vector<Played>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  const std::string& music() const { return music_; }
  float MixerDb(const std::string& parameter) const;  // 0 when never set

 private:
  std::set<std::string> clips_;
  std::vector<Played> played_;
  std::string music_;
  std::map<std::string, float> mixer_;
};

// Clip names of an assets folder: .wav and .ogg files, named without the extension.
std::vector<std::pair<std::string, std::string>> ListSoundFiles(const std::string& assetFolder);

}  // namespace mw
