#pragma once
// The looks of the shop: the shop panel (offers, gem packs, lives, boosters) of the menu and
// the level scene, and the node names of the shop and its offers. The offers' faces and their
// pop-ups ("ValuePackPanel", "NoMoreLivesPanel") are in app/offer_view.h.
#include <string>

#include "platform/node.h"

namespace mw {

class Store;

// Node names the driver and its scripts rely on.
namespace shop {
inline constexpr const char* kLayer = "StoreLayer";
inline constexpr const char* kPanel = "Store";
inline constexpr const char* kClose = "StoreClose";
inline constexpr const char* kBuy = "ValuePackBuy";
inline constexpr const char* kPopupClose = "ValuePackClose";
inline constexpr const char* kPopupStore = "ValuePackStore";
inline constexpr const char* kGemsCount = "StoreGems";
inline constexpr const char* kLivesCount = "StoreLives";
inline constexpr const char* kPopupGems = "PopupGems";
inline constexpr const char* kPopupLives = "PopupLives";
// "GemPack: 0" ... "GemPack: 4", "LifeOffer: 0", "LifeOffer: 1", "BoosterOffer: " + item type name.
std::string GemPackName(int i);
std::string LifeOfferName(int i);
std::string BoosterOfferName(int row);
}  // namespace shop

// The shop of a scene, hidden until opened, added as the last child of parent (before the
// message layer, so dialogs stay above it). Also installs the builders of the offer
// pop-ups and the payment sheet of the local store.
Store* BuildStore(Node& parent);

}  // namespace mw
