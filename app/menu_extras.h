#pragma once
// What the menu adds for the meta game: seven touchable clouds around the title (nodes
// "TitleCloud: 0" .. "TitleCloud: 6", in order they open the hidden level), the quest
// tracker with the authored events of "quests.json", and the level promo panel
// ("LevelGiftPanel", with "LevelGiftPlay" and "LevelGiftClose").
#include <memory>

#include "platform/node.h"

namespace mw {

class TitleEasterEgg;

inline constexpr const char* kTitleCloudPrefix = "TitleCloud: ";

// The clouds as children of the title, drawn behind its text; returns the egg holding the hidden level.
TitleEasterEgg* BuildTitleClouds(Node* title);
// The tracker on the scene root; it checks the completed-level count before its first frame.
void AddQuestTracker(Node& root);
std::unique_ptr<Node> MakeLevelGiftPanel();

}  // namespace mw
