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

 private:
  bool initialized_ = false;
  NodeRef showing_;  // one advert at a time
};

}  // namespace mw
