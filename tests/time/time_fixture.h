/*
 * Gives the time tests a common start and ways to observe results. SetUp installs the recorder
 * once the base fixture is ready, and ResetStatics empties registries and callbacks that would
 * otherwise outlive a test. A test then creates a manager under the scene root, moves the clock,
 * and reads the timestamps file or the call log.
 */
#pragma once
// A hand-driven wall clock, a memory data folder, a recording notification plug-in and a
// real engine that hosts the time manager. Running the game moves both clocks together.
#include <memory>
#include <string>
#include <vector>

#include "core/level_loader.h"
#include "platform/services/notifications.h"
#include "support/engine_fixture.h"
#include "time/notification.h"
#include "time/time_manager.h"
#include "time/timed_event.h"

namespace mw {

class TimeFixture : public DatedEngineFixture {
 protected:
  void SetUp() override {
    DatedEngineFixture::SetUp();
    calls = RecordingNotificationPlugin::Install();
  }

  void TearDown() override {
    DatedEngineFixture::TearDown();
    // Cleared after the base teardown, so the recorder's factory isn't dropped before that has
    // finished.
    NotificationPlugin::SetFactory(nullptr);
  }

  void ResetStatics() override {
    TimeManager::timedEvents.Clear();
    TimeManager::dateReset.RemoveAllListeners();
    TimeManager::levelUnlockTimedEvent = nullptr;
    TimeManager::startOfferTimedEvent = nullptr;
    TimeManager::endOfferTimedEvent = nullptr;
    TimeManager::timeFramePackCount = nullptr;
    TimeManager::initializeTimeFramePacks = nullptr;
    TimeManager::livesCount = nullptr;
    TimeManager::livesMax = nullptr;
    // Makes the next scheduling run initialize and cancelAll again.
    DeviceNotification::initialized = false;
    DeviceNotification::levelUnlockReminder = nullptr;
    Notification::showInternal = nullptr;
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
    LevelLoader::freeLevels = LevelHolder{};
  }

  TimeManager* CreateManager(std::vector<TimedEventSettings> builtIn = TimeManager::DefaultStaticTimedEvents()) {
    Node* n = engine->sceneRoot()->CreateChild("TimeManager");
    return n->AddComponent<TimeManager>(std::move(builtIn));
  }

  std::string File() const { return StoredFile("timestamps.txt"); }

  // Returns a copy without the initialize and cancelAll calls, so it survives a later
  // calls->clear().
  std::vector<RecordingNotificationPlugin::Call> Scheduled() const {
    std::vector<RecordingNotificationPlugin::Call> out;
    for (const auto& c : *calls)
      if (c.method == "ScehuleNotification") out.push_back(c);
    return out;
  }

  std::shared_ptr<std::vector<RecordingNotificationPlugin::Call>> calls;
};

// An event whose handlers count what they receive.
struct CountingHandlers {
  int actions = 0;
  std::vector<int> secondsLeft;
  bool repeat = true;

  // The handlers capture this object, so it must outlive any firing of the event. `repeat` is read
  // at each call, not fixed here.
  void Install(TimedEvent& e) {
    e.ReplaceEvents([this] { ++actions; }, [this](int s) { secondsLeft.push_back(s); }, [this] { return repeat; });
  }
};

}  // namespace mw
