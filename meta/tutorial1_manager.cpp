#include "meta/tutorial1_manager.h"

#include "core/game_manager.h"
#include "core/word_object.h"
#include "framework/uanim_object.h"
#include "meta/message_manager.h"

namespace mw {

void Tutorial1Manager::Awake() { t1m = this; }

void Tutorial1Manager::OnDestroy() {
  if (t1m == this) t1m = nullptr;
}

void Tutorial1Manager::ShowHint(bool show) {
  _active = show;
  if (clickEmptyWordBox) clickEmptyWordBox->ChangeState(show ? "active" : "disabled", kHintTime);
}

void Tutorial1Manager::Start() {
  if (GameManager::CalculateProgress() < 1) {
    // The hint comes with the dialog's button, not before it.
    _active = true;
    if (MessageManager::mm)
      MessageManager::mm->ShowActionText(kWelcomeTitle, kWelcomeText, "OK!", [] {
        if (t1m) t1m->ShowHint(true);
      }, false, true);
    else
      ShowHint(true);
  } else {
    ShowHint(false);
  }
}

void Tutorial1Manager::Update() {
  const bool want = GameManager::CalculateProgress() < 1 && !WordObject::activeWord;
  if (want != _active) ShowHint(want);
}

}  // namespace mw
