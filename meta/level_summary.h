#pragma once
// The level details panel: what a level holds and pays, its progress, and the one main
// button that starts its unlock, opens it now for gems or plays it; plus the advert button
// that cuts four hours off a running unlock.
#include <functional>
#include <memory>
#include <string>

#include "core/menu_link.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class Label;
class LevelButton;
class LevelData;
class UAnimObject;

class LevelSummary : public Component, public LevelDetails {
 public:
  static constexpr int fastForwardSecs = 14400;
  static constexpr int kMaxFastForwardsPerDay = 4;

  static inline LevelSummary* ls = nullptr;
  static inline std::shared_ptr<LevelData> activeLevel;
  static inline LevelButton* activeLvlBtn = nullptr;

  bool replaceButtonEvents = true;
  UAnimObject* panel = nullptr;  // "vert", "hort", "disabled"
  Label *title = nullptr, *summary = nullptr, *keysBD = nullptr, *keys2BF = nullptr, *bonus = nullptr,
        *percent = nullptr, *progress = nullptr, *progressTitle = nullptr, *stats = nullptr,
        *hardnessTitle = nullptr, *hardness = nullptr, *buttonTxt = nullptr, *fastForwardTxt = nullptr;
  Image* progressFill = nullptr;
  Node* progressRow = nullptr;
  Button *button = nullptr, *advertButton = nullptr, *closeBtnPanel = nullptr, *closeBtnX = nullptr;
  Image* notAvailable = nullptr;
  Component* availableAnim = nullptr;  // the main button's "available" look, on while available
  Label *keys = nullptr, *gems = nullptr;
  Node *keysTR = nullptr, *gemsTR = nullptr;
  UAnimObject *keysAO = nullptr, *gemsAO = nullptr;
  // The screen's own counters under the panel: when set, the panel's counters stand exactly
  // over them (one pair, where the player saw it), in place of their "vert"/"hort" spots.
  Node *coverKeys = nullptr, *coverGems = nullptr;
  std::function<std::unique_ptr<Node>()> expl;  // one burst effect
  // Lays the panel out for portrait (true) or landscape; the height follows the summary.
  std::function<void(bool portrait, float summaryHeight)> arrange;

  void ShowLevel(std::shared_ptr<LevelData> lvl, LevelButton* lb, bool animate);
  // What the board asks of the details.
  void ShowDetails(std::shared_ptr<LevelData> level) override { ShowLevel(std::move(level), nullptr, true); }
  void LevelOpened(const std::string& normalizedName) override;
  void Close();
  bool shown() const { return shown_; }

  void SetTexts(const LevelData& lvl);
  void SetLevelState(bool animate);
  void SetButtonState(bool available);
  void UnlockingTickEvent(int tic);

  static bool StartUnlockIsAvailable();
  static bool UnlockIsAvailable();

  void LockedClick();
  static void UnlockingClick(const std::shared_ptr<LevelData>& lvl);
  static void OpenClick(const std::shared_ptr<LevelData>& lvl);
  void TryFastForward();
  void FastForwardTimer();

  // The hardness text of the details: "all words have clues..." or the two shares.
  static std::string HardnessText(int hardness);
  // "45.50%": a fraction as a percentage with two decimals and no blanks.
  static std::string Percent2(float fraction);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void CoverCounters();
  void StopListening();
  void Burst();
  bool shown_ = false;
  bool portrait_ = true;
};

}  // namespace mw
