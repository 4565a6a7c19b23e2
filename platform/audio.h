#pragma once
#include <string>
#include <vector>

namespace mw {

class Audio {
 public:
  virtual ~Audio() = default;
  // Loads every clip of an assets folder; clips are named by file name without extension.
  virtual std::vector<std::string> LoadFolder(const std::string& assetFolder) = 0;
  virtual bool HasClip(const std::string& name) const = 0;
  virtual void PlayOneShot(const std::string& name, float volume) = 0;
  virtual void PlayMusic(const std::string& name, float volume) = 0;
  virtual void StopMusic() = 0;
  virtual void SetMixerDb(const std::string& parameter, float db) = 0;
};

}  // namespace mw
