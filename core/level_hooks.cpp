/*
 * Plays a one-shot clip by the first route present; the inventory hook gets no volume, the
 * engine's audio does.
 */
#include "core/level_hooks.h"

#include "economy/item_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"

namespace mw {

void LevelHooks::PlaySound(const std::string& clip, float volume) {
  if (ItemManager::hooks.PlaySound) {
    ItemManager::hooks.PlaySound(clip);
    return;
  }
  if (Engine* e = Engine::Get(); e && e->audio) e->audio->PlayOneShot(clip, volume);
}

}  // namespace mw
