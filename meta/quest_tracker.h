#pragma once
// One-time events when the number of completed levels reaches authored counts: the rating
// prompt, the starter reward, shop offers, a level given away and the notification
// permission. The menu checks once before its first frame.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "economy/items.h"
#include "platform/clock.h"
#include "platform/node.h"

namespace mw {

class QuestTracker : public Component {
 public:
  enum class LevelEventType : int {
    None = 0,
    TryShowReview = 1,
    StartReward = 2,
    TriggerValuePackOffer = 3,
    ShowValuePackOffer = 4,
    UnlockLevel = 5,
    NotificationPermission = 6,
  };

  struct LevelEvent {
    int clearedLevels = 0;
    LevelEventType eventType = LevelEventType::None;
    std::string eventArgs;
    void Trigger() const;
    bool operator==(const LevelEvent&) const = default;
  };

  static constexpr const char* kProgressKey = "qt_levelProg";
  static constexpr const char* kStarterKey = "starter_reward_gained";

  std::vector<LevelEvent> levelEvents;

  std::vector<LevelEvent> GetLevelEvents(int levelCount) const;
  // The trigger check: fires the events of the completed-level count once.
  void CheckTriggers();
  void Start() override;

  static void TriggerValuePackOffer(const std::string& eventArgs);
  static void ShowValuePackOffer(const std::string& eventArgs);
  static void AskNotificationPermission();
  static void ClaimStarterReward();

  // The authored list: {"levelEvents":[{"clearedLevels":1,"eventType":"StartReward","eventArgs":""}]};
  // the type by name or number. Bad entries are logged and left out.
  static std::vector<LevelEvent> ParseLevelEvents(std::string_view json);
  static const char* EventTypeName(LevelEventType type);
  // "d.M.yyyy" (no leading zeros needed); nothing when it does not parse.
  static std::optional<DateTime> ParseDayMonthYear(std::string_view text);
  static std::string FormatDayMonthYear(const DateTime& date);
};

}  // namespace mw
