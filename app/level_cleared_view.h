#pragma once
// The look of the level-cleared panel in the level scene: a white card sized to what it
// shows, a gold ribbon header with confetti, the level's counts, the earned keys and bonus
// items counting up, the advert double button and the Continue button, laid out for
// portrait and landscape. The timed sequence itself is LevelCleared's.
#include <string>

#include "platform/node.h"

namespace mw {

class LevelCleared;

struct ClearedPanelLooks {
  float topBarPortrait = 300;  // the card centres in the room below the top bar
  float topBarLandscape = 160;
  float chipHeight = 92;  // the live counters' chips, laid over the top bar's
};

// Added as the last child of parent, hidden until shown. Node names: "LevelClearedPanel",
// its card "Panel" with "Title", "Ribbon", "Stats", "Reward", "BonusRewards" (with
// "DoubleRewardsButton") and "Menu" (with "ContinueButton"), and the live counters "Counters".
LevelCleared* BuildLevelClearedPanel(Node* parent, const ClearedPanelLooks& looks = {});

// The text with every whole number outside its tags scaled by p (0..1) and rounded down,
// for counting a reward up: "<sprite name=keys1>12" at 0.5 is "<sprite name=keys1>6".
std::string CountedText(const std::string& text, float p);

}  // namespace mw
