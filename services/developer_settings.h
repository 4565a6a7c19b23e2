#pragma once
// The developer panel: wipes parts of the stored progress, solves the level being played
// and schedules a test notification. For testing on devices only.
#include "platform/node.h"

namespace mw {

class UAnimObject;

class DeveloperSettings : public Component {
 public:
  static inline DeveloperSettings* ds = nullptr;
  UAnimObject* panel = nullptr;  // "enabled", "disabled"

  void ControlPanel(bool active);
  void ResetGameProgression();
  void ResetItems();
  void DeleteTimeStamps();
  void ResetOtherValues();
  void ResetAll();
  void ScehuleTestNotification();
  void SolveLevel();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace mw
