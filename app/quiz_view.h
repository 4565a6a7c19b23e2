#pragma once
// The looks of the daily quiz: its panel over the menu (association chips, word row, letter
// keyboard, ticks, the quiz's prize wheel and the reward view) and the badge and ticks on the
// menu's quiz button. The wheel is in app/wheel_view.h, the gift box in app/gift_box_view.h;
// the node names of all three are here.
#include <string>

#include "platform/node.h"

namespace mw {

class QuizManager;

// Node names of the quiz's controls and readable parts.
namespace quiz {
inline constexpr const char* kQuizButton = "QuizButton";
inline constexpr const char* kPanel = "QuizPanel";
inline constexpr const char* kAssociation = "QuizAssociation: ";  // + 0..3
inline constexpr const char* kContinue = "QuizContinue";
inline constexpr const char* kReveal = "QuizReveal";
inline constexpr const char* kExit = "QuizExit";
inline constexpr const char* kSpinner = "Spinner";
inline constexpr const char* kFreeSpinner = "FreeSpinner";
inline constexpr const char* kSpinButton = "SpinButton";
inline constexpr const char* kSpin2xButton = "Spin2xButton";
inline constexpr const char* kWheelSlot = "WheelSlot: ";  // + slot index
inline constexpr const char* kReward = "QuizReward";
inline constexpr const char* kGiftBox = "GiftBox";
inline constexpr const char* kBadge = "ChallengeBadge";
inline constexpr const char* kTimer = "QuizTimer";
inline constexpr int kWheelSlots = 8;  // one per 45 degrees, as the pointer flicks
// The looks the quiz's card shares with the free spin's.
inline constexpr float kWheelRadius = 400;
inline constexpr float kHeaderShade = 0.3f;  // the header: violet this far towards the sky's top
}  // namespace quiz

// The quiz panel (hidden until opened) as the last child of root, with its controller on an
// always-active node under root. Returns the controller.
QuizManager* BuildQuizPanel(Node& root);

// The quiz's five ticks and its badge on the menu's quiz button.
void DecorateQuizButton(Node* button, QuizManager* quiz);

}  // namespace mw
