#pragma once
// The statistics screen over the menu (the quiz's days and streaks, the reveals each puzzle took
// over the last 30 days, levels finished by difficulty, words solved), its round button, and
// the flame drawn beside a streak count.
#include <string>

#include "app/ui_kit.h"
#include "platform/engine.h"

namespace mw {

class Button;
class Label;

namespace stats {
inline constexpr const char* kPanel = "Statistics";
inline constexpr const char* kButton = "StatisticsButton";
inline constexpr const char* kClose = "StatisticsClose";
inline constexpr const char* kStreakCount = "StreakCount";
}  // namespace stats

// Fills the numbers from the stored record each time the screen opens.
class StatisticsView : public Component {
 public:
  void Show();
  void Hide();
  void Refresh();
  void Update() override;

  Node* card = nullptr;
  Label *played = nullptr, *finished = nullptr, *current = nullptr, *longest = nullptr, *clean = nullptr,
        *words = nullptr;
  Node* bars[5] = {};
  Label* barCounts[5] = {};
  Label* levels[5] = {};
  float barFull = 0;  // a bar's width at the largest count

 private:
  bool portrait_ = true;
  Vec2 screen_{0, 0};
  SafeInsets insets_{-1, -1, -1, -1};  // when last arranged
  void Arrange();
};

// The statistics screen, hidden until opened, as the last child of root.
StatisticsView* BuildStatisticsPanel(Node& root);
// Opens the screen built under the scene's root, wherever the button stands.
void OpenStatistics(Node* anyNode);
// The round button that opens it.
Button* MakeStatisticsButton(Node* parent, Vec2 anchor, Vec2 offset, float size, Color face);

// A flame of two rounded drops (orange, a yellow core), drawn filling the node.
void DrawFlame(Node* node);
// The menu's quiz button: the current streak as a small flame count, hidden without a run.
void DecorateStreak(Node* quizButton);

}  // namespace mw
