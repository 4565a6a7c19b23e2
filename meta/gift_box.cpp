/*
 * Counts play time against a daily series of delays, offers a gift when one has run out, and turns
 * it into a free spin. Update feeds IncreaseTimer, which calls ShowGiftBox; AcquireReward then
 * leads to GetReward, with or without an advert, and closes the gift. The static step and timer
 * are working copies of stored prefs: Load fills them, Save writes them back, and DateReset clears
 * both sides when the day ID changes. The debt for an unpaid spin has its own key, which DateReset
 * leaves alone, so it outlives the day.
 */
#include "meta/gift_box.h"

#include "economy/prefs.h"
#include "economy/remote.h"
#include "framework/uanim_object.h"
#include "framework/umath.h"
#include "framework/uutil.h"
#include "services/ad_manager.h"
#include "meta/message_manager.h"
#include "meta/spinner.h"
#include "platform/clock.h"
#include "platform/ui.h"
#include "time/time_manager.h"

namespace mw {

float GiftBox::visibleTime() { return Remote::GetFloat("gift_visible_time"); }

float GiftBox::adFillRate() { return Remote::GetFloat("gift_ad_fillrate"); }

void GiftBox::EnsureToday() {
  TimeManager::TryDateReset();
  if (Prefs::GetInt(kDayKey, 0) != TimeManager::dateID()) DateReset();
}

int GiftBox::advertStep() {
  EnsureToday();
  return Prefs::GetInt(kStepKey, 0);
}

float GiftBox::advertTimer() {
  EnsureToday();
  return Prefs::GetFloat(kTimerKey, 0.f);
}

void GiftBox::DateReset() {
  step = 0;
  timer = 0;
  Prefs::SetInt(kDayKey, TimeManager::dateID());
  Prefs::SetInt(kStepKey, 0);
  Prefs::SetFloat(kTimerKey, 0);
}

void GiftBox::Save() {
  Prefs::SetInt(kStepKey, step);
  Prefs::SetFloat(kTimerKey, timer);
}

void GiftBox::Load() {
  step = advertStep();
  timer = advertTimer();
}

// The seed is the date number plus the index, so repeated calls on one day give the same
// threshold, which IncreaseTimer relies on when it compares every frame. The offset is a
// percentage: a delay of 300 with an offset of 10 gives 330. The index must lie within
// advertShowDelays.
float GiftBox::Threshold(int index) const {
  const float offset = UMath::RandomFloat(delayOffsetRange.min, delayOffsetRange.max, UUtil::DateToRandomInt() + index);
  return advertShowDelays[static_cast<size_t>(index)] * (1 + offset / 100);
}

void GiftBox::IncreaseTimer(float dt) {
  // After the last delay of the day the timer stands still until DateReset puts step back to 0.
  // This also keeps the index passed to Threshold in range.
  if (step >= static_cast<int>(advertShowDelays.size())) return;
  timer += dt;
  // Time has already been added here, so play while blocked still counts towards the next gift.
  if (Blocked() || shown_ || timer <= Threshold(step)) return;
  if (ADManager::IsReady(kAdvert)) {
    timer = 0;
    ++step;
    Save();
    ShowGiftBox();
  } else {
    // With a threshold of 330 and the timer just past it, this goes back to about 270, so the
    // advert is asked for again a minute later.
    timer -= kRetrySeconds;
  }
}

void GiftBox::ShowGiftBox() {
  shown_ = true;
  if (giftBoxClick) giftBoxClick->interactable = true;
  if (giftBox) giftBox->ChangeState("enabled", 0.6f);
  if (fill) fill->fillAmount = 1;
  // Once the shop or the level details panel opens over it, the gift stays until tapped.
  const float total = visibleTime();
  float left = total;
  countdown_.Stop();
  countdown_ = UAnim::StartTask(node(), [this, left, total]() mutable -> UAnimWait {
    // Ending the task here skips Close, which is what leaves the gift on screen.
    if (Blocked()) return UAnimWait::Done();
    left -= Clock::Get().deltaTime();
    if (fill) fill->fillAmount = total > 0 ? std::max(left / total, 0.f) : 0.f;
    if (left > 0) return UAnimWait::NextFrame();
    Close();
    return UAnimWait::Done();
  });
}

void GiftBox::AcquireReward() {
  const float r = UMath::RandomFloat(0, 1);
  if (r <= adFillRate() && MessageManager::mm) {
    // The advert may end after this component is destroyed; the node reference is tested before
    // GetReward touches any member.
    NodeRef self = node()->ref();
    MessageManager::mm->ShowActionText(
        "Free Spin Available", "Watch a video to continue.", "Continue <sprite name=filmroll>",
        [self, this] {
          ADManager::ShowAd(
              [self, this] {
                if (self.get()) GetReward();
              },
              kAdvert, nullptr,
              [] {
                // Closed before its end: the gift goes, and the player is told why.
                if (MessageManager::mm)
                  MessageManager::mm->ShowText("Gift Lost",
                                               "The video was closed before its end, so this free spin is gone. "
                                               "Another gift comes with more play.",
                                               "Okay");
              });
        },
        true, true);
  } else {
    GetReward();
  }
  // Runs without waiting for the dialog or the advert, so the gift cannot be tapped again
  // meanwhile.
  Close();
}

void GiftBox::GetReward() {
  // Owed from now until the wheel pays, which clears it in the same save as the prize.
  Prefs::SetBool(kSpinOwedKey, true);
  if (spinner && spinner->panel) spinner->panel->ChangeState("enabled", 0.6f);
}

void GiftBox::FreeSpinPaid() { Prefs::SetBool(kSpinOwedKey, false); }

void GiftBox::Close() {
  shown_ = false;
  countdown_.Stop();
  if (giftBoxClick) giftBoxClick->interactable = false;
  if (giftBox) giftBox->ChangeState("disabled", 0.6f);
}

void GiftBox::SetupResetTimer() {
  auto event = TimeManager::timedEvents.Find(TimeManager::kDailyQuiz);
  if (!event) return;
  DateTime midnight = WallClock::Get().LocalNow();
  midnight.hour = midnight.minute = midnight.second = midnight.millisecond = 0;
  event->startDate = WallClock::FromLocal(midnight);
  event->ReplaceEvents(std::function<void()>{}, std::function<void(int)>{}, [] { return true; });
  TimeManager::StartTimedEvent(TimeManager::kDailyQuiz, false);
}

void GiftBox::Awake() {
  TimeManager::dateReset.AddListener("GiftBox.DateReset", [] { DateReset(); });
  Load();
  if (giftBox) giftBox->SetState("disabled");
  if (giftBoxClick) giftBoxClick->interactable = false;
}

void GiftBox::Start() {
  // The game closed while a free spin was open or turning: the spin is still the player's.
  if (Prefs::GetBool(kSpinOwedKey, false)) GetReward();
}

void GiftBox::Update() {
  // A midnight passed while playing starts the new day's gifts.
  const double now = Clock::Get().unscaledTime();
  // lastDayCheck_ starts far in the past, so the first Update checks the day at once, and later
  // ones about once a second.
  if (now - lastDayCheck_ >= 1) {
    lastDayCheck_ = now;
    EnsureToday();
  }
  IncreaseTimer(Clock::Get().deltaTime());
}

void GiftBox::OnDestroy() {
  countdown_.Stop();
  Save();
  TimeManager::dateReset.RemoveListener("GiftBox.DateReset");
}

void GiftBox::OnApplicationFocus(bool focus) {
  if (focus)
    Load();
  else
    Save();
}

}  // namespace mw
