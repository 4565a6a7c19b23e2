#pragma once
// The quiz's end: under what the wheel paid, the day's five squares, the streak with the day
// added, "Share" (the day's result as text, no answer in it) and the statistics.
#include "platform/node.h"

namespace mw {

namespace quiz {
inline constexpr const char* kShareButton = "ShareButton";
inline constexpr const char* kShareText = "ShareText";
inline constexpr const char* kShareNote = "ShareNote";
inline constexpr const char* kStreak = "QuizStreak";
}  // namespace quiz

// Adds those parts to the reward view and lays its parts out around them.
void DecorateQuizEnd(Node* reward);

}  // namespace mw
