// Every test binary runs without a display or a sound card, and finds the source assets.
#include <cstdlib>

namespace {
const int kTestEnvironment = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
#ifdef MW_SOURCE_ASSETS
  setenv("MW_ASSETS", MW_SOURCE_ASSETS, 0);
#endif
  return 0;
}();
}  // namespace
