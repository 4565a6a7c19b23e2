#pragma once
// The desktop's rewarded advert: a full-screen house advert of the game's own, a short
// animated promotion of a premium level with a visible count-down and a close button.
// Watched to the end it is "finished", closed early "skipped"; with the readiness "fail" it
// starts loading and then fails; with "none" no advert is ever ready.
// Node names: "AdvertPanel", "AdvertClose", "AdvertCountdown", "AdvertLevelName".
#include "platform/node.h"
#include "platform/services/adverts.h"

namespace mw {

inline constexpr const char* kAdvertPanel = "AdvertPanel";
inline constexpr const char* kAdvertClose = "AdvertClose";

// What the house advert does when asked: have one ready (the default), never have one, or
// start showing and then fail. The command line and the driver choose it.
enum class AdvertReadiness { Ready, None, Fail };
bool ParseAdvertReadiness(const std::string& text, AdvertReadiness* out);

class HouseAdvertService : public RewardedVideoService {
 public:
  static constexpr float kSeconds = 5;       // the advert's length
  static constexpr float kFailAfter = 1.5f;  // "fail": loading that gives up

  void Initialize(const std::string& gameId) override { initialized_ = true; }
  bool isInitialized() const override { return initialized_; }
  bool IsReady(const std::string& placement) override;
  void Show(const std::string& placement, std::function<void(ShowResult)> done) override;

  // Makes every later RewardedVideoService::Create() a house advert.
  static void Install();
  // The host's option, which every house advert follows (process-wide, like the command line).
  static inline AdvertReadiness readiness = AdvertReadiness::Ready;

 private:
  bool initialized_ = false;
  NodeRef showing_;  // one advert at a time
};

}  // namespace mw
