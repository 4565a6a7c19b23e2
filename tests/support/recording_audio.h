#pragma once
// Silent audio that tells the test each one-shot clip as it is asked to play.
#include <functional>
#include <string>

#include "platform/null_audio.h"

namespace mw {

class RecordingAudio : public NullAudio {
 public:
  std::function<void(const std::string& clip)> onPlay;
  void PlayOneShot(const std::string& name, float volume) override {
    NullAudio::PlayOneShot(name, volume);
    if (onPlay) onPlay(name);
  }
};

}  // namespace mw
