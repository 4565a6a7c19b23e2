#pragma once
// The first-run guidance of the tutorial scene: a welcome dialog that only its button
// closes, then a hint pointing at an empty word box whenever no word is selected.
#include "platform/node.h"

namespace mw {

class UAnimObject;

class Tutorial1Manager : public Component {
 public:
  static constexpr const char* kWelcomeTitle = "Welcome to Mindweave 3";
  static constexpr const char* kWelcomeText = "Want to learn how to play?\nTap \u201cOK!\u201d and let\u2019s get started!";
  static constexpr float kHintTime = 0.6f;

  static inline Tutorial1Manager* t1m = nullptr;
  UAnimObject* clickEmptyWordBox = nullptr;  // "active", "disabled"
  bool _active = false;

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowHint(bool show);
};

}  // namespace mw
