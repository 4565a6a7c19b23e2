/*
 * Shows rewarded videos and counts the finished ones, in total, per day and per placement. The
 * first instance to wake becomes am and owns the video service, which the static calls reach
 * through it. Daily counts are saved in Prefs together with their day's ID, so they fall back to 0
 * on a new day without a reset step.
 */
#include "services/ad_manager.h"

#include <charconv>

#include "economy/prefs.h"
#include "framework/uutil.h"
#include "framework/messages.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "services/service_config.h"

namespace mw {

namespace {

constexpr const char* kTotal = "ads_total";
constexpr const char* kTotalToday = "ads_total_today";

std::string PlacementKey(const std::string& id) { return std::string(kTotalToday) + "_" + id; }

int TodayID() { return UUtil::DateToRandomInt(); }

int ReadDay(const std::string& key) { return ADManager::DayCount(Prefs::GetString(key), TodayID()); }

// Stamps the value with today's ID: a count of 3 on day 1234 is stored as "1234#3", the form
// DayCount reads back.
void WriteDay(const std::string& key, int value) {
  Prefs::SetString(key, std::to_string(TodayID()) + "#" + std::to_string(value));
}

}  // namespace

void ADManager::Awake() {
  // A second instance removes its own node and never creates a service.
  if (am && am != this) {
    if (Engine* e = Engine::Get()) e->Destroy(node());
    return;
  }
  // Must be set before Initialize, which works through am and does nothing while it is null.
  am = this;
  service_ = RewardedVideoService::Create();
  Initialize();
}

void ADManager::OnDestroy() {
  // A duplicate being destroyed must not clear the pointer to the live instance.
  if (am == this) am = nullptr;
}

void ADManager::Initialize() {
  if (!am || !am->service_ || am->service_->isInitialized()) return;
  am->service_->Initialize(ServiceConfig::Text("adverts.gameId"));
}

bool ADManager::IsReady(const std::string& advertID) {
  return am && am->service_ && am->service_->IsReady(advertID);
}

// The message is optional, the callback is not tied to it: failed still runs when no Messages
// object exists.
void ADManager::Unavailable(const std::function<void()>& failed) {
  if (Messages::Get())
    Messages::Get()->ShowText(
        "Video Unavailable",
        "We're sorry, but there are no availble videos to show right now. Please try again later!", "Close");
  if (failed) failed();
}

void ADManager::ShowAd(std::function<void()> completed, const std::string& advertID, std::function<void()> failed,
                       std::function<void()> closed) {
  if (!IsReady(advertID)) {
    Unavailable(failed);
    return;
  }
  // The callbacks and the ID are held by the lambda itself, since the result may come after ShowAd
  // has returned.
  am->service_->Show(advertID, [completed = std::move(completed), failed = std::move(failed),
                                closed = std::move(closed), advertID](ShowResult result) {
    switch (result) {
      case ShowResult::Finished:
        // Counts go up before completed runs, so a reward handler already sees the new numbers.
        // The day's first video reads 0 from yesterday's entry and writes 1.
        SetAdsTotal(adsTotal() + 1);
        SetAdsTotalToday(adsTotalToday() + 1);
        SetAdsTodayByID(advertID, AdsTodayByID(advertID) + 1);
        if (completed) completed();
        break;
      case ShowResult::Failed:
        Unavailable(failed);
        break;
      case ShowResult::Skipped:
        // The player closed it early: no reward, no count.
        if (closed) closed();
        break;
    }
  });
}

// For today's ID 20, "20#3" gives 3 and "19#3" gives 0. Both numbers must fill their side of the
// '#' completely: "20#3x" or "20#" logs a warning and reads 0, while a malformed day reads 0
// silently, like an old one.
int ADManager::DayCount(const std::optional<std::string>& stored, int todayID) {
  if (!stored) return 0;
  const std::string& text = *stored;
  const size_t hash = text.find('#');
  if (hash == std::string::npos) return 0;
  int day = 0, count = 0;
  auto [dayEnd, dayErr] = std::from_chars(text.data(), text.data() + hash, day);
  if (dayErr != std::errc() || dayEnd != text.data() + hash || day != todayID) return 0;
  auto [countEnd, countErr] = std::from_chars(text.data() + hash + 1, text.data() + text.size(), count);
  if (countErr != std::errc() || countEnd != text.data() + text.size()) {
    Log::Warning("ADManager: damaged advert counter '" + text + "' reads 0");
    return 0;
  }
  return count;
}

int ADManager::AdsTodayByID(const std::string& id) { return ReadDay(PlacementKey(id)); }
void ADManager::SetAdsTodayByID(const std::string& id, int value) { WriteDay(PlacementKey(id), value); }

// The limit is exclusive: a count of 3 allows a video after 0, 1 or 2 finished today. Skipped and
// failed ones don't use it up.
bool ADManager::IsAvailableAndAdsTodayLessThan(const std::string& id, int count) {
  return IsReady(id) && AdsTodayByID(id) < count;
}

int ADManager::adsTotalToday() { return ReadDay(kTotalToday); }
void ADManager::SetAdsTotalToday(int value) { WriteDay(kTotalToday, value); }
// The lifetime total carries no day stamp and is a plain integer, 0 until the first finished
// video.
int ADManager::adsTotal() { return Prefs::GetInt(kTotal, 0); }
void ADManager::SetAdsTotal(int value) { Prefs::SetInt(kTotal, value); }

}  // namespace mw
