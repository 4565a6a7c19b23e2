#pragma once
// The menu scene's controller: at start-up it decides between the forced tutorial, the
// level that was open when the game was left and the menu; it switches between the main
// menu and the level list, and keeps the menu buttons laid out for the screen's orientation.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/color.h"
#include "platform/curve.h"
#include "platform/math.h"
#include "core/menu_link.h"
#include "platform/node.h"

namespace mw {

class CanvasGroup;
class Image;
class Label;
class LevelData;
class LevelList;
class LevelSummary;
class MeshView;
class ScrollRect;


class MenuOperator : public Component {
 public:
  static constexpr const char* kTutorialLevel = "welcome";
  static constexpr float kSwitchTime = 0.6f;

  // How the menu is entered (written by the board as the player leaves a level).
  static inline GameState& gameState = MenuEntry::gameState;

  LevelSummary* levelSummary = nullptr;
  LevelList* levelLoader = nullptr;
  // Levels outside the list (the title's hidden level) that a start still resumes.
  std::vector<std::shared_ptr<LevelData>> unlistedLevels;
  Node* menuPanel = nullptr;
  Node* levelPanel = nullptr;
  CanvasGroup* menuGroup = nullptr;
  CanvasGroup* levelGroup = nullptr;
  ScrollRect* levelScrollRect = nullptr;
  AnimationCurve openCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve closeCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  Image* owlMat = nullptr;                  // the mascot
  std::function<void(Color)> lockMat;       // tints the lock images of the list
  MeshView* menuLinesMat = nullptr;         // the menu's connection lines
  Color linesColor = Color(1, 1, 1, 0.55f); // their own colour, faded with the menu
  std::vector<Node*> menuBtns;
  std::vector<Vec2> menuBtnPositions_port, menuBtnPositions_hort;
  MeshView* menuBtnConnections = nullptr;
  float connectionWidth = 10;
  Label* version = nullptr;
  Label *gems = nullptr, *keys = nullptr;
  Node *gemsTR = nullptr, *keysTR = nullptr;
  bool openPanelLock = false;

  static void SetGameState();
  void GameStateSetup();
  void Open();
  void Close();
  void OnOrientationChange();
  // Shows a tab of the list, keeping each tab's scroll position.
  void OpenTab(int type);
  bool listShown() const { return listShown_; }

  // Whether the tutorial level has been finished (its progress reached 1).
  // The player left the unfinished tutorial for the menu: not forced again until the next start.
  static inline bool& tutorialLeft = MenuEntry::tutorialLeft;
  static bool TutorialFinished();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void Update() override;

 private:
  void SetSwitch(float t);
  void SetTouches(bool list);
  bool portrait_ = true;
  bool listShown_ = false;
};

}  // namespace mw
