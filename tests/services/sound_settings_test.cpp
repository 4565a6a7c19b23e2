// The sound player and the player's sound settings, with silent audio that remembers.
#include <gtest/gtest.h>

#include "app/menu_views.h"
#include "app/message_layer.h"
#include "economy/prefs.h"
#include "meta/menu_fixture.h"

namespace mw {
namespace {

// Tests load a small scene, work the settings panel or the sound player, and read the outcome from
// the recording audio, the stored preferences and the switches. An effect is judged by the volume
// of its latest play, the music by its current clip and the mixer's decibels. A switch that is on
// means muted. Set-up only registers scenes, so a test must load one before it looks up a node or
// plays a sound.
class SoundSettingsTest : public MenuFixture {
 protected:
  // A scene with the sound player, the settings panel and the dialogs.
  void SetUp() override {
    MenuFixture::SetUp();
    engine->RegisterScene("Sounds", [](Node& root) {
      root.CreateChild("SoundManager")->AddComponent<SoundManager>();
      BuildSettingsPanel(root);
    });
    engine->RegisterScene("Other", [](Node& root) {
      root.CreateChild("SecondSoundManager")->AddComponent<SoundManager>();
    });
  }
  void Start() {
    engine->LoadScene("Sounds");
    Frame();
  }
  void OpenSettings() {
    Node* panel = engine->sceneRoot()->FindDeep(menu::kSettingsPanel);
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    Run(0.5);
  }
  Toggle* ToggleOf(const char* name) { return Find(name)->GetComponent<Toggle>(); }
  // Searches back from the newest play, so earlier plays of the same clip do not count. A clip
  // that never played gives -1, which stays distinct from 0 for one played silently.
  float LastVolume(const std::string& clip) {
    for (auto it = audio.played().rbegin(); it != audio.played().rend(); ++it)
      if (it->name == clip) return it->volume;
    return -1;
  }
};

TEST_F(SoundSettingsTest, EveryEffectOfTheGameShipsAndPlays) {
  Start();
  for (const char* id : {"button_click", "value_add", "booster_click", "word_solve", "word_click", "keyword_solve",
                         "word_partial_solve", "particle_explosion", "lose_life", "value_explosion", "small_explode",
                         "lvl_ribbon", "level_cleared", "keyboard_solve"}) {
    SCOPED_TRACE(id);
    // Stops at a missing id before the lookup by index below could insert a blank entry for it.
    ASSERT_EQ(SoundManager::effects.count(id), 1u);
    SoundManager::PlayOneShot(id, 0.5f);
    EXPECT_FLOAT_EQ(LastVolume(id), SoundManager::effects[id].volume * 0.5f);
  }
}

TEST_F(SoundSettingsTest, WithNoStoredSettingsEffectsPlayAtFullVolumeAndMusicIsOn) {
  Start();
  SoundManager::PlayOneShot("button_click", 1);
  EXPECT_FLOAT_EQ(LastVolume("button_click"), 1);
  EXPECT_EQ(audio.music(), SoundManager::kMusicClip);
  // 0 dB leaves the level unchanged, while the -80 dB expected after muting is an amplitude factor
  // of 0.0001.
  EXPECT_FLOAT_EQ(audio.MixerDb("musicVolume"), 0);
  EXPECT_TRUE(Settings::musicOn());
}

TEST_F(SoundSettingsTest, AnUnknownEffectIsLoggedAndNothingPlays) {
  Start();
  SoundManager::PlayOneShot("no_such_effect", 1);
  EXPECT_TRUE(logs.Contains("AudioClip not found: no_such_effect"));
  EXPECT_TRUE(audio.played().empty());
}

TEST_F(SoundSettingsTest, MutingTheEffectsStoresZeroAndEffectsThenPlaySilently) {
  Start();
  OpenSettings();
  Toggle* sfx = ToggleOf(menu::kToggleEffects);
  EXPECT_FALSE(sfx->isOn);
  ASSERT_TRUE(Tap(menu::kToggleEffects));
  EXPECT_TRUE(sfx->isOn);
  EXPECT_FLOAT_EQ(Prefs::GetFloat("sfx_volume"), 0);
  // The setting must reach the stored file, not only the preferences in memory.
  EXPECT_NE(store->files["prefs.csv"].find("sfx_volume"), std::string::npos);
  SoundManager::PlayOneShot("word_solve", 1);
  // A muted effect is still handed to the audio, at volume 0; a skipped one would read -1 here.
  EXPECT_FLOAT_EQ(LastVolume("word_solve"), 0);
  ASSERT_TRUE(Tap(menu::kToggleEffects));
  EXPECT_FLOAT_EQ(Prefs::GetFloat("sfx_volume"), 1);
}

TEST_F(SoundSettingsTest, MutingTheMusicTurnsTheMixerDownAndIsRemembered) {
  Start();
  OpenSettings();
  ASSERT_TRUE(Tap(menu::kToggleMusic));
  EXPECT_FALSE(Prefs::GetBool("music"));
  EXPECT_FLOAT_EQ(audio.MixerDb("musicVolume"), -80);
  EXPECT_EQ(audio.music(), "");
  // The next time the panel opens, its switches show the stored settings.
  Settings::SetSfxVolume(0);
  // The effects volume was changed without a tap on its switch, so the switch can only be right if
  // opening the panel reads the settings again.
  Find(menu::kSettingsPanel)->SetActive(false);
  OpenSettings();
  EXPECT_TRUE(ToggleOf(menu::kToggleMusic)->isOn);
  EXPECT_TRUE(ToggleOf(menu::kToggleEffects)->isOn);
  ASSERT_TRUE(Tap(menu::kToggleMusic));
  EXPECT_FLOAT_EQ(audio.MixerDb("musicVolume"), 0);
  EXPECT_EQ(audio.music(), SoundManager::kMusicClip);
}

TEST_F(SoundSettingsTest, OneSoundPlayerLivesThroughSceneChanges) {
  Start();
  SoundManager* first = SoundManager::sm;
  ASSERT_NE(first, nullptr);
  // Under the persistent root the player is outside the scene's own tree, so loading another scene
  // does not take it away.
  EXPECT_EQ(first->node()->parent(), engine->persistentRoot());
  engine->LoadScene("Other");
  Frame();
  // The second frame lets the new scene start; by then the node of its own player must be gone.
  Frame();
  EXPECT_EQ(SoundManager::sm, first);
  EXPECT_EQ(engine->sceneRoot()->FindDeep("SecondSoundManager"), nullptr);
  SoundManager::PlayOneShot("button_click", 1);
  EXPECT_FLOAT_EQ(LastVolume("button_click"), 1);
}

TEST_F(SoundSettingsTest, HowToPlayOpensItsTextDialog) {
  // The Sounds scene has no message layer to show a dialog, so this test registers its own scene
  // and does not call Start.
  engine->RegisterScene("WithDialogs", [](Node& root) {
    BuildSettingsPanel(root);
    BuildMessageLayer(root);
  });
  engine->LoadScene("WithDialogs");
  Frame();
  OpenSettings();
  ASSERT_TRUE(Tap(menu::kInfoButton));
  Run(0.7);
  ASSERT_TRUE(MessageManager::mm->dialogShown());
  EXPECT_EQ(MessageManager::mm->titleTxt->text(), "How to Play");
  EXPECT_EQ(MessageManager::mm->contentTxt->text(), kHowToPlayText);
  EXPECT_NE(Find("DialogButton: Okay!"), nullptr);
}

}  // namespace
}  // namespace mw
