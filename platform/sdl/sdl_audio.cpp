#include "platform/sdl/sdl_audio.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/null_audio.h"

namespace mw {

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No sound: ") + SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Log::Warning(std::string("No sound: ") + Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  Mix_AllocateChannels(16);
  open_ = true;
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
    Mix_Chunk* chunk = nullptr;
    if (open_) {
      chunk = Mix_LoadWAV(path.c_str());
      if (!chunk) {
        Log::Warning("Sound not loaded: " + path + ": " + Mix_GetError());
        continue;
      }
    }
    if (auto old = clips_.find(name); old != clips_.end() && old->second) Mix_FreeChunk(old->second);
    clips_[name] = chunk;  // null while silent: the clip is still known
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
  auto it = clips_.find(name);
  if (!open_ || it == clips_.end() || !it->second) return;
  float v = std::clamp(volume, 0.f, 1.f) * Gain("sfxVolume") * Gain("masterVolume");
  if (v <= 0) return;
  int channel = Mix_PlayChannel(-1, it->second, 0);
  if (channel >= 0) Mix_Volume(channel, static_cast<int>(std::lround(v * MIX_MAX_VOLUME)));
}

void SdlAudio::PlayMusic(const std::string& name, float volume) {
  auto it = paths_.find(name);
  if (!open_ || it == paths_.end()) return;
  StopMusic();
  music_ = Mix_LoadMUS(it->second.c_str());
  if (!music_) {
    Log::Warning("Music not loaded: " + it->second + ": " + Mix_GetError());
    return;
  }
  musicVolume_ = std::clamp(volume, 0.f, 1.f);
  ApplyMusicVolume();
  Mix_PlayMusic(music_, -1);
}

void SdlAudio::StopMusic() {
  if (!music_) return;
  Mix_HaltMusic();
  Mix_FreeMusic(music_);
  music_ = nullptr;
}

void SdlAudio::SetMixerDb(const std::string& parameter, float db) {
  gains_[parameter] = db <= -80 ? 0.f : std::pow(10.f, db / 20);
  ApplyMusicVolume();
}

void SdlAudio::ApplyMusicVolume() {
  if (!open_) return;
  float v = musicVolume_ * Gain("musicVolume") * Gain("masterVolume");
  Mix_VolumeMusic(static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)));
}

}  // namespace mw
