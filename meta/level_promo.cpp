/*
 * Puts a gift panel over the running scene for one catalogue level and starts that level's unlock
 * without charging its price. The static entry looks the level up, shows the scene template and
 * hands the level to Setup, which fills whichever widgets are wired. Closing plays the panel's
 * exit state and then destroys the node.
 */
#include "meta/level_promo.h"

#include "core/level.h"
#include "framework/uanim_object.h"
#include "meta/level_button.h"
#include "core/level_loader.h"
#include "meta/level_summary.h"
#include "platform/scene_templates.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/ui.h"

namespace mw {

LevelPromo* LevelPromo::ShowUnlockLevelPromo(const std::string& normalizedLevelName) {
  auto it = LevelLoader::levels.find(normalizedLevelName);
  if (it == LevelLoader::levels.end() || !it->second) {
    Log::Error("Level Not Found: " + normalizedLevelName);
    return nullptr;
  }
  Engine* engine = Engine::Get();
  if (!engine || !engine->sceneRoot() || !SceneTemplates::Exists(kResource)) {
    Log::Error(std::string("LevelPromo: no ") + kResource + " in this scene");
    return nullptr;
  }
  Node* n = SceneTemplates::Show(kResource);
  LevelPromo* promo = n ? n->GetComponent<LevelPromo>() : nullptr;
  if (!promo) {
    Log::Error(std::string(kResource) + " has no LevelPromo");
    return nullptr;
  }
  promo->Setup(it->second);
  return promo;
}

void LevelPromo::Setup(const std::shared_ptr<LevelData>& level) {
  if (panel) panel->ChangeState("enabled", 0.6f);
  if (title) title->SetText(level->name);
  if (summary) summary->SetText(level->summary);
  if (stats)
    stats->SetText("Regular Words: " + std::to_string(level->normalCount) +
                   "\n Key Words: " + std::to_string(level->keyWordCount));
  // A level already open keeps its progress: an unlock would start it over.
  if (level->GetLevelState() == LevelState::Locked) level->StartUnlockLevelTimer();
  // A level need not have a button at this moment; one that exists is refreshed after the timer
  // start, not before it.
  if (auto b = LevelButton::levelButtons.find(level->normalizedName()); b != LevelButton::levelButtons.end() && b->second)
    b->second->SetValues(true);
  // The handler holds its own shared pointer to the level, so it does not reach through the promo.
  if (play) play->onClick = [level] { LevelSummary::OpenClick(level); };
  if (close) close->onClick = [this] { Close(); };
}

void LevelPromo::Close() {
  if (close) close->interactable = false;
  // The exit state outlasts this call, so the callback tests a node reference instead of touching
  // this.
  NodeRef self = node()->ref();
  auto destroy = [self] {
    if (self && Engine::Get()) Engine::Get()->Destroy(self.get());
  };
  if (panel)
    panel->ChangeState("disabled", 0.6f, destroy);
  else
    destroy();
}

}  // namespace mw
