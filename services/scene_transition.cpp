/*
 * Hides a scene change behind dots that grow until they fill the screen, then opens the next scene
 * by shrinking them. One animation moves the material's cutoff, and Render turns that into a dot
 * size for each tile. Change goes through the current manager in st, and the covering run ends in
 * ChangeSceneImmediate. A manager in the loaded scene then starts its own reveal from Awake.
 */
#include "services/scene_transition.h"

#include <algorithm>
#include <cmath>

#include "economy/item_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"

namespace mw {

float CutoffMaterial::Coverage(float cutoff, int column, int row, int columns, int rows) {
  // The pattern runs as a diagonal wave from the top left: 0 there, 1 at the far corner.
  const float span = std::max(1, columns + rows - 2);
  const float v = (column + (rows - 1 - row)) / span;
  // At cutoff 0.14, halfway through a run, v = 0 gives 1 / 1.14 = 0.88, v = 0.5 gives 0.57 / 1.14
  // = 0.5 and v = 1 gives 0.14 / 1.14 = 0.12. The clamp holds tiles the wave has not reached at 0
  // and finished ones at 1.
  return std::clamp((cutoff + 0.86f - 0.86f * v) / 1.14f, 0.f, 1.f);
}

void CutoffMaterial::Render(RenderBackend& backend, int pixelWidth, int pixelHeight) {
  if (cutoff <= -0.86f || pixelWidth <= 0 || pixelHeight <= 0) return;
  // Rounding up keeps the partly visible tiles at the right and bottom edges: a scale of 5.06
  // needs 6 columns.
  const int columns = std::max(1, static_cast<int>(std::ceil(textureScale.x)));
  const int rows = std::max(1, static_cast<int>(std::ceil(textureScale.y)));
  const float tw = pixelWidth / textureScale.x, th = pixelHeight / textureScale.y;
  const float full = std::sqrt(tw * tw + th * th) / 2;  // a dot this big covers its tile
  QuadCmd q;  // straight in pixels, top row first
  q.color = color;
  for (int top = 0; top < rows; ++top) {
    for (int column = 0; column < columns; ++column) {
      const float k = Coverage(cutoff, column, rows - 1 - top, columns, rows);
      if (k <= 0) continue;
      const Vec2 c{(column + 0.5f) * tw, (top + 0.5f) * th};
      if (k >= 1) {
        // A full tile is drawn as a square half a pixel larger on each side, so no seam shows
        // between neighbours. q is reused, so the radius of an earlier dot has to be cleared.
        q.rect = {c.x - tw / 2 - 0.5f, c.y - th / 2 - 0.5f, tw + 1, th + 1};
        q.cornerRadius = 0;
      } else {
        const float radius = k * full;
        q.rect = {c.x - radius, c.y - radius, 2 * radius, 2 * radius};
        q.cornerRadius = radius;
      }
      backend.Quad(q);
    }
  }
}

bool CutoffMaterial::CoversScreen() const {
  if (color.a < 0.999f) return false;
  const int columns = std::max(1, static_cast<int>(std::ceil(textureScale.x)));
  const int rows = std::max(1, static_cast<int>(std::ceil(textureScale.y)));
  // The wave reaches the bottom right tile last.
  return Coverage(cutoff, columns - 1, 0, columns, rows) >= 1;
}

// Both events are emptied completely, so a listener added before this runs is lost as well. The
// reveal comes last because it uses overlay_ and effect_.
void SceneTransitionManager::Awake() {
  st = this;
  Engine* engine = Engine::Get();
  Node* root = engine && node()->Root() == engine->sceneRoot() ? engine->sceneRoot() : node();
  overlay_ = root->CreateChild("SceneTransition");
  overlay_->Stretch();
  effect_ = overlay_->AddComponent<ImageEffect>();
  sceneTransitMat->color = color;
  overlay_->SetActive(false);
  // Listeners of the previous scene's objects must not outlive them.
  ItemManager::GemChangeEvent.RemoveAllListeners();
  ItemManager::KeyChangeEvent.RemoveAllListeners();
  ChangeScene();
}

void SceneTransitionManager::OnDestroy() {
  // The animation's callbacks hold a bare this and must not run once the manager is gone.
  transition_.Stop();
  if (st == this) st = nullptr;
}

void SceneTransitionManager::SetupMaterial() {
  Engine* engine = Engine::Get();
  if (!engine || !sceneTransitMat) return;
  // The pattern repeats 1.5 times per inch of screen, whatever the resolution.
  const float dpi = engine->dpi > 0 ? engine->dpi : 160;
  // At 320 dpi a 1080 x 1920 screen gets 5.06 x 9 tiles, each about 213 pixels wide.
  sceneTransitMat->textureScale = {1.5f * engine->pixelWidth() / dpi, 1.5f * engine->pixelHeight() / dpi};
  sceneTransitMat->color = color;
}

void SceneTransitionManager::ChangeScene(std::optional<std::string> scene) {
  // A request made during a run, even during the reveal, is dropped and not queued.
  if (transition_.IsRunning()) return;
  SetupMaterial();
  overlay_->SetActive(true);
  overlay_->SetAsLastSibling();
  effect_->imageEffect = sceneTransitMat;
  const bool forward = scene.has_value();
  if (forward) loadedScene = *scene;
  // p from 0 to 1 moves the cutoff from -0.86 to 1.14; the reveal goes the other way. After a
  // covering run the effect stays set, so the old scene does not show again before the load.
  transition_ = UAnim::CustomAnim(
      node(), [this](float p) { sceneTransitMat->cutoff = 2 * p - 0.86f; },
      [this, scene] {
        if (scene) {
          ChangeSceneImmediate(*scene);
        } else {
          // Revealed: no pass until the next transition.
          effect_->imageEffect.reset();
          overlay_->SetActive(false);
        }
        transition_.Reset();
      },
      !forward, length);
}

void SceneTransitionManager::ChangeSceneImmediate(std::optional<std::string> scene) {
  Engine* engine = Engine::Get();
  if (!engine) return;
  const std::string name = scene ? *scene : engine->activeScene();
  loadedScene = name;
  engine->LoadScene(name);
}

std::string SceneTransitionManager::activeScene() {
  Engine* engine = Engine::Get();
  return engine ? engine->activeScene() : std::string();
}

void SceneTransitionManager::Change(const std::string& scene) {
  if (st)
    st->ChangeScene(scene);
  else
    ChangeSceneImmediate(scene);
}

}  // namespace mw
