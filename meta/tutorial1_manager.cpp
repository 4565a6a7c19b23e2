/*
 * Opens the welcome dialog at the start, then decides in each frame from an idle timer and the
 * board whether the hint is on. ShowHint runs only when that decision changes, so its transition
 * is not restarted in every frame.
 */
#include "meta/tutorial1_manager.h"

#include <limits>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "core/word_object.h"
#include "framework/uanim_object.h"
#include "meta/message_manager.h"
#include "platform/clock.h"
#include "platform/engine.h"

namespace mw {

void Tutorial1Manager::Awake() { t1m = this; }

void Tutorial1Manager::OnDestroy() {
  // A newer instance may already have registered itself, and its pointer must stay.
  if (t1m == this) t1m = nullptr;
}

void Tutorial1Manager::ShowHint(bool show) {
  _active = show;
  if (clickEmptyWordBox) clickEmptyWordBox->ChangeState(show ? "active" : "disabled", kHintTime);
}

WordObject* Tutorial1Manager::HintTarget() {
  Engine* engine = Engine::Get();
  if (!engine) return nullptr;
  const Vec2 canvas = engine->canvasSize();
  const Rect free = UIManager::ui ? UIManager::ui->FreeBoardArea() : Rect{0, 0, canvas.x, canvas.y};
  WordObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::max();
  for (const auto& [id, wo] : GameManager::levelData) {
    if (!wo || !WordObject::IsOpen(wo->data.state) || !wo->Box()->activeInHierarchy()) continue;
    const Rect r = engine->CanvasRect(wo->Box());
    if (r.w <= 0 || r.x < free.x || r.y < free.y || r.xMax() > free.xMax() || r.yMax() > free.yMax()) continue;
    const float d = Vec2::Distance(r.center(), free.center());
    if (d < bestDistance) {
      bestDistance = d;
      best = wo;
    }
  }
  return best;
}

void Tutorial1Manager::Start() {
  _active = false;
  // Called directly because Update acts only on a difference, and _active is already false.
  ShowHint(false);
  // The hint comes after the dialog's button, once the board has been quiet for a moment.
  if (GameManager::CalculateProgress() < 1 && MessageManager::mm)
    MessageManager::mm->ShowActionText(kWelcomeTitle, kWelcomeText, "OK!", {}, false, true);
}

void Tutorial1Manager::Update() {
  const bool dialog = MessageManager::mm && MessageManager::mm->dialogShown();
  const bool quiet = GameManager::CalculateProgress() < 1 && !WordObject::activeWord && !dialog;
  // An interruption restarts the count: after 0.7 seconds of quiet and a selected word, the full
  // 0.8 is needed again.
  idle_ = quiet ? idle_ + Clock::Get().deltaTime() : 0;
  // The board is searched only once the delay has passed. The hint also goes away when no box
  // qualifies any more.
  const bool want = idle_ >= kHintDelay && HintTarget() != nullptr;
  if (want != _active) ShowHint(want);
}

}  // namespace mw
