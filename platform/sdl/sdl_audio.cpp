#include "platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/null_audio.h"

namespace mw {

// The device and the mixer open at the first sound that can be heard: a game started with
// sound and music off never pays for them.
bool SdlAudio::EnsureOpen() {
  if (tried_) return open_;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("No sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  Mix_AllocateChannels(16);
  open_ = true;
  return true;
}

Mix_Chunk* SdlAudio::Clip(const std::string& name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) return nullptr;
  if (!it->second) {
    it->second = Mix_LoadWAV(paths_[name].c_str());
    if (!it->second) {
      Log::Warning("Sound not loaded: " + paths_[name] + ": " + Mix_GetError());
      clips_.erase(it);
      return nullptr;
    }
  }
  return it->second;
}

SdlAudio::~SdlAudio() {
  if (music_) Mix_FreeMusic(music_);
  for (auto& [n, c] : clips_)
    if (c) Mix_FreeChunk(c);
  if (open_) {
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
}

std::vector<std::string> SdlAudio::LoadFolder(const std::string& assetFolder) {
  std::vector<std::string> names;
  for (auto& [name, path] : ListSoundFiles(assetFolder)) {
    if (auto old = clips_.find(name); old != clips_.end() && old->second) Mix_FreeChunk(old->second);
    clips_[name] = nullptr;  // known now, read from its file when first played
    paths_[name] = path;
    names.push_back(name);
  }
  return names;
}

float SdlAudio::Gain(const std::string& parameter) const {
  auto it = gains_.find(parameter);
  return it == gains_.end() ? 1.f : it->second;
}

void SdlAudio::PlayOneShot(const std::string& name, float volume) {
  if (!clips_.count(name)) return;
  float v = std::clamp(volume, 0.f, 1.f) * Gain("sfxVolume") * Gain("masterVolume");
  if (v <= 0 || !EnsureOpen()) return;
  Mix_Chunk* chunk = Clip(name);
  if (!chunk) return;
  int channel = Mix_PlayChannel(-1, chunk, 0);
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlAudio::PlayMusic(const std::string& name, float volume) {
  auto it = paths_.find(name);
  if (it == paths_.end()) return;
  StopMusic();
  musicVolume_ = std::clamp(volume, 0.f, 1.f);
  wantedMusic_ = name;
  if (MusicLevel() <= 0) return;  // starts when the music is turned up
  if (!EnsureOpen()) return;
  music_ = Mix_LoadMUS(it->second.c_str());
  if (!music_) {
    Log::Warning("Music not loaded: " + it->second + ": " + Mix_GetError());
    return;
  }
  ApplyMusicVolume();
  Mix_PlayMusic(music_, -1);
}

void SdlAudio::StopMusic() {
  wantedMusic_.clear();
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
}

void SdlAudio::SetMixerDb(const std::string& parameter, float db) {
  gains_[parameter] = db <= -80 ? 0.f : std::pow(10.f, db / 20);
  if (!music_ && !wantedMusic_.empty() && MusicLevel() > 0) {
    PlayMusic(std::string(wantedMusic_), musicVolume_);
    return;
  }
  ApplyMusicVolume();
}

float SdlAudio::MusicLevel() const { return musicVolume_ * Gain("musicVolume") * Gain("masterVolume"); }

void SdlAudio::ApplyMusicVolume() {
  if (!open_) return;
  float v = MusicLevel();
  Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

}  // namespace mw
