#pragma once
// The player's sound and music switches, the developer switch and the "How to Play" text,
// stored in the settings store. A switch that is on means muted.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/node.h"

namespace mw {

class Toggle;

class Settings : public Component {
 public:
  static inline Settings* s = nullptr;

  // --- the controls of the settings panel (set by the scene)
  Toggle* sfxToggle = nullptr;
  Toggle* musicToggle = nullptr;
  Toggle* debugToggle = nullptr;
  Toggle* largeTextToggle = nullptr;
  // Builds the developer frame counter; without one the switch only flips the setting.
  std::function<std::unique_ptr<Node>()> fPSCounter;
  std::string infoText;
  bool showDBG = false;

  // --- stored settings
  // "sfx_volume" (default 1), read once into the cache.
  static float sfxVolume();
  static void SetSfxVolume(float value);
  // "music" (default true); writing also sets the mixer's "musicVolume" (0 dB on, -80 dB off).
  static bool musicOn();
  static void SetMusicOn(bool value);
  // "debug_mode" == 1.
  static bool debugMode();
  static void SetDebugMode(bool value);
  // "large_text" == 1: every text a quarter larger (Label::textScale), from the next frame.
  static constexpr float kLargeTextScale = 1.25f;
  static bool largeText();
  static void SetLargeText(bool value);
  static void ApplyLargeText();  // the stored setting to the labels (at start and when switched)
  // Forgets the cached effects volume (a new data folder, a test).
  static void ResetCache() { _sfxVolume.reset(); }

  // --- handlers of the panel's controls
  void SFXSwitch();
  void MusicSwitch();
  void ShowInfo();
  void AddKeys(Node* target);
  void EnableDebug();
  void LargeTextSwitch();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  static inline std::optional<float> _sfxVolume;
};

}  // namespace mw
