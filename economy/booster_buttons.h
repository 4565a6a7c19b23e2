#pragma once
// The level's booster buttons as the shop, the offers and the inventory see them: all shown
// while a shop or an offer is open over the board, back to what the selected word allows
// after, and where a booster bought or won flies to; and the word the reveal boosters act on. The board's booster panel
// (core/booster_panel.h) installs itself as it wakes; Get() is null without one.
#include <optional>

#include "economy/items.h"
#include "platform/node.h"

namespace mw {

class BoosterButtons {
 public:
  virtual ~BoosterButtons() = default;
  static BoosterButtons* Get() { return current_; }

  virtual void ShowAllBoosters() = 0;
  virtual void CloseBoosters() = 0;
  // The button a booster of this type flies to; null for a type without one.
  virtual Node* Target(ItemType type) = 0;

 protected:
  static void Install(BoosterButtons* b) { current_ = b; }
  static void Uninstall(BoosterButtons* b) {
    if (current_ == b) current_ = nullptr;
  }

 private:
  static inline BoosterButtons* current_ = nullptr;
};

// The running level's selected word as the reveal boosters see it. The level's game manager
// (core/game_manager.h) installs itself as it wakes; Get() is null outside a level.
class RevealTarget {
 public:
  virtual ~RevealTarget() = default;
  static RevealTarget* Get() { return current_; }

  // The selected word's letters still to find; nothing without a selected word.
  virtual std::optional<int> SelectedWordUnsolvedLetters() const = 0;

 protected:
  static void Install(RevealTarget* t) { current_ = t; }
  static void Uninstall(RevealTarget* t) {
    if (current_ == t) current_ = nullptr;
  }

 private:
  static inline RevealTarget* current_ = nullptr;
};

}  // namespace mw
