#pragma once
// The frame loop and scene manager. One thread: input, Update, per-frame tasks,
// LateUpdate, end-of-frame destruction and scene change, then drawing.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/node.h"

namespace mw {

class RenderBackend;
class DrawList;
class TextEngine;
class Audio;
class Camera;

// Insets of the screen that the interface keeps clear (notches, rounded corners), in canvas units.
struct SafeInsets {
  float top = 0, right = 0, bottom = 0, left = 0;
};

struct AsyncSceneLoad {
  std::string scene;
  float progress = 0;             // reaches 0.9 while held back, 1 when done
  bool allowSceneActivation = true;
  bool isDone = false;
};

// Marks a subtree as board space: its nodes are drawn and hit-tested through the camera.
class WorldSpace;
class ImageEffect;

class Engine {
 public:
  using SceneBuilder = std::function<void(Node& root)>;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  static Engine* Get() { return current_; }

  // --- services the backend supplies (all optional: tests run with none)
  RenderBackend* renderer = nullptr;
  // Full-screen passes drawn after the scene (their components register themselves).
  void AddImageEffect(ImageEffect* effect);
  void RemoveImageEffect(ImageEffect* effect);
  TextEngine* text = nullptr;
  Audio* audio = nullptr;

  // --- canvas: the interface is authored for a reference size and scaled to the screen
  Vec2 referenceSize{1080, 1920};
  void SetScreenSize(int pixelWidth, int pixelHeight);
  int pixelWidth() const { return pixelW_; }
  int pixelHeight() const { return pixelH_; }
  Vec2 canvasSize() const { return canvas_; }
  float canvasScale() const { return scale_; }  // pixels per canvas unit
  bool portrait() const { return pixelH_ >= pixelW_; }
  SafeInsets safeInsets;
  int targetFrameRate = 60;
  float dpi = 160;

  // --- scenes
  void RegisterScene(const std::string& name, SceneBuilder builder);
  bool HasScene(const std::string& name) const { return builders_.count(name) > 0; }
  void LoadScene(const std::string& name);  // at the end of this frame
  std::shared_ptr<AsyncSceneLoad> LoadSceneAsync(const std::string& name);
  const std::string& activeScene() const { return activeScene_; }
  Node* sceneRoot() const { return scene_.get(); }
  Node* persistentRoot() const { return persistent_.get(); }
  // Moves a node to the persistent root so it survives scene changes.
  void DontDestroyOnLoad(Node* node);
  // Closes every scene and persistent node (a restart of the game).
  void UnloadAll();

  // --- objects
  void Destroy(Node* node);              // at the end of the frame
  void Destroy(Node* node, float delay);  // after a delay in game time
  void Destroy(Component* c);
  // Adds a free node (built off-tree) under a parent; lifecycle starts as it joins.
  Node* Instantiate(std::unique_ptr<Node> node, Node* parent);

  // --- the frame
  void Frame(double dt);                 // input already queued
  void QueueInput(const InputEvent& e) { pending_.push_back(e); }
  void SetFocus(bool focus);
  bool focused() const { return focused_; }
  // Hooks run after Update each frame (the per-frame task runner registers here).
  int AddFrameHook(std::function<void()> hook);
  void RemoveFrameHook(int id);
  bool quitRequested = false;
  // Records the frame's drawing and hands it to the renderer, unless it would draw exactly
  // what the last drawn frame drew (then nothing is drawn or presented). True when drawn.
  bool Render();
  // The next Render draws even when nothing changed (a window exposed, a benchmark).
  void Invalidate() { redraw_ = true; }
  bool lastFrameDrawn() const { return lastDrawn_; }
  struct RenderStats {
    uint64_t drawn = 0, skipped = 0, reused = 0;  // frames drawn, frames skipped, kept images copied
    uint64_t regions = 0;  // frames drawn only where they changed (counted in drawn too)
  };
  const RenderStats& renderStats() const { return renderStats_; }
  struct TurnLayers;  // the kept images of TurnLayer subtrees (engine.cpp)

  // --- pointer helpers
  Affine NodeToCanvas(const Node* node) const;
  Rect CanvasRect(const Node* node) const;  // axis-aligned, canvas units
  bool IsPointerOverUI(Vec2 canvasPoint) const;
  Node* HitTest(Vec2 canvasPoint, bool uiOnly = false) const;
  float dragThreshold = 12;  // canvas units

  uint64_t frame() const { return frame_; }

 private:
  std::vector<ImageEffect*> imageEffects_;
  void Dispatch(const InputEvent& e);
  void EndOfFrame();
  void SwitchScene(const std::string& name);
  void Collect(Node* n, std::vector<Component*>& out);
  Node* HitTestNode(Node* n, Vec2 p, bool uiOnly, const Camera* cam) const;

  static Engine* current_;
  std::map<std::string, SceneBuilder> builders_;
  std::unique_ptr<Node> scene_, persistent_;
  std::string activeScene_, pendingScene_;
  std::shared_ptr<AsyncSceneLoad> async_;
  std::vector<NodeRef> destroyQueue_;
  struct Delayed {
    NodeRef node;
    double at;
  };
  std::vector<Delayed> delayed_;
  std::vector<Component*> destroyComponents_;
  std::vector<InputEvent> pending_;
  struct Swept {
    Component* c;
    NodeRef owner;
  };
  std::vector<Swept> sweep_;  // components of active nodes as last collected
  uint64_t sweptAt_ = ~uint64_t{0};
  std::vector<std::pair<int, std::function<void()>>> hooks_;
  int nextHook_ = 1;
  int pixelW_ = 540, pixelH_ = 960;
  Vec2 canvas_{1080, 1920};
  float scale_ = 0.5f;
  bool focused_ = true;
  uint64_t frame_ = 0;
  std::unique_ptr<TurnLayers> turnLayers_;
  // This frame drawn only where it changed, over the kept image of the frame up to imageEnd.
  bool DrawRegion(bool fromImage, size_t imageEnd, uint64_t imageId);
  std::unique_ptr<DrawList> drawn_, recording_;  // the last drawn frame, and this one
  RenderBackend* drawnBy_ = nullptr;
  bool redraw_ = true, lastDrawn_ = false;
  uint64_t keptImage_ = 0;  // the cached layer whose image holds the last drawn frame up to it
  RenderStats renderStats_;

  struct Press {
    NodeRef target;      // node whose component handles the press
    NodeRef dragTarget;  // nearest drag handler
    Vec2 pressPos, lastPos;
    bool dragging = false;
    bool active = false;
  };
  std::map<int, Press> presses_;
};

}  // namespace mw
