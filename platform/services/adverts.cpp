/*
 * Hands out the rewarded-video service, from the installed factory if there is one and otherwise
 * the service without adverts. Scripted services keep their state behind a shared pointer, so the
 * State that Install() returns both steers and observes whichever service the game creates.
 */
#include "platform/services/adverts.h"

namespace mw {

namespace {

RewardedVideoService::Factory& CurrentFactory() {
  static RewardedVideoService::Factory factory;
  return factory;
}

}  // namespace

const char* ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Finished:
      return "Finished";
    case ShowResult::Skipped:
      return "Skipped";
    case ShowResult::Failed:
      return "Failed";
  }
  return "Failed";
}

std::unique_ptr<RewardedVideoService> RewardedVideoService::Create() {
  if (CurrentFactory()) return CurrentFactory()();
  return std::make_unique<NoRewardedVideoService>();
}

void RewardedVideoService::SetFactory(Factory factory) { CurrentFactory() = std::move(factory); }

// --- test double

void ScriptedRewardedVideoService::State::Answer(ShowResult result) {
  // The callback is taken out and the slot cleared before the call, because done may call Show
  // again and hold a new callback that a later clear would lose.
  auto done = std::move(pending);
  pending = nullptr;
  if (done) done(result);
}

void ScriptedRewardedVideoService::Initialize(const std::string& gameId) {
  state_->gameId = gameId;
  ++state_->initializeCalls;
}

void ScriptedRewardedVideoService::Show(const std::string& placement, std::function<void(ShowResult)> done) {
  state_->shown.push_back(placement);
  if (state_->hold) {
    state_->pending = std::move(done);
    return;
  }
  if (done) done(state_->answer);
}

std::shared_ptr<ScriptedRewardedVideoService::State> ScriptedRewardedVideoService::Install() {
  auto state = std::make_shared<State>();
  // The factory's own copy of the pointer keeps the state alive between services.
  SetFactory([state] { return std::make_unique<ScriptedRewardedVideoService>(state); });
  return state;
}

}  // namespace mw
