/*
 * Passes the no-more-lives offer to the installed manager, or logs an error.
 */
#include "framework/messages.h"

#include "platform/log.h"

namespace mw {

void Messages::ShowNoMoreLives() {
  if (!current_) {
    Log::Error("ShowNoMoreLives: no message manager");
    return;
  }
  current_->OfferLives();
}

}  // namespace mw
