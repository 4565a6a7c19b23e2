#include "app/process_state.h"

#include "app/developer_views.h"

#include "core/game_manager.h"
#include "core/level.h"
#include "core/level_loader.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "economy/iap_operator.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "economy/remote.h"
#include "economy/save_problems.h"
#include "framework/camera_move.h"
#include "framework/ghost_inputfield.h"
#include "platform/random.h"
#include "meta/challenge_badge.h"
#include "meta/gift_box.h"
#include "meta/level_button.h"
#include "meta/level_summary.h"
#include "meta/menu_operator.h"
#include "meta/message_manager.h"
#include "meta/quiz_content.h"
#include "meta/spinner.h"
#include "platform/services/remote_settings.h"
#include "services/analytics.h"
#include "services/fps_counter.h"
#include "services/scene_transition.h"
#include "services/screen_manager.h"
#include "services/settings.h"
#include "services/sound_manager.h"
#include "time/notification.h"
#include "time/time_manager.h"

namespace mw {

void ResetProcessState() {
  // --- the level and its catalogue
  LevelData::current.reset();
  LevelLoader::levels.clear();
  LevelLoader::levelProgress.clear();
  LevelLoader::openLevels = UnlockType::Keys;
  LevelLoader::freeLevels = LevelHolder{};
  LevelLoader::premiumLevels = LevelHolder{};
  LevelData::lvlSeed = 0;
  GameManager::levelData.clear();
  GameManager::connections.clear();
  GameManager::levelSeed = 0;
  GameManager::minBounds = GameManager::maxBounds = Vec2{};
  WordObject::activeWord = nullptr;
  WordKeyboard::letterPointer = 0;
  WordKeyboard::emptyWordLetters.clear();
  WordKeyboard::spareLife = nullptr;

  // --- the run's random source, again from its seed
  Random::Reset();

  // --- the board's camera
  CameraMove::orthSize = 500;
  CameraMove::movLock = CameraMove::btnLock = false;
  CameraMove::specAnim = UAnimHandle{};

  // --- text entry (the field's own copy-and-paste buffer)
  GhostInputfield::clipboard.clear();

  // --- inventory and saved preferences
  ItemManager::ClearLabels();
  ItemManager::lifeRegainTimer = 0;
  ItemManager::GemChangeEvent.RemoveAllListeners();
  ItemManager::KeyChangeEvent.RemoveAllListeners();
  Prefs::Unload();
  SaveProblems::Reset();

  // --- remote settings and purchases (the services themselves are made again by their factories)
  Remote::Reset();
  RemoteSettings::Reset();
  IAPOperator::Reset();

  // --- analytics and the frame counter
  AnalyticsConnection::Reset();
  FPSCounter::frameTimes.clear();
  AllowDeveloperTools(false);  // a launch with --developer allows them again

  // --- count-downs and notifications
  TimeManager::ResetRegistry();
  DeviceNotification::Reset();

  // --- menu
  LevelButton::levelButtons.clear();
  LevelSummary::activeLevel.reset();
  LevelSummary::activeLvlBtn = nullptr;
  MenuOperator::gameState = GameState::None;
  MenuOperator::tutorialLeft = false;
  MessageManager::notifications.clear();

  // --- daily quiz, prize wheel and gift box
  QuizContent::Reset();
  ChallengeBadge::challengeBadges.clear();
  Spinner::rewards.clear();
  GiftBox::step = 0;
  GiftBox::timer = 0;

  // --- sound, screen, scenes, settings
  SoundManager::effects.clear();
  ScreenManager::canvasSize = ScreenManager::resolution = Vec2{};
  ScreenManager::safeArea = Bounds2D{};
  SceneTransitionManager::loadedScene.clear();
  Settings::ResetCache();
}

}  // namespace mw
