// A level's unlock count-down and the opening of the level when it ends.
#include <chrono>
#include <cmath>

#include "core/level.h"
#include "core/level_loader.h"
#include "core/menu_link.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "time/notification.h"
#include "time/time_manager.h"
#include "time/timed_event.h"

namespace mw {
namespace {

// The event is created, looked up and removed under this one id, so all three must keep building
// it from the normalized name.
std::string UnlockId(const LevelData& level) { return "unlock@" + level.normalizedName(); }

// The catalogue's level of that key, else the one the event was made for.
std::shared_ptr<LevelData> Resolve(const std::string& key, const std::weak_ptr<LevelData>& made) {
  auto it = LevelLoader::levels.find(key);
  if (it != LevelLoader::levels.end() && it->second) return it->second;
  return made.lock();
}

// Compares addresses, not just names: a different object registered under the same normalized name
// gives null, so the caller never gets shared ownership of another level.
std::shared_ptr<LevelData> CatalogueEntry(const LevelData& level) {
  auto it = LevelLoader::levels.find(level.normalizedName());
  if (it != LevelLoader::levels.end() && it->second.get() == &level) return it->second;
  return nullptr;
}

}  // namespace

std::shared_ptr<TimedEvent> LevelData::LevelUnlockTimedEvent(const std::shared_ptr<LevelData>& lvl) {
  if (!lvl) return nullptr;
  auto te = std::make_shared<TimedEvent>(UnlockId(*lvl), true, lvl->unlockTime, true);
  te->startDate = WallClock::Get().Now();
  const std::string key = lvl->normalizedName();
  std::weak_ptr<LevelData> made = lvl;
  // The callbacks hold the key and a weak pointer, so the event does not keep the level alive, and
  // after a catalogue reload they act on the level now registered under that key.
  te->ReplaceEvents(
      [key, made] {
        if (auto level = Resolve(key, made)) level->Unlock();
      },
      [key, made](int secondsLeft) {
        auto level = Resolve(key, made);
        if (level && level->LevelUnlockCounter) level->LevelUnlockCounter(secondsLeft);
      },
      [] { return false; });
  return te;
}

void LevelData::StartUnlockLevelTimer() {
  std::shared_ptr<LevelData> self = CatalogueEntry(*this);
  // A level outside the catalogue still unlocks while it lives (its event holds no owner).
  if (!self) self = std::shared_ptr<LevelData>(std::shared_ptr<LevelData>(), this);
  auto te = LevelUnlockTimedEvent(self);
  if (UpdateLevelButton) UpdateLevelButton(true);
  // An event already held under this id stays as it is, so a second call does not restart the
  // count-down; the new event is simply dropped.
  if (TimeManager::ContainsEvent(te->name)) {
    Log::Warning("LevelUnlock Is Already Done or Active.");
    return;
  }
  TimeManager::SetTimedEvent(te);
}

bool LevelData::IsUnlocking(int& tics, std::shared_ptr<TimedEvent>& te) const {
  auto event = TimeManager::timedEvents.Find(UnlockId(*this));
  if (event && event->startDate) {
    te = event;
    const auto end = *event->startDate + std::chrono::seconds(unlockTime);
    const double left = std::chrono::duration<double>(end - WallClock::Get().Now()).count();
    // Rounded to the nearest second: with unlockTime 3600 and 600.4 seconds gone, 2999.6 gives
    // 3000. Once the end has passed this is zero or negative while the result is still true.
    tics = static_cast<int>(std::nearbyint(left));
    return true;
  }
  tics = -1;
  return false;
}

void LevelData::Unlock() {
  const std::string id = UnlockId(*this);
  if (auto event = TimeManager::timedEvents.Find(id)) {
    event->StopStepTimer();
    TimeManager::timedEvents.Remove(id);
    TimeManager::SerializeTimedEvents();
  }
  Log::Info("<color=purple>UNLOCKLEVEL: </color>" + name);
  Storage& storage = Storage::Get();
  if (!storage.DirExists("/progress")) storage.MakeDir("/progress");
  const std::string path = LevelLoader::GetProgressPath(name);
  // An empty file is enough to mark the level as opened, since SetProgressions lists it with
  // progress -1. A file that exists is left alone, so saved answers survive a repeated unlock.
  if (!storage.Exists(path)) storage.Write(path, "");
  Notification::ShowInternal({"New Level Opened!\n" + name, nullptr});
  const std::string key = LevelLoader::ProgressKey(name);
  // The same -1 SetProgressions would read from the empty file; a fraction already known is kept.
  if (!LevelLoader::levelProgress.count(key)) LevelLoader::levelProgress[key] = -1;
  if (UpdateLevelButton) UpdateLevelButton(true);
  if (LevelDetails* details = LevelDetails::Get()) details->LevelOpened(normalizedName());
}

}  // namespace mw
