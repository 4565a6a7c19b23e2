/*
 * Reads and writes the player's switches in the preferences and keeps the panel's toggles in step
 * with them. OnEnable copies the stored values to the toggles, and the switch handlers carry a
 * toggle's new position back to the store. The music setting is also applied to the running audio
 * at once.
 */
#include "services/settings.h"

#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "framework/uanim.h"
#include "framework/messages.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"
#include "services/fps_counter.h"
#include "services/sound_manager.h"

namespace mw {

float Settings::sfxVolume() {
  // The first call reads the store and later ones use the cache, which SetSfxVolume keeps equal to
  // the stored value.
  if (!_sfxVolume) _sfxVolume = Prefs::GetFloat("sfx_volume", 1.f);
  return *_sfxVolume;
}

void Settings::SetSfxVolume(float value) {
  _sfxVolume = value;
  Prefs::SetFloat("sfx_volume", value);
}

bool Settings::musicOn() { return Prefs::GetBool("music", true); }

void Settings::SetMusicOn(bool value) {
  Prefs::SetBool("music", value);
  SoundManager::ApplyMusic();
}

bool Settings::debugMode() { return Prefs::GetInt("debug_mode", 0) == 1; }

void Settings::SetDebugMode(bool value) { Prefs::SetInt("debug_mode", value ? 1 : 0); }

void Settings::Awake() { s = this; }

void Settings::OnDestroy() {
  if (s == this) s = nullptr;
}

void Settings::OnEnable() {
  // A toggle that is on means muted, so both values are inverted: volume 0 shows as on.
  if (sfxToggle) sfxToggle->SetIsOn(sfxVolume() == 0, false);
  if (musicToggle) musicToggle->SetIsOn(!musicOn(), false);
  // The mixer follows the setting one frame later, once the audio of the scene is up.
  UAnim::TimedCallback(node(), [] { SoundManager::ApplyMusic(); }, 0);
  if (showDBG && debugToggle) {
    debugToggle->SetIsOn(debugMode(), false);
    debugToggle->node()->SetActive(true);
  }
}

void Settings::SFXSwitch() {
  if (!sfxToggle) return;
  // The switch writes 0 or 1, so a stored volume of 0.4 becomes 1 after muting and unmuting.
  SetSfxVolume(sfxToggle->isOn ? 0.f : 1.f);
}

void Settings::MusicSwitch() {
  if (!musicToggle) return;
  SetMusicOn(!musicToggle->isOn);
}

void Settings::ShowInfo() {
  if (!Messages::Get()) {
    Log::Error("ShowInfo: no message manager");
    return;
  }
  Messages::Get()->ShowText("How to Play", infoText, "Okay!");
}

void Settings::AddKeys(Node* target) {
  if (!debugMode() || !ItemManager::im) return;
  ItemManager::im->ValueExplosion(target, target, ItemType::Keys, 50, true, std::nullopt, true);
}

void Settings::EnableDebug() {
  Engine* engine = Engine::Get();
  // The live counter, not the stored setting, decides which way the switch goes.
  if (!FPSCounter::f) {
    if (debugToggle) debugToggle->SetIsOn(true, false);
    SetDebugMode(true);
    if (fPSCounter && engine) engine->Instantiate(fPSCounter(), engine->persistentRoot());
  } else {
    if (debugToggle) debugToggle->SetIsOn(false, false);
    SetDebugMode(false);
    FPSCounter::Destroy();
  }
}

}  // namespace mw
