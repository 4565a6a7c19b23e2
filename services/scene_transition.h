#pragma once
// Scene changes behind a full-screen cut-off: a tiling pattern of dots that grows over the
// screen (forward, then the next scene loads) or shrinks away (the reveal of a new scene).
#include <memory>
#include <optional>
#include <string>

#include "framework/uanim.h"
#include "platform/math.h"
#include "platform/ui.h"

namespace mw {

// The cut-off material: a pattern tile repeats textureScale times across the screen; a point
// of the tile is covered while the pattern value there is below the cut-off.
class CutoffMaterial : public ImageEffectMaterial {
 public:
  float cutoff = -0.86f;  // "_Cutoff": -0.86 shows nothing, 1.14 covers everything
  Vec2 textureScale{5, 9};  // "_CutoffTex" tiles across and down
  Color color;
  void Render(RenderBackend& backend, int pixelWidth, int pixelHeight) override;
  // Every tile whole and the colour opaque.
  bool CoversScreen() const override;
  // How much of the tile at (column, row) of (columns, rows) is covered, 0..1 of its radius;
  // row 0 is the bottom one.
  static float Coverage(float cutoff, int column, int row, int columns, int rows);
};

class SceneTransitionManager : public Component {
 public:
  static inline SceneTransitionManager* st = nullptr;
  // The scene last asked for through a transition or an immediate change.
  static inline std::string loadedScene;

  float length = 0.5f;
  Color color = Color::RGB(0x24, 0x1F, 0x6E);
  // The cut-off, drawn by the full-screen pass of the transition's node while one runs.
  std::shared_ptr<CutoffMaterial> sceneTransitMat = std::make_shared<CutoffMaterial>();

  // With a scene: cover the screen, then load it. Without: the reveal of this scene.
  // Ignored while a transition runs.
  void ChangeScene(std::optional<std::string> scene = std::nullopt);
  // Loads the scene at the end of the frame; with none, reloads the active scene.
  static void ChangeSceneImmediate(std::optional<std::string> scene = std::nullopt);
  static std::string activeScene();
  // Goes through the transition when a manager exists, else changes at once.
  static void Change(const std::string& scene);

  bool running() const { return transition_.IsRunning(); }
  // The pass that draws the cut-off; its material is set only while a transition runs.
  ImageEffect* effect() const { return effect_; }

  void Awake() override;
  void OnDestroy() override;

 private:
  void SetupMaterial();
  Node* overlay_ = nullptr;
  ImageEffect* effect_ = nullptr;
  UAnimHandle transition_;
};

}  // namespace mw
