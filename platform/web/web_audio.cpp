/*
 * Plays sounds by name through calls to the page. LoadFolder registers clips under their names,
 * and the play calls ignore a name it has not registered. A volume is the caller's value times the
 * mixer gains: a one-shot's is worked out once when it starts, while the music's is sent again
 * after each mixer change.
 */
#include "platform/web/web_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/null_audio.h"
#include "platform/web/web_imports.h"

namespace mw {

std::vector<std::string> WebAudio::LoadFolder(const std::string& assetFolder) {
  std::vector<std::string> names;
  for (auto& [name, path] : ListSoundFiles(assetFolder)) {
    mw_js_audio_clip(name.data(), static_cast<int>(name.size()), path.data(), static_cast<int>(path.size()));
    clips_.insert(name);
    names.push_back(name);
  }
  return names;
}

float WebAudio::Gain(const std::string& parameter) const {
  auto it = gains_.find(parameter);
  // A parameter that was never set counts as full volume.
  return it == gains_.end() ? 1.f : it->second;
}

void WebAudio::PlayOneShot(const std::string& name, float volume) {
  if (!clips_.count(name)) return;
  float v = std::clamp(volume, 0.f, 1.f) * Gain("sfxVolume") * Gain("masterVolume");
  if (v > 0) mw_js_audio_play(name.data(), static_cast<int>(name.size()), v, 0);
}

void WebAudio::PlayMusic(const std::string& name, float volume) {
  if (!clips_.count(name)) return;
  musicVolume_ = std::clamp(volume, 0.f, 1.f);
  musicPlaying_ = true;
  mw_js_audio_play(name.data(), static_cast<int>(name.size()), musicVolume_, 1);
  ApplyMusicVolume();
}

void WebAudio::StopMusic() {
  if (!musicPlaying_) return;
  musicPlaying_ = false;
  mw_js_audio_stop_music();
}

void WebAudio::SetMixerDb(const std::string& parameter, float db) {
  // For example, -20 dB gives 10^-1 = 0.1. At -80 or below the gain is exactly 0, so PlayOneShot
  // makes no call at all.
  gains_[parameter] = db <= -80 ? 0.f : std::pow(10.f, db / 20);
  ApplyMusicVolume();
}

void WebAudio::ApplyMusicVolume() {
  mw_js_audio_music_volume(std::clamp(musicVolume_ * Gain("musicVolume") * Gain("masterVolume"), 0.f, 1.f));
}

}  // namespace mw
