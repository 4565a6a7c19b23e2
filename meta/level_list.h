#pragma once
// The level list of the menu: the levels of two tabs (free and premium) on a grid in the list
// order, with a new-level badge per tab and the scroll position kept per tab. Only the rows
// in and near the view have buttons: a button that scrolls away is hidden and takes the next
// level that scrolls in, so a catalogue of any size costs the few cards a screen shows. It is
// the menu scene's side of the level catalogue (the static side is LevelLoader): while it
// exists, `ll` points at it.
#include <functional>
#include <memory>
#include <vector>

#include "core/level_loader.h"
#include "framework/camera_move.h"
#include "platform/math.h"
#include "platform/node.h"
#include "time/notification.h"

namespace mw {

class CanvasGroup;
class Label;
class LevelButton;
class ScrollRect;
class UAnimObject;

// A level's place in its tab: its button while its row is built, else both null.
struct LevelButtonRect {
  Node* rt = nullptr;
  LevelButton* lb = nullptr;
};

class LevelList : public Component, public LeaveReminders {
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
  // Rows built beyond each edge of the view, so a scroll never shows a card being made.
  int marginRows = 1;
  // Called whenever a button takes a level (the menu gives its lock the list's tint).
  std::function<void(LevelButton&)> buttonBound;

  void Awake() override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  void LoadLevels();
  void SerializeLevelPanelPos();
  void LockLevelRectTimer();
  void OpenLevels(int type);
  void CleanGridLayoutGroup(UnlockType lvlType);
  void RebuildLevelButtons();
  static void UpdateMenuNewBadges();
  static void TryLevelUnlockAvailableNotification();
  void ScheduleLeaveReminders() override { TryLevelUnlockAvailableNotification(); }

  // Gives the rows of the open tab near the view their buttons and hides the others (every
  // frame, after the scroll has moved; at once after a layout).
  void Refresh();
  // Scrolls the open tab, if needed, until the level's button stands wholly in the view, and
  // returns it; null when the level (display or normalized name) is not in the open tab.
  LevelButton* ScrollIntoView(const std::string& levelName);
  // The container of the open tab.
  Node* OpenContainer() const;
  // The level a node name points into: "Level: Ocean Breeze" or "Level: Ocean Breeze/Progress/Text".
  static std::string LevelNameIn(const std::string& nodeName);

 private:
  struct Tab {
    std::vector<size_t> order;     // set indexes in list order
    std::vector<size_t> slotOf;    // set index -> place in `order`
    LevelGridLayout grid;
    bool laidOut = false;
    std::vector<LevelButton*> spare;  // hidden buttons waiting for a level
  };
  float CanvasWidth() const;
  float ViewHeight() const;
  bool Shown() const;
  Tab& TabOf(bool free) { return free ? freeTab_ : premTab_; }
  void Release(bool free, size_t index);
  void ReleaseAll(bool free);
  void ForgetCards();
  LevelButton* Acquire(bool free, size_t index);
  void Place(const Tab& tab, Node* rt, size_t slot) const;
  static void BindWithoutButton(LevelData& level);

  Tab freeTab_, premTab_;
  // What the built rows were made for; a change builds again.
  struct Window {
    bool free = true;
    int first = 0, last = -1;
    bool shown = false;
    bool operator==(const Window&) const = default;
  };
  Window window_;
  bool dirty_ = true;
};

}  // namespace mw
