#pragma once
// A hand-driven wall clock, a memory data folder, a recording notification plug-in and a
// real engine that hosts the time manager. Running the game moves both clocks together.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "economy/prefs.h"
#include "meta/level_loader.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/services/notifications.h"
#include "platform/storage.h"
#include "time/notification.h"
#include "time/time_manager.h"
#include "time/timed_event.h"

namespace mw {

class TimeFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override {
    Log::SetMuted(true);
    auto mem = std::make_unique<MemoryStorage>();
    store = mem.get();
    Storage::Set(std::move(mem));
    Prefs::Unload();
    ResetStatics();
    calls = RecordingNotificationPlugin::Install();
    Clock::Get().Reset();
    Clock::Get().timeScale = 1;
    SetNowLocal({2024, 5, 14, 12, 0, 0});
    engine = std::make_unique<Engine>();
  }

  void TearDown() override {
    engine.reset();
    ResetStatics();
    NotificationPlugin::SetFactory(nullptr);
    WallClock::Get().SetReal();
    Clock::Get().timeScale = 1;
    Storage::Set(std::make_unique<MemoryStorage>());
    Prefs::Unload();
    Log::SetMuted(false);
  }

  static void ResetStatics() {
    TimeManager::timedEvents.Clear();
    TimeManager::dateReset.RemoveAllListeners();
    TimeManager::levelUnlockTimedEvent = nullptr;
    TimeManager::startOfferTimedEvent = nullptr;
    TimeManager::endOfferTimedEvent = nullptr;
    TimeManager::timeFramePackCount = nullptr;
    TimeManager::initializeTimeFramePacks = nullptr;
    TimeManager::livesCount = nullptr;
    TimeManager::livesMax = nullptr;
    DeviceNotification::initialized = false;
    DeviceNotification::levelUnlockReminder = nullptr;
    Notification::showInternal = nullptr;
    LevelLoader::levels.clear();
    LevelLoader::levelProgress.clear();
    LevelLoader::freeLevels = LevelHolder{};
  }

  void SetNow(TimePoint t) {
    now_ = t;
    WallClock::Get().SetManual(t);
  }
  void SetNowLocal(const DateTime& d) { SetNow(WallClock::FromLocal(d)); }
  TimePoint Now() const { return now_; }
  static std::chrono::system_clock::duration Secs(double s) {
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(s));
  }
  // The game is closed or in the background: only the wall clock moves.
  void Pass(double seconds) { SetNow(now_ + Secs(seconds)); }
  // The game runs: frames of 1/60 s, the wall clock following the engine's real time.
  void Run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds / kDt));
    const TimePoint base = now_;
    for (int i = 1; i <= frames; ++i) {
      SetNow(base + Secs(i * kDt));
      engine->Frame(kDt);
    }
  }

  TimeManager* CreateManager(std::vector<TimedEventSettings> builtIn = TimeManager::DefaultStaticTimedEvents()) {
    Node* n = engine->sceneRoot()->CreateChild("TimeManager");
    return n->AddComponent<TimeManager>(std::move(builtIn));
  }

  // Leaving the game, then coming back after `away` seconds.
  void LeaveAndReturn(double away) {
    engine->SetFocus(false);
    Pass(away);
    engine->SetFocus(true);
  }

  std::string File() const {
    auto it = store->files.find("timestamps.txt");
    return it == store->files.end() ? "<none>" : it->second;
  }

  std::vector<RecordingNotificationPlugin::Call> Scheduled() const {
    std::vector<RecordingNotificationPlugin::Call> out;
    for (const auto& c : *calls)
      if (c.method == "ScehuleNotification") out.push_back(c);
    return out;
  }

  std::unique_ptr<Engine> engine;
  MemoryStorage* store = nullptr;
  std::shared_ptr<std::vector<RecordingNotificationPlugin::Call>> calls;
  LogCapture logs;

 private:
  TimePoint now_{};
};

// An event whose handlers count what they receive.
struct CountingHandlers {
  int actions = 0;
  std::vector<int> secondsLeft;
  bool repeat = true;

  void Install(TimedEvent& e) {
    e.ReplaceEvents([this] { ++actions; }, [this](int s) { secondsLeft.push_back(s); }, [this] { return repeat; });
  }
};

}  // namespace mw
