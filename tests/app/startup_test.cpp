// The start-up scene creates the lasting services before "Menu" loads; they survive every
// scene change, and a scene that brings them itself finds them in place.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scenes.h"
#include "app/services_setup.h"
#include "economy/item_manager.h"
#include "services/sound_manager.h"
#include "support/engine_fixture.h"
#include "time/time_manager.h"

namespace mw {
namespace {

struct Services {
  TimeManager* time = nullptr;
  ItemManager* items = nullptr;
  SoundManager* sound = nullptr;
  bool operator==(const Services&) const = default;
};

Services Current() { return {TimeManager::tm, ItemManager::im, SoundManager::sm}; }

class StartUpTest : public EngineFixture<60> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    engine->SetScreenSize(540, 960);
    engine->RegisterScene(kLoadingScene, BuildLoadingScene);
    // "Menu" and a level scene that, like the real ones, bring the services when started alone.
    for (const char* name : {kMenuScene, "Level"})
      engine->RegisterScene(name, [this, name](Node&) {
        built.push_back({name, Current()});
        EnsureServices(*engine);
      });
  }


  // How many nodes of that name the persistent root holds.
  int Kept(const std::string& name) const {
    int n = 0;
    Node* keep = engine->persistentRoot();
    for (size_t i = 0; i < keep->childCount(); ++i)
      if (keep->child(i)->name == name && !keep->child(i)->destroyed()) ++n;
    return n;
  }

  struct Built {
    std::string scene;
    Services services;  // what existed when the scene was built
  };
  std::vector<Built> built;
};

TEST_F(StartUpTest, TheServicesExistBeforeTheMenuIsBuiltAndOutliveSceneChanges) {
  engine->LoadScene(kLoadingScene);
  Frames(2);
  ASSERT_EQ(engine->activeScene(), kLoadingScene);
  const Services first = Current();
  EXPECT_NE(first.time, nullptr);
  EXPECT_NE(first.items, nullptr);
  EXPECT_NE(first.sound, nullptr);

  Frames(10);  // the background load hands over to "Menu"
  ASSERT_EQ(engine->activeScene(), kMenuScene);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].services, first) << "the menu found the start-up scene's services";

  engine->LoadScene("Level");
  Frames(2);
  engine->LoadScene(kMenuScene);
  Frames(2);
  EXPECT_EQ(Current(), first);
  for (const char* name : {"TimeManager", "Inventory", "SoundManager"}) EXPECT_EQ(Kept(name), 1) << name;
}

TEST_F(StartUpTest, ALevelSceneStartedOnItsOwnBringsTheServicesOnce) {
  engine->LoadScene("Level");
  Frames(2);
  ASSERT_EQ(built.size(), 1u);
  EXPECT_EQ(built[0].services, Services{}) << "nothing ran before the level scene";
  const Services first = Current();
  EXPECT_NE(first.time, nullptr);
  EXPECT_NE(first.items, nullptr);
  EXPECT_NE(first.sound, nullptr);
  EnsureServices(*engine);
  Frames(1);
  EXPECT_EQ(Current(), first);
  for (const char* name : {"TimeManager", "Inventory", "SoundManager"}) EXPECT_EQ(Kept(name), 1) << name;
}

}  // namespace
}  // namespace mw
