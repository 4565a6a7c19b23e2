#pragma once
// The rewarded-video advert service: initialise with the game's identifier, ask whether a
// placement has an advert ready, show one and hear how it ended. Every show ends in exactly
// one result, so no caller is left waiting behind a locked screen.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mw {

enum class ShowResult { Finished, Skipped, Failed };
const char* ShowResultName(ShowResult result);

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual void Initialize(const std::string& gameId) = 0;
  virtual bool isInitialized() const = 0;
  virtual bool IsReady(const std::string& placement) = 0;
  // done is called once, possibly in a later frame.
  virtual void Show(const std::string& placement, std::function<void(ShowResult)> done) = 0;

  // A new service; the default has no adverts at all. The app installs the desktop advert.
  using Factory = std::function<std::unique_ptr<RewardedVideoService>()>;
  static std::unique_ptr<RewardedVideoService> Create();
  static void SetFactory(Factory factory);  // an empty factory restores the default
};

// Where no advert service exists: never ready; a show fails at once.
class NoRewardedVideoService : public RewardedVideoService {
 public:
  void Initialize(const std::string&) override { initialized_ = true; }
  bool isInitialized() const override { return initialized_; }
  bool IsReady(const std::string&) override { return false; }
  void Show(const std::string&, std::function<void(ShowResult)> done) override {
    if (done) done(ShowResult::Failed);
  }

 private:
  bool initialized_ = false;
};

// Test double: readiness per test, every show remembered; a show is answered at once with
// `answer`, or held until Answer() when `hold` is set.
class ScriptedRewardedVideoService : public RewardedVideoService {
 public:
  struct State {
    bool ready = true;
    bool hold = false;
    ShowResult answer = ShowResult::Finished;
    std::string gameId;
    int initializeCalls = 0;
    std::vector<std::string> shown;  // placements, in order
    std::function<void(ShowResult)> pending;
    // Ends the held show with this result.
    void Answer(ShowResult result);
  };
  explicit ScriptedRewardedVideoService(std::shared_ptr<State> state) : state_(std::move(state)) {}
  void Initialize(const std::string& gameId) override;
  bool isInitialized() const override { return state_->initializeCalls > 0; }
  bool IsReady(const std::string& placement) override { return state_->ready; }
  void Show(const std::string& placement, std::function<void(ShowResult)> done) override;

  // Installs a factory of scripted services sharing one state, and returns it.
  static std::shared_ptr<State> Install();

 private:
  std::shared_ptr<State> state_;
};

}  // namespace mw
