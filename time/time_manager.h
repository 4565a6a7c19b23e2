#pragma once
// The owner of every timed event: the registry keyed by event id, the timestamps file
// "timestamps.txt" in the data folder, the day identifier and the notifications that
// follow from the running count-downs when the game goes to the background. One per
// process; it survives scene changes and its node hosts the events' step timers.
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/uanim.h"
#include "framework/uevent.h"
#include "platform/clock.h"
#include "platform/node.h"
#include "time/timed_event.h"

namespace mw {

class LevelData;

// Event id -> event, in the order the ids were first registered.
class TimedEventMap {
 public:
  using Ptr = std::shared_ptr<TimedEvent>;

  bool Contains(const std::string& id) const { return index_.count(id) != 0; }
  Ptr Find(const std::string& id) const;
  // Replaces the entry in place, or adds the id at the end.
  void Set(const std::string& id, Ptr event);
  bool Remove(const std::string& id);
  void Clear();
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  // A copy to walk while handlers add and remove entries.
  std::vector<std::pair<std::string, Ptr>> Snapshot() const;
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

 private:
  std::list<std::pair<std::string, Ptr>> entries_;
  std::unordered_map<std::string, std::list<std::pair<std::string, Ptr>>::iterator> index_;
};

// The authored part of a built-in event.
struct TimedEventSettings {
  std::string name;
  bool single = false;
  int interval = 1;
  bool triggerPassedEvents = false;
};

class TimeManager : public Component {
 public:
  static constexpr const char* kLifeRegain = "life_regain";
  static constexpr const char* kDailyQuiz = "daily_quiz";
  // One life comes back every 20 minutes; the daily timer runs one day from local midnight.
  static constexpr int kLifeRegainInterval = 20 * 60;
  static constexpr int kDailyQuizInterval = 24 * 60 * 60;
  static std::vector<TimedEventSettings> DefaultStaticTimedEvents();

  TimeManager();
  explicit TimeManager(std::vector<TimedEventSettings> builtIn);

  static inline TimeManager* tm = nullptr;
  static inline TimedEventMap timedEvents;
  static inline UEvent<> dateReset;
  // The built-in events, registered under their ids when the manager is created.
  std::vector<std::shared_ptr<TimedEvent>> staticTimedEvents;

  static std::string path() { return "/timestamps.txt"; }
  // The calendar day (days since 1970, local) of the last day change: an earlier date is a
  // clock set back and changes nothing.
  static constexpr const char* kLastDayKey = "date_day";
  static int dateID();
  static void SetDateID(int value);

  // --- the registry
  // Rebind (restart from now) or resume the registered event; unknown names are ignored.
  static void StartTimedEvent(const std::string& name, bool rebind);
  // Registers and restarts an event unless one with its id is held and must not repeat.
  static void SetTimedEvent(std::shared_ptr<TimedEvent> tEvent);
  // Stops the step timer of a registered event; it stays registered with its start date.
  static void StopTimedEvent(const std::string& name);
  static bool ContainsEvent(const std::string& eventID) { return timedEvents.Contains(eventID); }
  // Forgets the registry, the lines held for a later restore, the date-reset listeners and the
  // step timers: what a new process starts without (ResetProcessState calls it).
  static void ResetRegistry();

  // --- the timestamps file
  static void SerializeTimedEvents();
  static void DeserializeTimedEvents();
  // Rebuilds a run-time event ("unlock@", "start_offer@", "end_offer@" + key) from a line.
  static bool DeserializeSpecialTimedEvent(const std::string& symbols, std::optional<TimePoint> startDate);

  // Retries the run-time lines that could not be rebuilt at load (the level catalogue was not
  // read yet); the catalogue and the shop call it once they are set up, and
  // the manager calls it at its first frame.
  static void RestoreHeldEvents();
  // What the level catalogue asks while a manager exists (false / nothing without one). The
  // first query after the catalogue has loaded brings back the unlocks kept in the file, so a
  // level whose unlock is already paid never shows as locked.
  // Whether a timed event with this id is held.
  static bool HoldsEvent(const std::string& id);
  // For a held event: the signed seconds from now to its start date, or its interval when it
  // has no start date; nothing when the event is not held.
  static std::optional<double> EventSortSeconds(const std::string& id);

  // --- day identifier and notifications
  static void TryDateReset();
  static void TrySetupTimerNotifications();


  // Starts a one-second step timer on this manager's node; every such timer can be
  // stopped at once. Without a manager nothing starts (logged).
  static UAnimHandle StartStepTimer(std::function<void(int)> iteration, std::function<void()> callback, int steps);
  static void StopAllStepTimers();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;
  FocusRound focusRound() const override { return FocusRound::CountDowns; }

 private:
  void RegisterBuiltIn();
  void RegainFocus();
  void StopOwnStepTimers();
  static void Register(const std::string& id, std::shared_ptr<TimedEvent> event);

  // Lines of run-time events that could not be rebuilt yet (no catalogue):
  // written back unchanged until an event with that id is registered.
  static inline std::vector<std::pair<std::string, std::string>> heldLines_;
  // While the file is read again on coming back: the run-time events that were running, by id.
  std::unordered_map<std::string, std::shared_ptr<TimedEvent>> reusable_;
  static inline bool restoring_ = false;
  // The one-second step timers running on this manager's node.
  std::vector<UAnimHandle> stepTimers_;
  // While above 0, saves are put off and done once when the outermost batch closes
  // (resuming many events would otherwise rewrite the file once per event).
  static inline int saveBatch_ = 0;
  static inline bool saveWanted_ = false;
  struct SaveBatch {
    SaveBatch() { ++saveBatch_; }
    ~SaveBatch();
  };
  static void WriteTimedEvents();
  bool duplicate_ = false;
};

}  // namespace mw
