#pragma once
// The looks of the menu's parts, one file each: a level card (level_button_view.cpp), the level
// details panel (level_summary_view.cpp), the settings panel (settings_view.cpp), and the
// buttons and chips they share (menu_views.cpp). Each is built off the tree and handed over
// with its component wired.
#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/node.h"

namespace mw {

class LevelData;
class LevelSummary;
class Settings;
class Button;
class Label;
namespace kit {
struct Box;
}

// Node names of the menu's pressable controls (a level button is "Level: " + level name).
namespace menu {
inline constexpr const char* kPlayButton = "PlayButton";
inline constexpr const char* kSettingsButton = "SettingsButton";
inline constexpr const char* kShopButton = "ShopButton";
inline constexpr const char* kHowToPlayButton = "HowToPlayButton";
inline constexpr const char* kBackButton = "LevelsBackButton";
inline constexpr const char* kTabFree = "Tab: Free";
inline constexpr const char* kTabPremium = "Tab: Premium";
inline constexpr const char* kSummary = "LevelSummary";
inline constexpr const char* kSummaryAround = "SummaryAround";
inline constexpr const char* kCloseButton = "CloseButton";
inline constexpr const char* kUnlockButton = "UnlockButton";
inline constexpr const char* kOpenNowButton = "OpenNowButton";
inline constexpr const char* kStartLevelButton = "StartLevelButton";
inline constexpr const char* kFastForwardButton = "FastForwardButton";
inline constexpr const char* kSettingsPanel = "SettingsPanel";
inline constexpr const char* kSettingsClose = "SettingsCloseButton";
inline constexpr const char* kToggleMusic = "Toggle: Music";
inline constexpr const char* kToggleEffects = "Toggle: Effects";
inline constexpr const char* kToggleDebug = "DebugToggle";
inline constexpr const char* kToggleLargeText = "Toggle: Large text";
inline constexpr const char* kInfoButton = "InfoButton";
inline constexpr const char* kSaveProgressButton = "SaveProgressButton";
inline constexpr const char* kLoadProgressButton = "LoadProgressButton";
}  // namespace menu

// The "How to Play" text of the settings panel.
extern const char* const kHowToPlayText;

std::unique_ptr<Node> MakeLevelButton(const LevelData& level);
// The details panel, added as the last child of parent.
LevelSummary* BuildLevelSummary(Node& parent);
// The settings panel (hidden until opened), added as the last child of parent.
Settings* BuildSettingsPanel(Node& parent);

// A rounded button with a centred label in its box (a fixed size at a point of the parent); the
// label is returned through `label`.
Button* MakeTextButton(Node* parent, const std::string& name, const kit::Box& box, Color color, const std::string& text,
                       float fontSize, Label** label = nullptr);
// The same, centred at a point of the parent plus offset.
Button* MakeTextButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                       const std::string& text, float fontSize, Label** label = nullptr);
// A round icon button.
Button* MakeIconButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, float size, Color color,
                       const std::string& sprite);
// A counter chip: sprite and value; returns the value label, the chip through `chip`.
Label* MakeCounterChip(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, const std::string& sprite,
                       Node** chip = nullptr);

}  // namespace mw
