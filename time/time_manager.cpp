/*
 * Keeps the registry of timed events, from the built-in life regain and daily quiz to level
 * unlocks and offers, and carries their start times through a text file. Awake registers the
 * built-ins and then reads the file; ids with an @ are rebuilt as special events, and unlocks are
 * held as raw lines until the levels are loaded. Losing focus saves and schedules reminders, and
 * regaining it rebuilds the registry from the file. The registry is static, while tm points to the
 * live component that owns the step timers. SaveBatch merges the saves asked for along the way
 * into one write.
 */
#include "time/time_manager.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <string_view>

#include "core/level.h"
#include "core/level_loader.h"
#include "economy/item_manager.h"
#include "economy/prefs.h"
#include "economy/save_problems.h"
#include "economy/value_pack_data.h"
#include "framework/uutil.h"
#include "meta/quiz_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "time/notification.h"

namespace mw {

// --- registry

TimedEventMap::Ptr TimedEventMap::Find(const std::string& id) const {
  auto it = index_.find(id);
  return it == index_.end() ? nullptr : it->second->second;
}

void TimedEventMap::Set(const std::string& id, Ptr event) {
  auto it = index_.find(id);
  if (it != index_.end()) {
    // Replacing in place keeps the entry's position, and with it the order of Snapshot and of the
    // lines in the file.
    it->second->second = std::move(event);
    return;
  }
  entries_.emplace_back(id, std::move(event));
  index_.emplace(id, std::prev(entries_.end()));
}

bool TimedEventMap::Remove(const std::string& id) {
  auto it = index_.find(id);
  if (it == index_.end()) return false;
  entries_.erase(it->second);
  index_.erase(it);
  return true;
}

void TimedEventMap::Clear() {
  entries_.clear();
  index_.clear();
}

std::vector<std::pair<std::string, TimedEventMap::Ptr>> TimedEventMap::Snapshot() const {
  return {entries_.begin(), entries_.end()};
}

// --- construction

std::vector<TimedEventSettings> TimeManager::DefaultStaticTimedEvents() {
  return {
      {kLifeRegain, false, kLifeRegainInterval, true},
      // A day passed in the background resets the quiz once through its completion handler.
      {kDailyQuiz, false, kDailyQuizInterval, true},
  };
}

TimeManager::TimeManager() : TimeManager(DefaultStaticTimedEvents()) {}

TimeManager::TimeManager(std::vector<TimedEventSettings> builtIn) {
  for (auto& s : builtIn)
    staticTimedEvents.push_back(
        std::make_shared<TimedEvent>(s.name, s.single, s.interval, s.triggerPassedEvents));
}

int TimeManager::dateID() { return Prefs::GetInt("dateID", 0); }

void TimeManager::SetDateID(int value) { Prefs::SetInt("dateID", value); }

void TimeManager::Register(const std::string& id, std::shared_ptr<TimedEvent> event) {
  auto old = timedEvents.Find(id);
  // A replaced event must not go on counting (and completing) unseen.
  if (old && old != event) old->StopStepTimer();
  timedEvents.Set(id, std::move(event));
}

void TimeManager::RegisterBuiltIn() {
  for (auto& event : staticTimedEvents)
    if (event) Register(event->name, event);
}

// --- starting and stopping

void TimeManager::StartTimedEvent(const std::string& name, bool rebind) {
  auto event = timedEvents.Find(name);
  if (!event) return;
  if (rebind)
    event->Rebind();
  else
    event->StartWithOffset();
}

void TimeManager::SetTimedEvent(std::shared_ptr<TimedEvent> tEvent) {
  if (!tEvent) return;
  // An event without repeatWhile counts as repeating. An id already registered is therefore
  // replaced unless the new event says it does not repeat; then the entry in place is kept.
  const bool repeats = tEvent->repeatWhile ? tEvent->repeatWhile() : true;
  if (timedEvents.Contains(tEvent->name) && !repeats) return;
  tEvent->Rebind();
  Register(tEvent->name, tEvent);
  SerializeTimedEvents();
}

void TimeManager::StopTimedEvent(const std::string& name) {
  if (auto event = timedEvents.Find(name); event && event->IsCounting()) event->StopStepTimer();
}

UAnimHandle TimeManager::StartStepTimer(std::function<void(int)> iteration, std::function<void()> callback,
                                        int steps) {
  if (!tm || !tm->node()) {
    Log::Warning("TimeManager - no time manager to run a count-down on");
    return {};
  }
  std::erase_if(tm->stepTimers_, [](const UAnimHandle& h) { return !h.IsRunning(); });
  UAnimHandle handle = UAnim::CustomStepAnim(tm->node(), std::move(iteration), std::move(callback), steps, 1.0f);
  if (handle.IsRunning()) tm->stepTimers_.push_back(handle);
  return handle;
}

bool TimeManager::HoldsEvent(const std::string& id) {
  if (!tm) return false;
  RestoreHeldEvents();
  return ContainsEvent(id);
}

std::optional<double> TimeManager::EventSortSeconds(const std::string& id) {
  if (!tm) return std::nullopt;
  RestoreHeldEvents();
  auto event = timedEvents.Find(id);
  if (!event) return std::nullopt;
  // The values suit an ascending sort: an event started 100 s ago gives -100 and one not started
  // gives its full interval, say 3600, so the longest running comes first.
  if (!event->startDate) return static_cast<double>(event->interval);
  return std::chrono::duration<double>(*event->startDate - WallClock::Get().Now()).count();
}

void TimeManager::ResetRegistry() {
  timedEvents.Clear();
  dateReset.RemoveAllListeners();
  heldLines_.clear();
  restoring_ = false;
  StopAllStepTimers();
  saveBatch_ = 0;
  saveWanted_ = false;
}

void TimeManager::StopAllStepTimers() {
  if (tm) tm->StopOwnStepTimers();
}

void TimeManager::StopOwnStepTimers() {
  for (auto& h : stepTimers_) h.Stop();
  stepTimers_.clear();
}

// --- the timestamps file

TimeManager::SaveBatch::~SaveBatch() {
  // Batches nest: only the outermost one to end writes, and only if a save was asked for
  // meanwhile.
  if (--saveBatch_ == 0 && saveWanted_) WriteTimedEvents();
}

void TimeManager::SerializeTimedEvents() {
  if (saveBatch_ > 0) {
    saveWanted_ = true;
    return;
  }
  WriteTimedEvents();
}

void TimeManager::WriteTimedEvents() {
  saveWanted_ = false;
  std::string text;
  for (const auto& [id, event] : timedEvents)
    if (event) text += event->ToString() + "\n";
  // Lines still held for want of the level list are written back too; otherwise a save before the
  // levels load would erase those unlocks. A live event under the same id wins, which avoids
  // writing it twice.
  for (const auto& [id, date] : heldLines_)
    if (!timedEvents.Contains(id)) text += id + ":" + date + "\n";
  const bool written = Storage::Get().Write(path(), text);
  // A retry writes the registry as it stands then, not the text built here, so a late success
  // cannot bring back old times.
  SaveProblems::Report(path(), written, [] {
    WriteTimedEvents();
    return !SaveProblems::AnyPending();
  });
}

void TimeManager::DeserializeTimedEvents() {
  // Starting an event while reading may ask for a save; written at once, it would replace the file
  // with the part read so far.
  SaveBatch batch;
  heldLines_.clear();
  auto text = Storage::Get().Read(path());
  if (!text) return;
  std::string_view rest = *text;
  while (!rest.empty()) {
    size_t eol = rest.find('\n');
    std::string_view line = rest.substr(0, eol);
    rest = eol == std::string_view::npos ? std::string_view() : rest.substr(eol + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Besides skipping damage, this makes sure the split below yields at least two fields, which
    // args[1] needs: unlock@Sea:123 splits into unlock@Sea and 123.
    if (line.find(':') == std::string_view::npos) {
      if (!TrimSpace(line).empty()) Log::Warning("TimeManager - skipped a damaged timestamps line");
      continue;
    }
    std::vector<std::string> args;
    size_t from = 0;
    while (true) {
      size_t colon = line.find(':', from);
      args.emplace_back(line.substr(from, colon == std::string_view::npos ? std::string_view::npos : colon - from));
      if (colon == std::string_view::npos) break;
      from = colon + 1;
    }
    const std::string& id = args[0];
    const bool special = id.find('@') != std::string::npos;
    auto event = special ? nullptr : timedEvents.Find(id);
    if (event) {
      event->Setup(args);
      continue;
    }
    // An id without @ that is not registered also lands here; DeserializeSpecialTimedEvent returns
    // false for it and the line is dropped.
    DeserializeSpecialTimedEvent(id, TimedEvent::ParseStartDate(args[1]));
  }
}

bool TimeManager::DeserializeSpecialTimedEvent(const std::string& symbols, std::optional<TimePoint> startDate) {
  const size_t at = symbols.find('@');
  if (at == std::string::npos) return false;
  const std::string type = symbols.substr(0, at);
  const size_t next = symbols.find('@', at + 1);
  // unlock@Sea gives the type unlock and the key Sea. A second @ ends the key, but symbols as a
  // whole stays the id.
  const std::string key = symbols.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
  auto hold = [&] {
    heldLines_.emplace_back(symbols, std::to_string(TimedEvent::ToFileTime(*startDate)));
    return true;
  };
  auto startAs = [&](std::shared_ptr<TimedEvent> event) {
    Register(symbols, std::move(event));
    StartTimedEvent(symbols, false);
  };
  // Coming back to the game: the event that was running under this id goes on, with the start
  // the file holds, so whoever listens to it (a level's details panel) keeps hearing it.
  auto reused = [&]() -> std::shared_ptr<TimedEvent> {
    if (!tm) return nullptr;
    auto it = tm->reusable_.find(symbols);
    if (it == tm->reusable_.end() || !it->second) return nullptr;
    auto event = it->second;
    tm->reusable_.erase(it);
    event->startDate = startDate;
    return event;
  };

  if (type == "unlock") {
    // Without a start there is nothing to resume: the line counts as handled, and as nothing is
    // registered for it, it is gone from the next save.
    if (!startDate) return true;
    if (LevelLoader::levels.empty()) return hold();
    auto found = LevelLoader::levels.find(key);
    if (found == LevelLoader::levels.end() || !found->second) {
      std::string keys;
      for (const auto& [name, level] : LevelLoader::levels) keys += (keys.empty() ? "" : "\n") + name;
      Log::Error("TimeManager - Level Not Found: " + key + "/n" + keys);
      return false;
    }
    auto level = found->second;
    auto event = reused();
    if (!event) event = LevelData::LevelUnlockTimedEvent(level);
    if (!event) return false;
    event->startDate = startDate;
    startAs(std::move(event));
    if (level->UpdateLevelButton) level->UpdateLevelButton(true);
    return true;
  }
  if (type == "start_offer") {
    if (!startDate) return true;
    auto event = reused();
    if (!event) event = ValuePackData::RestoreStartOffer(key, *startDate);
    if (!event) return false;
    startAs(std::move(event));
    return true;
  }
  if (type == "end_offer") {
    if (!startDate) return true;
    auto event = reused();
    if (!event) event = ValuePackData::RestoreEndOffer(key, *startDate);
    if (!event) return false;
    Log::Info("end_offer: " + WallClock::ToLocal(*startDate).ToString());
    startAs(std::move(event));
    return true;
  }
  Log::Error("Special Timed Event Type Not Found: " + type);
  return false;
}

void TimeManager::RestoreHeldEvents() {
  if (heldLines_.empty() || restoring_) return;
  restoring_ = true;
  SaveBatch batch;
  // The held lines are taken out first, because DeserializeSpecialTimedEvent puts a line back into
  // heldLines_ when the levels are still not there. Meanwhile restoring_ stops a call made by a
  // starting event from entering again.
  auto held = std::move(heldLines_);
  heldLines_.clear();
  for (const auto& [id, date] : held)
    if (!timedEvents.Contains(id)) DeserializeSpecialTimedEvent(id, TimedEvent::ParseStartDate(date));
  restoring_ = false;
  if (heldLines_ != held) SerializeTimedEvents();  // nothing came back: the file stays as it is
}

// --- day identifier and notifications

void TimeManager::TryDateReset() {
  const int today = UUtil::DateToRandomInt();
  if (today == dateID()) return;
  // The day identifier is a hash: the calendar day beside it tells a new day from a clock set
  // back, which must hand out no second day's quiz and gifts.
  const DateTime now = WallClock::Get().LocalNow();
  // Days since 1 January 1970 on the local calendar, a number that grows with the date as the hash
  // does not. With 100 stored, a clock set back to day 99 returns below, while day 101 goes
  // through. With nothing stored, the default minimum lets the first run pass.
  const int day = static_cast<int>(
      std::chrono::sys_days{std::chrono::year{now.year} / now.month / now.day}.time_since_epoch().count());
  if (Prefs::GetInt(kLastDayKey, std::numeric_limits<int>::min()) > day) return;
  // Both values are stored before the listeners run, so a call to TryDateReset from one of them
  // finds today's id and returns.
  Prefs::SetInt(kLastDayKey, day);
  SetDateID(today);
  dateReset.Invoke();
}

void TimeManager::TrySetupTimerNotifications() {
  using std::chrono::seconds;
  const TimePoint now = WallClock::Get().Now();
  for (const auto& [id, event] : timedEvents.Snapshot()) {
    if (!event) continue;
    const int64_t span = std::max(event->interval, 1);
    int64_t due = span;
    if (event->startDate) {
      // A start ahead of the clock counts as now, as the count-down itself does.
      // Whole seconds on each side: instants centuries apart overflow a nanosecond difference.
      const double since = static_cast<double>(
          std::chrono::floor<seconds>(now.time_since_epoch()).count() -
          std::chrono::floor<seconds>(event->startDate->time_since_epoch()).count());
      // With a span of 1800 s, a start 600 s ago leaves 1200. After 2000 s due is -200: a reminder
      // for that moment is dropped by ScehuleLocal, but those with time added below may still lie
      // ahead.
      due = span - std::llround(std::max(since, 0.0));
    }
    const TimePoint end = now + seconds(due);
    if (id.rfind("unlock@", 0) == 0) {
      auto found = LevelLoader::levels.find(id.substr(7));
      if (found == LevelLoader::levels.end() || !found->second) continue;
      DeviceNotification::ScehuleLocal(end, DeviceNotification::Type::LevelUnlocked, found->second->name);
    } else if (id == kLifeRegain) {
      if (!ItemManager::im || ItemManager::LivesCount() != 0) continue;
      // The running interval brings the first life, so from zero lives a maximum of 5 needs 4 more
      // whole intervals after end. With lives left, no reminder is set.
      const int64_t further = std::max(ItemManager::livesMax() - 1, 0);
      DeviceNotification::ScehuleLocal(end + seconds(further * span), DeviceNotification::Type::LivesFull);
    } else if (id == kDailyQuiz) {
      // Only a quiz that is there and still waits for today's puzzles is worth a reminder.
      if (!QuizManager::ChallengeNotificationWanted()) continue;
      DeviceNotification::ScehuleLocal(end + std::chrono::hours(12), DeviceNotification::Type::ChallengeReady);
    }
  }
}

// --- lifecycle

void TimeManager::Awake() {
  if (tm && tm != this) {
    duplicate_ = true;
    if (Engine* engine = Engine::Get()) engine->Destroy(node());
    return;
  }
  tm = this;
  // The built-ins must be registered before the file is read, since lines without @ are matched
  // against events already there.
  RegisterBuiltIn();
  DeserializeTimedEvents();
  Log::Info("<color=olive>Serialize TimeFramed ValuePacks</color>: " + std::to_string(ValuePackData::TimeFramePackCount()));
  ValuePackData::InitializeTimeFramePacks();
}

void TimeManager::Start() {
  if (duplicate_) return;
  // Moved here rather than in Awake: leaving the parent while the scene wakes its children
  // would make the scene skip the next sibling. Scenes change only at the end of a frame,
  // after this first frame's Start.
  if (Engine* engine = Engine::Get(); engine && node()->parent()) engine->DontDestroyOnLoad(node());
  RestoreHeldEvents();
  TryDateReset();
}

void TimeManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the manager still in use.
  if (tm != this) return;
  tm = nullptr;
  StopOwnStepTimers();
}

void TimeManager::OnApplicationFocus(bool focus) {
  if (tm != this) return;
  if (!focus) {
    // The last chance before the game may be closed: whatever could not be saved is tried again,
    // once the disk has answered for every write made so far (a failure still on its way counts).
    Storage::Get().Flush();
    SaveProblems::RetryPending();
    SerializeTimedEvents();
    DeviceNotification::OnApplicationLeave();
    return;
  }
  RegainFocus();
}

void TimeManager::RegainFocus() {
  {
    // The batch covers the whole rebuild: a save between Clear and the end of the read would write
    // a registry with events missing, over the very file being read back.
    SaveBatch batch;
    for (const auto& [id, event] : timedEvents)
      if (event) event->StopStepTimer();
    // Special events are set aside so the read can pick the same objects up again; the built-ins
    // need no such care, as staticTimedEvents holds them.
    for (const auto& [id, event] : timedEvents)
      if (id.find('@') != std::string::npos) reusable_[id] = event;
    timedEvents.Clear();
    RegisterBuiltIn();
    DeserializeTimedEvents();
    reusable_.clear();
    StopAllStepTimers();
    // Handlers may add and remove entries while this walks, a resumed event even its own.
    for (const auto& [id, event] : timedEvents.Snapshot()) {
      if (!event || timedEvents.Find(id) != event) continue;
      const bool repeats = event->repeatWhile ? event->repeatWhile() : true;
      if (event->isConfigured && (repeats || event->single)) event->StartWithOffset();
      // Asked again, because resuming may have run handlers that change the answer. An event that
      // is neither single nor repeating any longer loses its start and counts as not started.
      const bool repeatsNow = event->repeatWhile ? event->repeatWhile() : true;
      if (!repeatsNow && !event->single) event->startDate.reset();
    }
  }
  // Outside the block, so the batch has ended and a save it gathered is already made. This call
  // replaces the controller and withdraws the reminders set on leaving.
  DeviceNotification::OnApplicationFocus();
}

}  // namespace mw
