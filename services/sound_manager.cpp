#include "services/sound_manager.h"

#include <nlohmann/json.hpp>

#include "economy/item_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "services/settings.h"

namespace mw {

void SoundManager::LoadEffects() {
  effects.clear();
  Engine* engine = Engine::Get();
  if (!engine || !engine->audio) return;
  for (const std::string& name : engine->audio->LoadFolder(kEffectsFolder)) effects[name] = Sound{name, 1};
  // Authored per-effect volumes; a missing or damaged file leaves every effect at 1.
  if (auto text = Assets::Read(std::string(kEffectsFolder) + "/volumes.json")) {
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_object()) {
      for (auto it = j.begin(); it != j.end(); ++it) {
        auto found = effects.find(it.key());
        if (found != effects.end() && it.value().is_number()) found->second.volume = it.value().get<float>();
      }
    } else {
      Log::Warning("Sound volumes not read: " + std::string(kEffectsFolder) + "/volumes.json");
    }
  }
  engine->audio->LoadFolder(kMusicFolder);
}

void SoundManager::Awake() {
  if (sm && sm != this) {
    // The first player lives for the whole run; a later one (a scene that brings its own) goes.
    duplicate_ = true;
    if (Engine* e = Engine::Get()) e->Destroy(node());
    return;
  }
  sm = this;
  Install(this);
  LoadEffects();
  if (Engine* e = Engine::Get(); e && node()->parent()) e->DontDestroyOnLoad(node());
  ApplyMusic();
}

void SoundManager::OnDestroy() {
  if (duplicate_ || sm != this) return;
  sm = nullptr;
  Uninstall(this);
  musicPlaying_ = false;
  if (Engine* e = Engine::Get(); e && e->audio) e->audio->StopMusic();
}

void SoundManager::PlayOneShot(const std::string& id, float volume) {
  Engine* engine = Engine::Get();
  if (!sm) {
    // No sound player (a scene started on its own): the clip goes straight to the engine's audio.
    if (engine && engine->audio) engine->audio->PlayOneShot(id, volume);
    return;
  }
  auto it = effects.find(id);
  if (it == effects.end()) {
    Log::Warning("<color=red>AudioClip not found: </color>" + id);
    return;
  }
  if (!engine || !engine->audio) return;
  engine->audio->PlayOneShot(it->second.clip, it->second.volume * volume * Settings::sfxVolume());
}

void SoundManager::ApplyMusic() {
  Engine* engine = Engine::Get();
  if (!engine || !engine->audio) return;
  const bool on = Settings::musicOn();
  engine->audio->SetMixerDb("musicVolume", on ? 0.f : -80.f);
  // The loop keeps playing through scene changes; it starts once and stops when switched off.
  if (on && !musicPlaying_ && engine->audio->HasClip(kMusicClip)) {
    engine->audio->PlayMusic(kMusicClip, kMusicLevel);
    musicPlaying_ = true;
  } else if (!on && musicPlaying_) {
    engine->audio->StopMusic();
    musicPlaying_ = false;
  }
}

}  // namespace mw
