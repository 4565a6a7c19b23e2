#pragma once
// The level scene "GameWorld": the board under its camera, the top bar (back, level name,
// progress, lives, gems and keys), the word panel (hint, letter keyboard or phantom entry,
// boosters), the heart-break effect (heart_break.h) and the level-cleared panel; desktop keys
// are level_keys.h. Portrait and landscape share one tree that is laid out again whenever the
// canvas changes shape.
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/ui.h"

namespace mw {

class UIManager;
class CameraMove;
class LevelCleared;

inline constexpr const char* kGameWorldScene = "GameWorld";

// The level scene's looks that the level tool draws the same way: the calm night-blue sky
// behind the board and the camera's closest zoom (half the visible height, board units).
namespace gameworld {
inline constexpr Color kSkyTop = Color::RGB(0x22, 0x2C, 0x63);
inline constexpr Color kSkyBottom = Color::RGB(0x35, 0x2A, 0x72);
inline constexpr float kClosestZoom = 350;
}  // namespace gameworld

void BuildGameWorldScene(Node& root);

// Names of the pressable controls of the level scene (the word boxes are "word: [id]", the
// keys "KL = " + letter).
namespace gameworld {
inline constexpr const char* kBackButton = "BackButton";
inline constexpr const char* kTopBar = "TopBar";
inline constexpr const char* kWordPanel = "WordPanel";
inline constexpr const char* kHintPanel = "HintPanel";
inline constexpr const char* kHintText = "HintText";
inline constexpr const char* kLevelName = "LevelName";
inline constexpr const char* kProgressPercent = "ProgressPercent";
inline constexpr const char* kLivesCount = "LivesCount";
inline constexpr const char* kGemsCount = "GemsCount";
inline constexpr const char* kKeysCount = "KeysCount";
inline constexpr const char* kContinueButton = "ContinueButton";
}  // namespace gameworld

// The back control: prepares the menu's return and goes to "Menu" when it is registered.
void LeaveLevel();

// Lays the interface out for the canvas it finds: on start, and again whenever the canvas
// changes size or turns. In landscape the word panel stands at the right and the board's
// view centre moves left while it is open.
class GameWorldLayout : public Component {
 public:
  Node* safeArea = nullptr;
  Node* topShade = nullptr;
  Node* backButton = nullptr;
  Node* levelCard = nullptr;
  Node* progressTrack = nullptr;
  Node* applyButton = nullptr;
  Node* clearedGems = nullptr;  // the level-cleared panel's live counters
  Node* clearedKeys = nullptr;
  // The top bar, its counters, the level's name and progress, the word panel and the booster
  // row are read from the scene's UIManager, which holds them already.
  UIManager* ui = nullptr;
  Camera* camera = nullptr;

  static constexpr float kMargin = 24;
  static constexpr float kLandscapePanelWidth = 1000;
  static constexpr float kBoosterRowHeight = 130;
  // The apply button at the right end of the booster row: its width and its inset from the
  // panel's edge.
  static constexpr float kApplyWidth = 230;
  static constexpr float kApplyInset = 4;

  bool portrait() const { return portrait_; }
  // The word panel's "open" and "closed" positions and the camera's look-ahead for the
  // panel's height.
  void PanelResized(float height);
  void Layout();

  void Start() override;
  void LateUpdate() override;

 private:
  Node* topBar() const;
  Node* levelName() const;
  Node* progressPercent() const;
  Node* lives() const;
  Node* gems() const;  // the counters' chips
  Node* keys() const;
  Node* wordPanel() const;
  Node* boosterRow() const;
  void LayoutTopBar(float width);
  float topBarHeight_ = 0;
  float livesPreferred_ = -1;  // the lives text's width the top bar was laid out for
  bool portrait_ = true;
  bool laidOut_ = false;
  bool labelsNamed_ = false;
  Vec2 canvas_;
  float viewportWidth_ = 1;  // eased part of the canvas the board view centres in
};


}  // namespace mw
