#pragma once
// Scene changes behind a full-screen cut-off: a tiling pattern of dots that grows over the
// screen (forward, then the next scene loads) or shrinks away (the reveal of a new scene).
#include <optional>
#include <string>

#include "framework/uanim.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace mw {

// The cut-off effect: a pattern tile repeats textureScale times across the screen; a point
// of the tile is covered while the pattern value there is below the cut-off.
class CutoffOverlay : public Graphic {
 public:
  float cutoff = -0.86f;  // "_Cutoff": -0.86 shows nothing, 1.14 covers everything
  Vec2 textureScale{5, 9};  // "_CutoffTex" tiles across and up
  void Draw(const DrawContext& ctx) override;
  // How much of the tile at (column, row) of (columns, rows) is covered, 0..1 of its radius.
  static float Coverage(float cutoff, int column, int row, int columns, int rows);
};

class SceneTransitionManager : public Component {
 public:
  static inline SceneTransitionManager* st = nullptr;
  // The scene last asked for through a transition or an immediate change.
  static inline std::string loadedScene;

  float length = 0.5f;
  Color color = Color::RGB(0x24, 0x1F, 0x6E);
  CutoffOverlay* sceneTransitMat = nullptr;  // made on creation, on top of the scene

  // With a scene: cover the screen, then load it. Without: the reveal of this scene.
  // Ignored while a transition runs.
  void ChangeScene(std::optional<std::string> scene = std::nullopt);
  // Loads the scene at the end of the frame; with none, reloads the active scene.
  static void ChangeSceneImmediate(std::optional<std::string> scene = std::nullopt);
  static std::string activeScene();
  // Goes through the transition when a manager exists, else changes at once.
  static void Change(const std::string& scene);

  bool running() const { return transition_.IsRunning(); }

  void Awake() override;
  void OnDestroy() override;

 private:
  void SetupMaterial();
  Node* overlay_ = nullptr;
  UAnimHandle transition_;
};

}  // namespace mw
