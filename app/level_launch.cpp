/*
 * Opens a level by name without the menus. Poll waits through start-up, then calls Open at most
 * once; Open finds the level, makes it current, stores its key and loads the game scene. Failures
 * are logged by Poll and kept as text.
 */
#include "app/level_launch.h"

#include "app/gameworld_scene.h"
#include "app/scenes.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "economy/prefs.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace mw {

bool LevelLaunch::Open(Engine& engine, const std::string& name, std::string* error) {
  if (LevelLoader::levels.empty()) LevelLoader::LoadShippedLevels();
  const std::string key = LevelData::NormalizeName(name);
  auto it = LevelLoader::levels.find(key);
  if (it == LevelLoader::levels.end() || !it->second) {
    std::string known;
    for (const auto& [k, lvl] : LevelLoader::levels) known += (known.empty() ? "" : ", ") + (lvl ? lvl->name : k);
    *error = "no level named '" + name + "' (levels: " + known + ")";
    return false;
  }
  // Both checks come before the current level is changed, so a failed call leaves it and the
  // stored key as they were.
  if (!engine.HasScene(kGameWorldScene)) {
    *error = "the scene \"GameWorld\" is not registered";
    return false;
  }
  LevelData::current = it->second;
  Prefs::SetString("active_level", key);
  engine.LoadScene(kGameWorldScene);
  Log::Info("<color=green>Level launch: </color>" + it->second->name);
  return true;
}

bool LevelLaunch::Poll(Engine& engine) {
  if (done_) return true;
  // The start-up scene creates the lasting services; the level opens once it has handed over.
  const std::string& scene = engine.activeScene();
  if (scene.empty() || scene == kLoadingScene) return false;
  // Set before the attempt, so a level that cannot be opened is not tried again every frame.
  done_ = true;
  // The start-up flow may have resumed this very level already.
  if (scene == kGameWorldScene && LevelData::current &&
      LevelData::current->normalizedName() == LevelData::NormalizeName(level_))
    return true;
  if (!Open(engine, level_, &error_)) Log::Error("<color=red>Level launch: </color>" + error_);
  return true;
}

}  // namespace mw
