#pragma once
// What the board and keyboard fixtures share: a portrait screen, the inventory that
// survives scene changes, the sounds it was asked to play, and the level's statics
// cleared around each test. Frames of 1/64 s keep the clock sums exact.
#include <string>
#include <vector>

#include "core/game_manager.h"
#include "core/level.h"
#include "core/word_object.h"
#include "economy/item_manager.h"
#include "support/engine_fixture.h"
#include "support/recording_audio.h"
#include "time/time_manager.h"

namespace mw {

class LevelSceneFixture : public EngineFixture<64> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine->audio = &audio;
    audio.onPlay = [this](const std::string& clip) { sounds.push_back(clip); };
    engine->SetScreenSize(1080, 1920);
    inventory = engine->sceneRoot()->CreateChild("Inventory")->AddComponent<ItemManager>();
  }


  ItemManager* inventory = nullptr;
  RecordingAudio audio;
  std::vector<std::string> sounds;
};

}  // namespace mw
