/*
 * Shows or hides the live badges together. Start adds a badge to the static list and sets its
 * state without animation; OnDestroy removes it. StateChange works out visibility once for the
 * whole list, and gaining or losing focus runs it too.
 */
#include "meta/challenge_badge.h"

#include <algorithm>

#include "economy/player_stats.h"
#include "framework/uanim_object.h"
#include "meta/quiz_manager.h"

namespace mw {

bool ChallengeBadge::isVisible() {
  return PlayerStats::solvedLevels() >= kLevelsNeeded && QuizManager::progress() < QuizManager::ticksInQuiz + 1;
}

void ChallengeBadge::StateChange(bool animate) {
  if (challengeBadges.empty()) return;
  const bool visible = isVisible();
  // Walks a copy, so the list may change while badges switch.
  for (ChallengeBadge* b : std::vector<ChallengeBadge*>(challengeBadges))
    if (b) b->Apply(visible, animate);
}

void ChallengeBadge::Apply(bool visible, bool animate) {
  // Without an animation object the whole node is switched.
  UAnimObject* o = obj ? obj : node()->GetComponent<UAnimObject>();
  if (!o) {
    node()->SetActive(visible);
    return;
  }
  const char* state = visible ? "enabled" : "disabled";
  if (animate)
    o->ChangeState(state, 0.6f);
  else
    o->SetState(state);
}

void ChallengeBadge::Start() {
  if (!registered_) challengeBadges.push_back(this);
  registered_ = true;
  Apply(isVisible(), false);
}

void ChallengeBadge::OnDestroy() {
  std::erase(challengeBadges, this);
  registered_ = false;
}

void ChallengeBadge::OnApplicationFocus(bool) { StateChange(false); }

}  // namespace mw
