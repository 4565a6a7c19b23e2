#pragma once
// A gift that appears a few times a day after given amounts of play time. Tapping it opens
// a free spin of the prize wheel, directly or, with a remotely set probability, after a
// rewarded advert. It waits for the advert to be ready: with none ready it never shows.
#include <functional>
#include <vector>

#include "framework/range.h"
#include "framework/uanim.h"
#include "platform/node.h"

namespace mw {

class Button;
class Image;
class Spinner;
class UAnimObject;

class GiftBox : public Component {
 public:
  static constexpr const char* kAdvert = "giftBox";
  static constexpr const char* kStepKey = "gift_advert_step";
  static constexpr const char* kTimerKey = "gift_advert_timer";
  // The day these counters belong to (the time manager's "dateID" when they were reset).
  static constexpr const char* kDayKey = "gift_dateID";
  // A free spin opened and not yet paid: it opens again at the next start.
  static constexpr const char* kSpinOwedKey = "gift_spin_owed";
  // How long a gift waits again when no advert is ready.
  static constexpr float kRetrySeconds = 60;

  static inline int step = 0;
  static inline float timer = 0;

  std::vector<float> advertShowDelays;
  Range delayOffsetRange;
  // The remote values "gift_visible_time" (seconds a gift stays) and "gift_ad_fillrate"
  // (probability that the free spin asks for an advert first).
  static float visibleTime();
  static float adFillRate();
  UAnimObject* giftBox = nullptr;  // "enabled" / "disabled"
  Button* giftBoxClick = nullptr;
  Image* fill = nullptr;
  Spinner* spinner = nullptr;
  // True while the shop or the level details panel is open: no gift comes, a shown one waits.
  std::function<bool()> blocked;

  // The stored counters; reading first applies a pending day change.
  static int advertStep();
  static float advertTimer();
  static void EnsureToday();
  static void DateReset();
  static void Save();
  static void Load();

  // The play time after which gift number `index` of today comes.
  float Threshold(int index) const;
  void IncreaseTimer(float dt);
  void ShowGiftBox();
  void AcquireReward();
  void GetReward();
  // The free spin paid its prize (in the same frame): nothing is owed any more.
  static void FreeSpinPaid();
  void Close();
  void SetupResetTimer();
  bool giftShown() const { return shown_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationFocus(bool focus) override;

 private:
  bool Blocked() const { return blocked && blocked(); }
  bool shown_ = false;
  double lastDayCheck_ = -1e9;
  UAnimHandle countdown_;
};

}  // namespace mw
