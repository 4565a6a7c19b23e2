/*
 * Fires rewards, offers and prompts when the number of solved levels reaches a count from a JSON
 * list. CheckTriggers compares the solved count with the highest one already handled, kept in the
 * prefs, so a count is not handled again on a later start. The events for the new count go through
 * Trigger, which picks the action by type and hands eventArgs on to those that need it.
 * ParseLevelEvents turns the JSON text into such events, and the date helpers serve the starter
 * reward.
 */
#include "meta/quest_tracker.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "economy/item_manager.h"
#include "economy/player_stats.h"
#include "economy/prefs.h"
#include "framework/uanim.h"
#include "meta/level_promo.h"
#include "meta/message_manager.h"
#include "meta/review_game.h"
#include "meta/starter_rewards.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "time/notification.h"

namespace mw {

using json = nlohmann::json;

namespace {

// A name's position is its enum value, since TypeFrom and EventTypeName convert by index; a new
// type needs its name in the same place and the 7 in both raised.
constexpr const char* kTypeNames[] = {"None",        "TryShowReview", "StartReward",           "TriggerValuePackOffer",
                                      "ShowValuePackOffer", "UnlockLevel", "NotificationPermission"};

// Takes a type as number or name: 5 and "UnlockLevel" mean the same. Names must match exactly,
// case included, while a number is accepted without a range check.
std::optional<QuestTracker::LevelEventType> TypeFrom(const json& v) {
  if (v.is_number_integer()) return static_cast<QuestTracker::LevelEventType>(v.get<int>());
  if (!v.is_string()) return std::nullopt;
  const std::string name = v.get<std::string>();
  for (int i = 0; i < 7; ++i)
    if (name == kTypeNames[i]) return static_cast<QuestTracker::LevelEventType>(i);
  return std::nullopt;
}

}  // namespace

const char* QuestTracker::EventTypeName(LevelEventType type) {
  const int i = static_cast<int>(type);
  // A type read as a number can lie outside the table, so the index is tested before use.
  return i >= 0 && i < 7 ? kTypeNames[i] : "None";
}

// The match is exact, not "at least", and several events for one count keep their order in the
// list.
std::vector<QuestTracker::LevelEvent> QuestTracker::GetLevelEvents(int levelCount) const {
  std::vector<LevelEvent> out;
  for (const LevelEvent& e : levelEvents)
    if (e.clearedLevels == levelCount) out.push_back(e);
  return out;
}

void QuestTracker::Start() { CheckTriggers(); }

void QuestTracker::CheckTriggers() {
  const int n = PlayerStats::solvedLevels();
  // With 4 stored and 5 solved, the events for 5 run. If the count goes from 4 to 7 between two
  // checks, only those for 7 do. An event at 0 does not fire, as the stored value starts at 0.
  if (Prefs::GetInt(kProgressKey, 0) >= n) return;
  // Stored before the events run, so a check made while they run finds the count handled.
  Prefs::SetInt(kProgressKey, n);
  const std::vector<LevelEvent> events = GetLevelEvents(n);
  Log::Info("<color=red>LevelTrigger:</color>  " + std::to_string(n) + " - events: " + std::to_string(events.size()));
  for (const LevelEvent& e : events) e.Trigger();
}

void QuestTracker::LevelEvent::Trigger() const {
  Log::Info("Trigger: " + std::to_string(clearedLevels) + " | " + EventTypeName(eventType) + " | " + eventArgs);
  switch (eventType) {
    case LevelEventType::TryShowReview:
      ReviewGame::TryStoreReview();
      return;
    case LevelEventType::StartReward:
      ClaimStarterReward();
      return;
    case LevelEventType::TriggerValuePackOffer:
      TriggerValuePackOffer(eventArgs);
      return;
    case LevelEventType::ShowValuePackOffer:
      ShowValuePackOffer(eventArgs);
      return;
    case LevelEventType::UnlockLevel:
      LevelPromo::ShowUnlockLevelPromo(eventArgs);
      return;
    case LevelEventType::NotificationPermission:
      AskNotificationPermission();
      return;
    case LevelEventType::None:
      break;
  }
  // Only None and numbers outside the known types get here; the other cases return.
  Log::Warning("<color=red>Empty Levels Complete Event: " + std::to_string(clearedLevels) + "</color>");
}

void QuestTracker::TriggerValuePackOffer(const std::string& eventArgs) {
  std::string typeName;
  if (StarterRewards::ActivateTimerOffer(eventArgs, &typeName)) return;
  // A failed start with a type name means the offer exists but its kind cannot be started by a
  // timer, which the dialog then reports.
  if (typeName.empty()) return;  // no such offer: logged where it was looked up
  if (MessageManager::mm)
    MessageManager::mm->ShowText("Empty Levels Complete Event", "Can't activate ValuePack with TimeFrameType: " + typeName,
                                 "Okay?");
}

void QuestTracker::ShowValuePackOffer(const std::string& eventArgs) { StarterRewards::ShowOffer(eventArgs); }

void QuestTracker::AskNotificationPermission() {
  Engine* engine = Engine::Get();
  if (!engine || !engine->sceneRoot()) {
    DeviceNotification::AskNotificationPermission();
    return;
  }
  // Asked after a delay tied to the scene root; with no root to carry the delay, the question
  // above comes at once.
  UAnim::TimedCallback(engine->sceneRoot(), [] { DeviceNotification::AskNotificationPermission(); }, 1);
}

void QuestTracker::ClaimStarterReward() {
  // The key's presence alone blocks a second reward; the date stored in it is not compared.
  if (Prefs::GetString(kStarterKey).has_value()) return;
  const DateTime now = WallClock::Get().LocalNow();
  const std::optional<DateTime> end = ParseDayMonthYear(StarterRewards::PreorderEndDate());
  // An end date that cannot be read counts as no pre-order, so the player gets the new player
  // reward.
  const bool preorder = end && WallClock::FromLocal(*end) > WallClock::FromLocal(now);
  const std::string title = preorder ? "Here is your Pre-order Reward!" : "Here is your New Player Reward!";
  const Items reward = preorder ? StarterRewards::PreorderReward() : StarterRewards::StartReward();
  if (MessageManager::mm)
    MessageManager::mm->ShowActionText(
        title, reward.Description(true) + "\n\n" + "Boosters are used to help you in tough spots.", "Claim!",
        [reward] { ItemManager::GetContents(reward, false, nullptr, nullptr); }, false, true);
  Prefs::SetString(kStarterKey, FormatDayMonthYear(now));
}

std::optional<DateTime> QuestTracker::ParseDayMonthYear(std::string_view text) {
  int parts[3] = {0, 0, 0};
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    const size_t dot = i < 2 ? text.find('.', start) : text.size();
    // Turns away a missing dot, as in "1.2", and an empty part, as in "1..3".
    if (dot == std::string_view::npos || dot == start) return std::nullopt;
    auto [end, ec] = std::from_chars(text.data() + start, text.data() + dot, parts[i]);
    if (ec != std::errc() || end != text.data() + dot) return std::nullopt;
    start = dot + 1;
  }
  DateTime d;
  d.day = parts[0];
  d.month = parts[1];
  d.year = parts[2];
  // Each field is checked alone: the day may go to 31 whatever the month. Negative numbers, which
  // from_chars accepts, fail here.
  if (d.day < 1 || d.day > 31 || d.month < 1 || d.month > 12 || d.year < 1000 || d.year > 9999) return std::nullopt;
  return d;
}

// Writes no leading zeros, a form ParseDayMonthYear reads back.
std::string QuestTracker::FormatDayMonthYear(const DateTime& date) {
  return std::to_string(date.day) + "." + std::to_string(date.month) + "." + std::to_string(date.year);
}

std::vector<QuestTracker::LevelEvent> QuestTracker::ParseLevelEvents(std::string_view text) {
  std::vector<LevelEvent> out;
  // With false as the last argument, broken JSON gives a discarded value instead of an exception.
  json doc = json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("levelEvents") || !doc["levelEvents"].is_array()) {
    Log::Error("QuestTracker: the level events are not a {\"levelEvents\": [...]} document");
    return out;
  }
  for (const json& item : doc["levelEvents"]) {
    // For an entry that is not an object, end() stands for "not found", so one test below covers
    // both cases.
    auto count = item.is_object() ? item.find("clearedLevels") : item.end();
    auto type = item.is_object() ? item.find("eventType") : item.end();
    std::optional<LevelEventType> t = type != item.end() ? TypeFrom(*type) : std::nullopt;
    if (count == item.end() || !count->is_number_integer() || !t) {
      // A bad entry is logged and skipped, and the rest still load. The replace option keeps dump
      // from throwing on invalid UTF-8.
      Log::Error("QuestTracker: level event without a count or a known type: " +
                 item.dump(-1, ' ', false, json::error_handler_t::replace));
      continue;
    }
    LevelEvent e;
    e.clearedLevels = count->get<int>();
    e.eventType = *t;
    // Optional: when missing or not a string, eventArgs keeps its default and the event still
    // counts.
    if (auto args = item.find("eventArgs"); args != item.end() && args->is_string()) e.eventArgs = args->get<std::string>();
    out.push_back(std::move(e));
  }
  return out;
}

}  // namespace mw
