/*
 * Plays WAV clips by name through one SDL device. A play call turns the name into converted
 * samples and puts them in a voice under the device lock; SDL's audio thread then runs the mixer,
 * which advances and frees those same voices. Names come from LoadFolder, and an unknown one plays
 * nothing. A one-shot fixes its volume when it starts, while music follows later gain changes and
 * can start late if it was silent when asked for.
 */
#include "platform/sdl/sdl_audio.h"

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/null_audio.h"

namespace mw {

namespace {
constexpr int kRate = 44100;
constexpr int kMusic = SdlAudio::kVoices;
}  // namespace

// Closing the device comes first because it ends the callback, which uses voices_; the members are
// destroyed after this body.
SdlAudio::~SdlAudio() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The device opens at the first sound that can be heard: a game started with sound and
// music off never pays for it.
bool SdlAudio::EnsureOpen() {
  if (tried_) return device_ != 0;
  // Set before the attempt, so a failed start is not retried and later calls answer false at once.
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log::Warning(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = kRate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::Callback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);  // SDL converts to what the device takes
  if (!device_) {
    Log::Warning(std::string("No sound: ") + SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

std::vector<std::string> SdlAudio::LoadFolder(const std::string& assetFolder) {
  std::vector<std::string> names;
  for (auto& [name, path] : ListSoundFiles(assetFolder)) {
    paths_[name] = path;
    clips_.erase(name);  // read again from the new file when played
    names.push_back(name);
  }
  return names;
}

// A clip in the mixing format, read and converted once.
std::shared_ptr<const SdlAudio::Samples> SdlAudio::Clip(const std::string& name) {
  if (auto it = clips_.find(name); it != clips_.end()) return it->second;
  auto path = paths_.find(name);
  if (path == paths_.end()) return nullptr;
  SDL_AudioSpec wav{};
  Uint8* data = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path->second.c_str(), &wav, &data, &length)) {
    Log::Warning("Sound not loaded: " + path->second + ": " + SDL_GetError());
    // Forgetting the path makes HasClip answer false and keeps later plays from retrying the file.
    paths_.erase(path);
    return nullptr;
  }
  SDL_AudioCVT cvt;
  auto samples = std::make_shared<Samples>();
  if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_S16SYS, 2, kRate) >= 0) {
    // SDL converts in place, so the buffer needs room to grow: 1000 bytes with a len_mult of 4
    // take 4000.
    std::vector<Uint8> buffer(static_cast<size_t>(length) * std::max(1, cvt.len_mult));
    std::copy(data, data + length, buffer.begin());
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed == 0 || SDL_ConvertAudio(&cvt) == 0) {
      size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
      samples->resize(bytes / sizeof(int16_t));
      std::copy(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(samples->size() * sizeof(int16_t)),
                reinterpret_cast<Uint8*>(samples->data()));
    }
  }
  SDL_FreeWAV(data);
  // A failed conversion is cached too, as an empty clip that both play methods turn away.
  clips_[name] = samples;
  return samples;
}

float SdlAudio::Gain(const std::string& parameter) const {
  auto it = gains_.find(parameter);
  return it == gains_.end() ? 1.f : it->second;
}

void SdlAudio::PlayOneShot(const std::string& name, float volume) {
  if (!paths_.count(name)) return;
  float v = std::clamp(volume, 0.f, 1.f) * Gain("sfxVolume") * Gain("masterVolume");
  if (v <= 0 || !EnsureOpen()) return;
  auto clip = Clip(name);
  if (!clip || clip->empty()) return;
  SDL_LockAudioDevice(device_);
  // A free voice, else the one nearest its end.
  int best = 0;
  size_t bestLeft = SIZE_MAX;
  // The music voice, at index kVoices, is outside this search. A free voice counts as 0 left and
  // the first such one wins; with none free, a voice with 200 samples left is replaced before one
  // with 500.
  for (int i = 0; i < kVoices; ++i) {
    const Voice& voice = voices_[i];
    size_t left = voice.clip ? voice.clip->size() - voice.pos : 0;
    if (left < bestLeft) {
      best = i;
      bestLeft = left;
    }
  }
  voices_[best] = Voice{clip, 0, v, false};
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::PlayMusic(const std::string& name, float volume) {
  if (!paths_.count(name)) return;
  StopMusic();
  musicVolume_ = std::clamp(volume, 0.f, 1.f);
  // Set after StopMusic, which clears it. It stays set while the music is silent, so SetMixerDb
  // can start it later.
  wantedMusic_ = name;
  if (MusicLevel() <= 0) return;  // starts when the music is turned up
  if (!EnsureOpen()) return;
  auto clip = Clip(name);
  // A looping voice must hold at least one sample: Mix wraps pos to 0 and reads there without
  // another check.
  if (!clip || clip->empty()) return;
  SDL_LockAudioDevice(device_);
  voices_[kMusic] = Voice{clip, 0, MusicLevel(), true};
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::StopMusic() {
  wantedMusic_.clear();
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  voices_[kMusic] = Voice{};
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::SetMixerDb(const std::string& parameter, float db) {
  // -20 dB gives 0.1 and 0 dB gives 1; from -80 down the gain is exactly 0, so MusicLevel() is 0
  // too.
  gains_[parameter] = db <= -80 ? 0.f : std::pow(10.f, db / 20);
  bool playing = device_ && voices_[kMusic].clip;
  if (!playing && !wantedMusic_.empty() && MusicLevel() > 0) {
    // The name is copied because PlayMusic takes a reference and its StopMusic call clears
    // wantedMusic_ before the name is used again.
    PlayMusic(std::string(wantedMusic_), musicVolume_);
    return;
  }
  ApplyMusicVolume();
}

float SdlAudio::MusicLevel() const { return musicVolume_ * Gain("musicVolume") * Gain("masterVolume"); }

void SdlAudio::ApplyMusicVolume() {
  if (!device_) return;
  SDL_LockAudioDevice(device_);
  voices_[kMusic].volume = std::clamp(MusicLevel(), 0.f, 1.f);
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::Mix(std::array<Voice, kVoices + 1>& voices, int16_t* out, size_t samples) {
  // Summed wide and clamped once, so loud voices together saturate instead of wrapping.
  constexpr size_t kChunk = 1024;
  int32_t sum[kChunk];
  for (size_t done = 0; done < samples; done += kChunk) {
    const size_t n = std::min(kChunk, samples - done);
    std::fill(sum, sum + n, 0);
    for (Voice& v : voices) {
      // A voice at zero volume is passed over without moving pos, so muted music resumes where it
      // was.
      if (!v.clip || v.volume <= 0) continue;
      const Samples& c = *v.clip;
      for (size_t i = 0; i < n; ++i) {
        if (v.pos >= c.size()) {
          if (!v.loop) break;
          v.pos = 0;
        }
        sum[i] += static_cast<int32_t>(std::lround(c[v.pos++] * v.volume));
      }
      if (!v.loop && v.pos >= c.size()) v = Voice{};
    }
    for (size_t i = 0; i < n; ++i) out[done + i] = static_cast<int16_t>(std::clamp(sum[i], -32768, 32767));
  }
}

void SdlAudio::Callback(void* self, Uint8* stream, int len) {
  auto* audio = static_cast<SdlAudio*>(self);
  // SDL holds the device lock during the callback, so none is taken here. len is in bytes: 1024
  // stereo frames are 4096 bytes, or 2048 samples, mixed in two chunks.
  Mix(audio->voices_, reinterpret_cast<int16_t*>(stream), static_cast<size_t>(len) / sizeof(int16_t));
}

}  // namespace mw
