#pragma once
// The rewarded adverts as the quiz wheel and the gift box ask for them.
#include <functional>
#include <string>

namespace mw {

struct AdvertsLink {
  static bool IsReady(const std::string& advertID);
  // completed once the advert was watched to the end; failed when none could be shown.
  static void ShowAd(std::function<void()> completed, const std::string& advertID, std::function<void()> failed);
};

}  // namespace mw
