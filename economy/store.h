#pragma once
// The shop panel, in the menu and in the level scene: the current offers at the top, then
// gem packs for real money, lives for gems and boosters for gems, with live gem and life
// counters. Opened at a section by every "+" and "buy more" in the game.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "economy/items.h"
#include "framework/uanim.h"
#include "platform/node.h"

namespace mw {

class Label;
class ScrollRect;
class UAnimObject;
class ValuePack;

class Store : public Component {
 public:
  static inline Store* s = nullptr;

  // The booster rows, top to bottom.
  static constexpr ItemType kBoosterRows[5] = {ItemType::RevealOne, ItemType::Reveal50, ItemType::RevealOneKW,
                                               ItemType::Reveal50KW, ItemType::RemoveExtra};

  // --- the panel's parts (set by the scene builder)
  UAnimObject* panelAnim = nullptr;  // "enabled" / "disabled"
  ScrollRect* scrollRect = nullptr;
  Node* content = nullptr;
  Node *gemsTitle = nullptr, *livesTitle = nullptr, *boosterTitle = nullptr;
  Label *gems = nullptr, *lives = nullptr;
  Node *gemsTR = nullptr, *livesTR = nullptr;
  std::array<Label*, 5> gemAmounts{}, gemPrices{}, gemTitles{};
  std::array<Label*, 2> lifeAmounts{}, lifePrices{};
  std::array<Label*, 5> boosterAmounts{}, boosterPrices{};
  std::array<Node*, 5> gemButtons{};  // where bought gems start their flight
  // Where bought boosters land while the shop covers the game's booster buttons.
  std::array<Node*, 5> boosterIcons{};
  // Builds one offer panel in the list (the template of the list's panels).
  std::function<ValuePack*(Node* parent)> refValuePack;
  Node* valuePackTransform = nullptr;  // the offer list
  // Lays the list and the content out again after the offers changed (heights set here).
  std::function<void()> relayout;

  // Where each section stops under the top of the view when the shop opens at it.
  float gemsScroll = 140, livesScroll = 200, boosterScroll = 250;
  float offerGap = 30, offerListPadding = 35, contentBaseHeight = 1900;
  float openTime = 0.6f, scrollTime = 0.65f;

  // The start-up step of the owner scene (also while the panel is hidden): registers the
  // shop and makes it the target of every "open the shop" in the game. Runs when the shop
  // wakes; calling it again does no harm.
  void Init();

  void OpenStore(int itemID);
  void OpenStore(ItemType type, bool animate);
  // The section the shop was last opened at, and whether that scrolled with animation.
  ItemType openedAt = ItemType::None;
  bool openedAnimated = false;
  void CloseStore();
  void BuyProduct(const std::string& prodID);
  void BuyLives(int prodID);
  void BuyBooster(int boosterID);
  void UpdatePanel();
  void RebuildValuePacks();
  // An offer was bought: one that is now bought out leaves the list after a moment.
  void OnOfferBought();

  // Whether the shop panel is shown.
  static bool IsOpen();
  // The scene's shop opened at a section; nothing (logged) when the scene has no shop.
  static void OpenSceneStore(ItemType type, bool animate);

  // --- texts (pure, for the panel and its tests)
  // The store title without bracketed parts (each with one space before it), or "Gem Offer " + (i + 1).
  static std::string GemTitle(const std::optional<std::string>& storeTitle, int i);
  // amount + " Gems" and, for a ratio above 1, the green bonus percentage.
  static std::string GemAmountText(int amount, float ratio, bool storeReady);
  // (ratio - 1) as a whole percentage without blanks: 0.25 -> "25%".
  static std::string Percent(float fraction);
  // The content's scroll position that shows a section (clamped to what can scroll).
  float ScrollTarget(ItemType type) const;
  const std::vector<ValuePack*>& offerPanels() const { return packs_; }

  // The panel (panelAnim's node) came into view, or went: its counters and offer list.
  void OnPanelEnabled();
  void OnPanelDisabled();
  Node* panel() const;

  void Awake() override;
  void OnDestroy() override;

 private:
  void ScrollTo(ItemType type, bool animate);
  UAnimHandle scrollAnim_, openAnim_, rebuildLater_;
  std::vector<ValuePack*> packs_;
};

// Tells the shop when its panel shows and hides (the shop itself stays on an active node,
// so it is set up with its scene even while the panel is hidden).
class StorePanel : public Component {
 public:
  Store* store = nullptr;
  void OnEnable() override {
    if (store) store->OnPanelEnabled();
  }
  void OnDisable() override {
    if (store) store->OnPanelDisabled();
  }
};

}  // namespace mw
