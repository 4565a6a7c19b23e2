#include "framework/sound_cues.h"

#include "platform/audio.h"
#include "platform/engine.h"

namespace mw {

void SoundCues::Play(const std::string& id, float volume) {
  if (current_) {
    current_->PlayCue(id, volume);
    return;
  }
  // With no player, engine or audio, the cue is dropped silently, so callers need no check.
  if (Engine* engine = Engine::Get(); engine && engine->audio) engine->audio->PlayOneShot(id, volume);
}

}  // namespace mw
