#pragma once
// The prompt that asks the player to rate the game in the store, at most once per
// application version.
#include <string>

namespace mw {

class ReviewGame {
 public:
  static constexpr const char* kKey = "reviewed_version";
  // The running application's version (tests set another).
  static inline std::string version = MW_VERSION;

  // Whether the prompt was shown.
  static bool TryStoreReview();
  // The store's details page of the game (a setting), in the browser or the store application.
  static void OpenStorePage();
};

}  // namespace mw
