#pragma once
// A level scene ("GameWorld") on a real engine with a memory data folder: the board with
// its camera and running level, the booster row and the level-cleared panel, plus the
// inventory that survives scene changes. Frames of 1/64 s keep the clock sums exact.
#include <memory>
#include <string>
#include <vector>

#include "app/level_cleared_view.h"
#include "core/board_factory.h"
#include "core/booster_panel.h"
#include "core/connection_object.h"
#include "core/level_loader.h"
#include "core/word.h"
#include "framework/camera_move.h"
#include "framework/utf.h"
#include "level_scene_fixture.h"
#include "meta/level_cleared.h"
#include "platform/ui.h"

namespace mw {

struct WordSpec {
  int32_t id;
  WordData::Type type;
  Vec2 pos;
  std::vector<int32_t> neighbours;
  std::u16string answer;
  std::u16string hint = u"a hint";
};

class BoardFixture : public LevelSceneFixture {
 protected:
  using T = WordData::Type;

  void SetUp() override {
    LevelSceneFixture::SetUp();
    inventory->particleSeed = 3;
    Frames(1);
    engine->RegisterScene("GameWorld", [this](Node& root) {
      board = BoardFactory::Build(&root);
      boosters = BoosterPanel::Build(&root);
      cleared = BuildLevelClearedPanel(&root);
      board.gameManager->levelClearedPanel = cleared;
    });
  }

  void ResetStatics() override {
    LevelSceneFixture::ResetStatics();
    CameraMove::hooks = {};
    CameraMove::orthSize = 500;
    CameraMove::movLock = CameraMove::btnLock = false;
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
  }

  static std::shared_ptr<LevelData> MakeLevel(const std::string& name, const std::vector<WordSpec>& table,
                                              int keyWordValue = 2, int compKeys = 4) {
    auto level = std::make_shared<LevelData>();
    level->name = name;
    level->keyWordValue = keyWordValue;
    level->compKeys = compKeys;
    for (const WordSpec& s : table) {
      WordData w(s.id, s.pos, s.neighbours, s.answer, s.hint, s.type);
      w.seed = s.id;
      level->levelData.insert(s.id, w);
    }
    level->CalculateCounts();
    return level;
  }

  // Sun (start) opens Moon and Star (key); both lead to Planet (clueless), which leads to
  // the phantom Big Dipper.
  static std::shared_ptr<LevelData> SkyLevel() {
    return MakeLevel("Sky Test", {{1, T::StartWord, {0, 0}, {2, 3}, u"Sun"},
                                  {2, T::NormalWord, {-3, 1}, {1, 4}, u"Moon"},
                                  {3, T::KeyWord, {3, 1}, {1, 4}, u"Star"},
                                  {4, T::CluelessWord, {0, 4}, {2, 3, 5}, u"Planet", u"It circles a star."},
                                  {5, T::PhantomWord, {0, 7}, {4}, u"Big Dipper"}});
  }

  // Loads the level scene for the level and lets the running level build it.
  void Play(const std::shared_ptr<LevelData>& level) {
    LevelData::current = level;
    engine->LoadScene("GameWorld");
    Frames(2);
  }

  static WordObject* Word(int32_t id) { return GameManager::Word(id); }
  // Everything under a node whose name starts with prefix.
  static int CountNamed(const Node* n, const std::string& prefix) {
    int c = n->name.rfind(prefix, 0) == 0 ? 1 : 0;
    for (auto& ch : n->children()) c += CountNamed(ch.get(), prefix);
    return c;
  }
  std::string ProgressFile(const std::string& name) const {
    return StoredFile(CleanPath(LevelLoader::GetProgressPath(name)));
  }
  void WriteProgress(const std::string& name, const std::string& text) {
    store->MakeDir("progress");
    store->Write(LevelLoader::GetProgressPath(name), text);
  }
  int Count(const std::string& clip) const {
    int n = 0;
    for (auto& s : sounds) n += s == clip;
    return n;
  }

  BoardFactory::Board board;
  BoosterPanel* boosters = nullptr;
  LevelCleared* cleared = nullptr;
};

}  // namespace mw
