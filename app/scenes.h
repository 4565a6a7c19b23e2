#pragma once
// The scenes the program registers. The start-up scene shows the loading screen while
// "Menu" loads in the background.
#include <memory>

#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {

inline constexpr const char* kLoadingScene = "Loading";
inline constexpr const char* kMenuScene = "Menu";

void RegisterScenes(Engine& engine);
void BuildLoadingScene(Node& root);
void BuildMenuScene(Node& root);

// The start-up scene's controller: frame-rate target, background load of "Menu", progress.
class LoadingScreen : public Component {
 public:
  Node* barFill = nullptr;  // stretched from the left as the load goes
  Label* percent = nullptr;
  float barWidth = 0;       // full width of the fill
  void Start() override;
  void Update() override;
  float fill() const { return fill_; }

 private:
  std::shared_ptr<AsyncSceneLoad> load_;
  float fill_ = 0;
  int updates_ = 0;
};

// Rebuilds the scene when the screen turns between portrait and landscape.
class OrientationWatch : public Component {
 public:
  void Start() override;
  void Update() override;

 private:
  bool portrait_ = true;
};

}  // namespace mw
