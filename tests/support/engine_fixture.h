#pragma once
// The world the game's fixtures share: a real engine over a memory data folder, fresh
// preferences, the game clock at zero and a muted log, run by hand in frames of a fixed
// length. DatedEngineFixture adds a wall clock that moves only with the test.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include "app/process_state.h"
#include "economy/prefs.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"

namespace mw {

// Puts an empty memory data folder in place and returns it.
inline MemoryStorage* InstallMemoryStorage() {
  auto mem = std::make_unique<MemoryStorage>();
  MemoryStorage* store = mem.get();
  Storage::Set(std::move(mem));
  return store;
}

// A file's text in a memory data folder; "<none>" when it is not there.
inline std::string StoredText(const MemoryStorage& store, const std::string& path) {
  auto it = store.files.find(path);
  return it == store.files.end() ? "<none>" : it->second;
}

// A test of process-wide state that needs no engine: a new process before and after it.
class FreshProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetProcessState(); }
  void TearDown() override { ResetProcessState(); }
};

template <int FramesPerSecond>
class EngineFixture : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / FramesPerSecond;

  void SetUp() override {
    Log::SetMuted(true);
    store = InstallMemoryStorage();
    Clock::Get().Reset();
    Clock::Get().timeScale = 1;
    ResetStatics();
    engine = std::make_unique<Engine>();
  }

  void TearDown() override {
    engine.reset();
    ResetStatics();
    Clock::Get().timeScale = 1;
    Storage::Set(std::make_unique<MemoryStorage>());
    Log::SetMuted(false);
  }

  // Everything in memory a new process starts without, cleared before and after each test
  // (the one list is ResetProcessState in app/process_state.cpp).
  virtual void ResetStatics() { ResetProcessState(); }

  virtual void Frame() { engine->Frame(kDt); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  void Run(double seconds) { Frames(static_cast<int>(std::lround(seconds / kDt))); }

  std::string StoredFile(const std::string& path) const { return StoredText(*store, path); }

  std::unique_ptr<Engine> engine;
  MemoryStorage* store = nullptr;
};

// The wall clock by hand, from a set instant. Frames are counted whole, so long runs
// gather no rounding errors.
class HandWallClock {
 public:
  explicit HandWallClock(int framesPerSecond) : framesPerSecond_(framesPerSecond) {}

  void Set(TimePoint t) {
    origin_ = t;
    passed_ = 0;
    frames_ = 0;
    Sync();
  }
  void Pass(double seconds) {
    passed_ += seconds;
    Sync();
  }
  void Tick() {
    ++frames_;
    Sync();
  }
  TimePoint Now() const {
    const double seconds = passed_ + static_cast<double>(frames_) / framesPerSecond_;
    return origin_ +
           std::chrono::round<std::chrono::system_clock::duration>(std::chrono::duration<double>(seconds));
  }

 private:
  void Sync() const { WallClock::Get().SetManual(Now()); }

  int framesPerSecond_;
  TimePoint origin_{};
  double passed_ = 0;
  int64_t frames_ = 0;
};

// Frames of 1/60 s; the wall clock starts at 2024-05-14 12:00 local and follows the
// frames while the game runs.
class DatedEngineFixture : public EngineFixture<60> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    SetNowLocal({2024, 5, 14, 12, 0, 0});
  }
  void TearDown() override {
    EngineFixture::TearDown();
    WallClock::Get().SetReal();
  }

  // The game runs: the wall clock moves with every frame.
  void Frame() override {
    wall_.Tick();
    engine->Frame(kDt);
  }
  // The game is closed or in the background: only the wall clock moves.
  void Pass(double seconds) { wall_.Pass(seconds); }
  // Leaving the game, then coming back after `away` seconds.
  void LeaveAndReturn(double away) {
    engine->SetFocus(false);
    Pass(away);
    engine->SetFocus(true);
  }

  void SetNow(TimePoint t) { wall_.Set(t); }
  void SetNowLocal(const DateTime& d) { SetNow(WallClock::FromLocal(d)); }
  TimePoint Now() const { return wall_.Now(); }
  static std::chrono::system_clock::duration Secs(double s) {
    return std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(s));
  }

  LogCapture logs;

 private:
  HandWallClock wall_{60};
};

}  // namespace mw
