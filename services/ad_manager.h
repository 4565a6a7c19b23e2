#pragma once
// Rewarded adverts: shows them through the advert service and counts how many of each
// placement the player watched to the end today. Callers enforce their own daily limits.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/node.h"
#include "platform/services/adverts.h"

namespace mw {

class ADManager : public Component {
 public:
  static inline ADManager* am = nullptr;

  // Placements and the callers' daily limits (adverts watched today must stay below them).
  static constexpr const char* kRevealClue = "revealClue";
  static constexpr const char* kFastForwardUnlock = "fastForwardUnlock";
  static constexpr const char* kDoubleRewards = "doubleRewards";
  static constexpr const char* kChallengeDoubleRewards = "challengeDoubleRewards";
  static constexpr const char* kGiftBox = "giftBox";
  static constexpr int kRevealClueLimit = 3;
  static constexpr int kFastForwardUnlockLimit = 4;

  static void Initialize();
  static bool IsReady(const std::string& advertID);
  // Not ready or failed: the "Video Unavailable" dialog, then failed. Finished: the counters
  // go up, then completed. Skipped: no reward and no count; only closed runs, so a caller can
  // put back what it hid for the advert.
  static void ShowAd(std::function<void()> completed, const std::string& advertID,
                     std::function<void()> failed = nullptr, std::function<void()> closed = nullptr);

  static int AdsTodayByID(const std::string& id);
  static void SetAdsTodayByID(const std::string& id, int value);
  static bool IsAvailableAndAdsTodayLessThan(const std::string& id, int count);
  static int adsTotalToday();
  static void SetAdsTotalToday(int value);
  static int adsTotal();
  static void SetAdsTotal(int value);

  // A day counter's stored text read against today's identifier: 0 for another day.
  static int DayCount(const std::optional<std::string>& stored, int todayID);

  RewardedVideoService* service() { return service_.get(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  static void Unavailable(const std::function<void()>& failed);
  std::unique_ptr<RewardedVideoService> service_;
};

}  // namespace mw
