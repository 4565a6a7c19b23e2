#pragma once
// The first-run guidance of the tutorial scene: a welcome dialog that only its button
// closes, then a hint pointing at an empty word box on the screen once no word has been
// selected for a moment (not in the blink between one word and the next).
#include "platform/node.h"

namespace mw {

class UAnimObject;
class WordObject;

class Tutorial1Manager : public Component {
 public:
  static constexpr const char* kWelcomeTitle = "Welcome to Mindweave 3";
  static constexpr const char* kWelcomeText = "Want to learn how to play?\nTap \u201cOK!\u201d and let\u2019s get started!";
  static constexpr float kHintTime = 0.6f;
  // How long no word must be selected before the hint comes.
  static constexpr float kHintDelay = 0.8f;

  static inline Tutorial1Manager* t1m = nullptr;
  UAnimObject* clickEmptyWordBox = nullptr;  // "active", "disabled"
  bool _active = false;

  // The open word the hint points at: the one nearest the middle of the free board whose box
  // is wholly there; null when none is.
  static WordObject* HintTarget();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ShowHint(bool show);
  float idle_ = 0;  // seconds with no word selected and no dialog up
};

}  // namespace mw
