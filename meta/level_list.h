#pragma once
// The level list of the menu: one button per level in two tabs (free and premium), laid out
// on a grid in the list order, with a new-level badge per tab and the scroll position kept
// per tab. It is the menu scene's side of the level catalogue (the static side is
// LevelLoader): while it exists, `ll` points at it.
#include <functional>
#include <memory>
#include <vector>

#include "core/level_loader.h"
#include "framework/camera_move.h"
#include "platform/math.h"
#include "platform/node.h"

namespace mw {

class CanvasGroup;
class Label;
class LevelButton;
class ScrollRect;
class UAnimObject;

struct LevelButtonRect {
  Node* rt = nullptr;
  LevelButton* lb = nullptr;
};

class LevelList : public Component {
 public:
  static inline LevelList* ll = nullptr;

  // Builds one level button (a node with a LevelButton) for a level.
  std::function<std::unique_ptr<Node>(const LevelData& level)> levelButton;
  ScrollRect* scrollRect = nullptr;
  Node* panel = nullptr;  // the scrolled content; its y position is the scroll position
  Node* freeRT = nullptr;
  Node* premiumRT = nullptr;
  Vec2 lvlBtnSize{300, 330};
  Vec2 spacing{36, 36};
  Bounds2D padding{40, 40, 40, 40};  // left, right, bottom, top
  UAnimObject* freeNew = nullptr;
  UAnimObject* premNew = nullptr;
  Label* freeNew_text = nullptr;
  Label* premNew_text = nullptr;
  std::vector<LevelButtonRect> freeLBRs, premLBRs;
  CanvasGroup* freeCG = nullptr;
  CanvasGroup* premCG = nullptr;
  // The canvas width the grid fills (the screen's while unset).
  std::function<float()> canvasWidth;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void LoadLevels();
  void SerializeLevelPanelPos();
  void LockLevelRectTimer();
  void OpenLevels(int type);
  void CleanGridLayoutGroup(UnlockType lvlType);
  void RebuildLevelButtons();
  static void UpdateMenuNewBadges();
  static void TryLevelUnlockAvailableNotification();

 private:
  float CanvasWidth() const;
};

}  // namespace mw
