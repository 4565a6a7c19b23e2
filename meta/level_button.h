#pragma once
// One entry of the level list: the level's look in each of its states (open with its
// progress, unlocking with the time left and the price to open it now, closed with its
// unlock price) and the tap that opens the level details.
#include <map>
#include <memory>
#include <string>

#include "platform/node.h"

namespace mw {

class Image;
class Label;
class LevelData;
class UAnimObject;

class LevelButton : public Component {
 public:
  // Normalized level name -> the button showing it; a later registration replaces an earlier one.
  static inline std::map<std::string, LevelButton*> levelButtons;

  std::shared_ptr<LevelData> levelData;
  UAnimObject* panel = nullptr;           // "open_", "unlocking_", "close_" + hardness
  UAnimObject* progressHolder = nullptr;  // "light", "dark", "price"
  UAnimObject* progressFill = nullptr;    // "progress", "time"
  Image* progressFillImage = nullptr;     // its fill amount
  UAnimObject* icon = nullptr;            // "ribbon", "clock", "unlock", "lock", "disabled"
  Node* newLevel = nullptr;
  Label* title = nullptr;
  Label* percent = nullptr;
  Label* hardness = nullptr;
  UAnimObject* unlockable = nullptr;      // "enabled", "disabled"

  void Initialize();
  // Takes a level, as a card of the list that scrolled in: shows it as a new card would.
  void Bind(std::shared_ptr<LevelData> level);
  // Lets go of its level (unbinds the level's callbacks and its registration).
  void Release();
  void SetValues(bool animate);
  void SetPriceState();
  void SetToOpen(float prog, bool animate);
  void SetToUnlocking(bool animate);
  void SetToClosed(bool animate);
  void LevelUnlockTimer(int timeLeft);
  void OpenLevelSummary();

  void OnDestroy() override;

  // "45.5%": a fraction as a percentage with one decimal and no blanks.
  static std::string Percent1(float fraction);

 private:
  void Look(UAnimObject* obj, const std::string& state, bool animate);
  bool destroyed_ = false;
};

}  // namespace mw
