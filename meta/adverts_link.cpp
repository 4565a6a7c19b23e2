#include "meta/adverts_link.h"

namespace mw {

// No advert service yet: nothing is ever ready and every request fails.
bool AdvertsLink::IsReady(const std::string&) { return false; }

void AdvertsLink::ShowAd(std::function<void()>, const std::string&, std::function<void()> failed) {
  if (failed) failed();
}

}  // namespace mw
