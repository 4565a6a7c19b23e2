#pragma once
// The row of booster buttons under the selected word: reveal one letter, reveal one letter
// of a key word, reveal half of the missing letters, remove the decoy keys (inventory
// items), and reveal the clue (an advert or gems). It shows only what fits the selected
// word and spreads the shown ones evenly. The same component also serves as a counter row
// that only displays the item counts (`onlyVisual`).
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>
#include <string>

#include "economy/items.h"
#include "framework/uanim.h"
#include "economy/booster_buttons.h"
#include "platform/curve.h"
#include "platform/node.h"

namespace mw {

class Button;
class Label;
class UAnimObject;
class WordObject;

class BoosterPanel : public Component, public BoosterButtons {
 public:
  static constexpr int revealClueLimit = 3;
  static constexpr int revealCluePrice = 5;

  static inline BoosterPanel* m_boosters = nullptr;

  UAnimObject* panel = nullptr;  // "enabled" / "disabled"
  UAnimObject *r1AO = nullptr, *r50AO = nullptr, *r1kwAO = nullptr, *reAO = nullptr, *rcAO = nullptr;
  AnimationCurve positionTransition = AnimationCurve::EaseInOut(0, 0, 1, 1);
  bool onlyVisual = false;
  Button *revealOne = nullptr, *reveal50 = nullptr, *revealOneKW = nullptr, *removeExtra = nullptr,
         *revealClue = nullptr;
  Label *revealOneCount = nullptr, *reveal50Count = nullptr, *revealOneKWCount = nullptr,
        *removeExtraCount = nullptr;
  Label* revealClueTxt = nullptr;
  Node *revealOneTR = nullptr, *reveal50TR = nullptr, *revealOneKWTR = nullptr, *removeExtraTR = nullptr;
  Node* title = nullptr;
  Node* holder = nullptr;
  // With a slot width the holder is made as wide as the shown boosters need (slotWidth
  // each), so they stand together in the middle instead of spreading over a fixed width;
  // 0 keeps the holder's own width. The group then also keeps its right end at or left of
  // rightEdge (panel units from the panel's centre), clear of a control beside the row.
  float slotWidth = 0;
  float rightEdge = std::numeric_limits<float>::infinity();

  // Targets of booster reward flights.
  // The booster button a booster reward flies to; none without a booster row.
  static Node* BoosterTarget(ItemType type);
  static Node* r1TR();
  static Node* r50TR();
  static Node* r1KWTR();
  static Node* reTR();

  static void ShowRightBoosters();
  void ShowBoosters(bool show_r1, bool show_r1kw, bool show_r50, bool show_re, bool show_rc);
  static Node* ControlBooster(UAnimObject* frame, bool open);
  void ShowPlus(bool showplus);
  static void ShowAll();
  static void TryClose();
  void Close();

  void RevealOne(bool keyWord);
  void Reveal50();
  void RemoveExtra();
  void RevealClue();

  // What ShowRightBoosters offers for a word: reveal one, reveal one (key word), reveal
  // half, remove extras, reveal clue.
  struct Offer {
    bool r1 = false, r1kw = false, r50 = false, re = false, rc = false;
    bool operator==(const Offer&) const = default;
  };
  static Offer OfferFor(const WordObject& wo, bool tutorial);
  // The price label of the clue booster for now.
  static std::string ClueLabel();

  // A panel of default looks: the five boosters named "Booster: " + name under a holder
  // of the given width, with count labels and the clue price label.
  static BoosterPanel* Build(Node* parent, float width = 900);

  void Awake() override;
  // What the shop and the inventory ask of the buttons.
  void ShowAllBoosters() override { ShowAll(); }
  void CloseBoosters() override { TryClose(); }
  Node* Target(ItemType type) override { return BoosterTarget(type); }
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  static void RevealClueNow(int32_t id);
  void Relayout(const std::vector<UAnimObject*>& shown);
  UAnimHandle layout_;
  bool shownPanel_ = false;
  // Keeps ShowRightBoosters from running again inside the enable it triggers.
  bool showingRight_ = false;
};

}  // namespace mw
