#include "platform/engine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/clock.h"
#include "platform/draw_list.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/storage.h"
#include "platform/ui.h"

namespace mw {

// Each TurnLayer's content as last drawn into its image, by layer id.
struct Engine::TurnLayers {
  struct Kept {
    DrawList content;
    uint64_t version = 0;
    int width = 0, height = 0;
    bool seen = false, dirty = true;
  };
  std::map<uint64_t, Kept> kept;
  RenderBackend* backend = nullptr;  // the one holding the images
};


Engine* Engine::current_ = nullptr;

Engine::Engine() {
  current_ = this;
  scene_ = std::make_unique<Node>("Scene");
  persistent_ = std::make_unique<Node>("DontDestroyOnLoad");
  for (Node* root : {scene_.get(), persistent_.get()}) {
    root->anchorMin = root->anchorMax = root->pivot = {0, 0};
    root->SetLiveRecursive(true);
  }
  SetScreenSize(pixelW_, pixelH_);
}

// The trees go while current_ still points here, so teardown code can reach the engine through
// Get(). The pointer is cleared only if no other engine has taken it over.
Engine::~Engine() {
  scene_.reset();
  persistent_.reset();
  if (current_ == this) current_ = nullptr;
}

// Sizes below 1 are raised to 1, which keeps the logarithms finite. Both roots take the new canvas
// size, so the constructor calls this after creating them.
void Engine::SetScreenSize(int w, int h) {
  pixelW_ = std::max(1, w);
  pixelH_ = std::max(1, h);
  // Match width and height half and half (log blend), so portrait and landscape keep one scale.
  // In landscape the reference turns with the screen.
  bool land = pixelW_ > pixelH_;
  float sx = pixelW_ / (land ? referenceSize.y : referenceSize.x);
  float sy = pixelH_ / (land ? referenceSize.x : referenceSize.y);
  // The geometric mean of the two ratios. With the 1080x1920 reference, a 1080x2400 screen gives
  // ratios 1 and 1.25, a scale of about 1.118 and a canvas of about 966x2147 units.
  scale_ = std::exp((std::log(sx) + std::log(sy)) / 2);
  canvas_ = {pixelW_ / scale_, pixelH_ / scale_};
  for (Node* root : {scene_.get(), persistent_.get()})
    if (root) root->sizeDelta = canvas_;
}

void Engine::RegisterScene(const std::string& name, SceneBuilder builder) { builders_[name] = std::move(builder); }

// Only notes the name; EndOfFrame does the switch. The last valid call in a frame wins, and an
// unknown name leaves an earlier request in place.
void Engine::LoadScene(const std::string& name) {
  if (!builders_.count(name)) {
    Log::Error("Scene not found: " + name);
    return;
  }
  pendingScene_ = name;
}

std::shared_ptr<AsyncSceneLoad> Engine::LoadSceneAsync(const std::string& name) {
  if (!builders_.count(name)) {
    Log::Error("Scene not found: " + name);
    return nullptr;
  }
  async_ = std::make_shared<AsyncSceneLoad>();
  async_->scene = name;
  return async_;
}

// The new root gets its size and activeScene_ its name before the builder runs, so both the
// builder and the components it creates can rely on them.
void Engine::SwitchScene(const std::string& name) {
  auto it = builders_.find(name);
  if (it == builders_.end()) return;
  if (scene_) scene_->DestroyNow();
  // The sweep holds plain component pointers into the old tree. Emptying it also forces the next
  // Frame to collect again.
  sweep_.clear();
  scene_ = std::make_unique<Node>(name);
  scene_->anchorMin = scene_->anchorMax = scene_->pivot = {0, 0};
  scene_->sizeDelta = canvas_;
  activeScene_ = name;
  // Build off-line, then go live so every Awake sees a complete scene.
  it->second(*scene_);
  scene_->SetLiveRecursive(true);
  scene_->ActivateComponents();
}

void Engine::DontDestroyOnLoad(Node* node) {
  if (!node || node->parent() == persistent_.get()) return;
  if (node->parent())
    node->SetParent(persistent_.get());
  else
    Log::Error("DontDestroyOnLoad: node has no parent");
}

// Destroys first and clears the queues afterwards, so anything the teardown callbacks queue is
// dropped too. Registered scenes, frame hooks and image effects stay.
void Engine::UnloadAll() {
  scene_->DestroyNow();
  persistent_->DestroyNow();
  sweep_.clear();
  scene_ = std::make_unique<Node>("Scene");
  persistent_ = std::make_unique<Node>("DontDestroyOnLoad");
  for (Node* root : {scene_.get(), persistent_.get()}) {
    root->anchorMin = root->anchorMax = root->pivot = {0, 0};
    root->sizeDelta = canvas_;
    root->SetLiveRecursive(true);
  }
  activeScene_.clear();
  pendingScene_.clear();
  async_.reset();
  destroyQueue_.clear();
  delayed_.clear();
  destroyComponents_.clear();
  presses_.clear();
}

// Queued as a handle, not a pointer: a node already freed when the queue is worked gives null and
// is skipped.
void Engine::Destroy(Node* node) {
  if (node) destroyQueue_.push_back(node->ref());
}

// EndOfFrame compares with the same clock, so a delay of zero or less requested during Update is
// met at the end of that same frame.
void Engine::Destroy(Node* node, float delay) {
  if (node) delayed_.push_back({node->ref(), Clock::Get().time() + delay});
}

void Engine::Destroy(Component* c) {
  if (c) destroyComponents_.push_back(c);
}

Node* Engine::Instantiate(std::unique_ptr<Node> node, Node* parent) {
  return parent ? parent->AddChild(std::move(node)) : scene_->AddChild(std::move(node));
}

// Ids start at 1 and are not reused, so 0 can stand for no hook in a caller.
int Engine::AddFrameHook(std::function<void()> hook) {
  hooks_.emplace_back(nextHook_, std::move(hook));
  return nextHook_++;
}

void Engine::RemoveFrameHook(int id) {
  hooks_.erase(std::remove_if(hooks_.begin(), hooks_.end(), [&](auto& h) { return h.first == id; }), hooks_.end());
}

// Parents come before their children, and an inactive or destroyed node cuts off its whole
// subtree. This order is also the order of Start, Update and LateUpdate.
void Engine::Collect(Node* n, std::vector<Component*>& out) {
  if (!n->activeSelf() || n->destroyed()) return;
  for (auto& c : n->components()) out.push_back(c.get());
  for (auto& ch : n->children()) Collect(ch.get(), out);
}

// Handlers may destroy or disable each other's components, so the list is taken once, and each
// call first checks the owner's handle and then the component's state.
void Engine::SetFocus(bool focus) {
  focused_ = focus;
  std::vector<Component*> all;
  Collect(persistent_.get(), all);
  Collect(scene_.get(), all);
  std::vector<NodeRef> owners;
  for (Component* c : all) owners.push_back(c->node()->ref());
  using Round = Component::FocusRound;
  // The whole list is walked once per round, so all components of one round hear the change before
  // the next round begins. Losing focus runs the rounds in reverse.
  const Round gained[] = {Round::Stores, Round::CountDowns, Round::Views};
  const Round lost[] = {Round::Views, Round::CountDowns, Round::Stores};
  for (Round round : focus ? gained : lost)
    for (size_t i = 0; i < all.size(); ++i)
      if (owners[i] && all[i]->isActiveAndEnabled() && all[i]->focusRound() == round)
        all[i]->OnApplicationFocus(focus);
  // The game may be closed from the background without another frame: its saves are on the disk first.
  if (!focus) Storage::Get().Flush();
}

void Engine::Frame(double dt) {
  current_ = this;
  ++frame_;
  Input::Get().BeginFrame();
  std::vector<InputEvent> events;
  // Events queued by a handler during dispatch land in the emptied pending_ and wait for the next
  // frame, so the list being walked does not change.
  events.swap(pending_);
  for (const auto& e : events) {
    // The canvas is resized before later events in the batch are dispatched, so their hit tests
    // use the new layout.
    if (e.type == InputEvent::Resize) SetScreenSize(e.width, e.height);
    if (e.type == InputEvent::Quit) quitRequested = true;
    Input::Get().Apply(e);
    Dispatch(e);
    if (e.type == InputEvent::FocusLost) SetFocus(false);
    if (e.type == InputEvent::FocusGained) SetFocus(true);
  }
  Clock::Get().Advance(dt);

  // The components of active nodes, collected again only when some node's activity changed.
  if (Node::activityChanges() != sweptAt_ || sweep_.empty()) {
    std::vector<Component*> all;
    Collect(persistent_.get(), all);
    Collect(scene_.get(), all);
    sweep_.clear();
    sweep_.reserve(all.size());
    for (Component* c : all) sweep_.push_back({c, c->node()->ref()});
    sweptAt_ = Node::activityChanges();
  }
  // A component destroyed or hidden earlier in this frame is skipped (its node handle is gone
  // or it is flagged); while no node changed its activity, every collected node is still active.
  const uint64_t collectedAt = sweptAt_;
  const size_t count = sweep_.size();
  // The owner handle is tested before the component is touched, because the plain pointer may
  // dangle once its node is freed. The short test avoids asking for the full active state while
  // the activity counter stands still.
  auto alive = [&](size_t i) {
    const Swept& s = sweep_[i];
    if (!s.owner || !s.c->live_) return false;
    if (Node::activityChanges() == collectedAt) return s.c->enabled_ && !s.c->destroyed_;
    return s.c->isActiveAndEnabled();
  };
  for (size_t i = 0; i < count; ++i) {
    if (!alive(i)) continue;
    Component* c = sweep_[i].c;
    // Start runs once, just before the first Update. It may disable or destroy its own component,
    // hence the second check.
    if (!c->started_) {
      c->started_ = true;
      c->Start();
      if (!alive(i)) continue;
    }
    if (!c->noUpdate_) c->Update();
  }
  // Walked by index with the size read each time, because a hook may add others and move the
  // storage; one added here still runs this frame.
  for (size_t h = 0; h < hooks_.size(); ++h) {
    auto hook = hooks_[h].second;  // a hook may remove itself
    hook();
  }
  // A component enabled after its turn in the Update loop has not started yet, so it gets no
  // LateUpdate this frame.
  for (size_t i = 0; i < count; ++i)
    if (alive(i) && sweep_[i].c->started_ && !sweep_[i].c->noLateUpdate_) sweep_[i].c->LateUpdate();
  EndOfFrame();
  Storage::Get().EndFrame();  // the frame's saves leave for the disk, the last of each file only
}

// Destruction comes before scene changes. If an async load and a plain LoadScene both fall due,
// both switches run and the plain one is left active.
void Engine::EndOfFrame() {
  double now = Clock::Get().time();
  for (auto it = delayed_.begin(); it != delayed_.end();) {
    if (it->at <= now) {
      destroyQueue_.push_back(it->node);
      it = delayed_.erase(it);
    } else {
      ++it;
    }
  }
  // Components are handled before queued nodes, since they are held as plain pointers and freeing
  // their node first would leave them dangling.
  for (Component* c : destroyComponents_) {
    Node* n = c->node();
    if (!n || c->destroyed_) continue;
    // Callbacks mirror what the component went through: OnDisable only if it was live, OnDestroy
    // only if it was awoken.
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->awoken_) c->OnDestroy();
    c->destroyed_ = true;
    n->PurgeDestroyedComponents();
  }
  destroyComponents_.clear();
  // Nodes queued by callbacks in this loop go into the emptied member queue and are destroyed at
  // the end of the next frame.
  auto queue = std::move(destroyQueue_);
  destroyQueue_.clear();
  for (auto& ref : queue) {
    Node* n = ref.get();
    if (!n) continue;
    n->DestroyNow();
    if (n->parent()) n->Detach();  // frees the node
  }
  if (async_) {
    // Progress goes 0.3, 0.6, 0.9 over three frame ends. The switch happens at the third, or at
    // the first later one where activation is allowed.
    if (async_->progress < 0.9f) async_->progress = std::min(0.9f, async_->progress + 0.3f);
    if (async_->progress >= 0.9f && async_->allowSceneActivation) {
      // The member is released before the switch, so an async load started by the new scene is not
      // wiped out. The local copy keeps the handle alive to be marked done.
      auto done = async_;
      async_.reset();
      SwitchScene(done->scene);
      done->progress = 1;
      done->isDone = true;
    }
  }
  if (!pendingScene_.empty()) {
    // Taken out before the switch, so a LoadScene call made while the new scene is built survives
    // until the next frame end.
    std::string name = std::move(pendingScene_);
    pendingScene_.clear();
    SwitchScene(name);
  }
}

// --- drawing

namespace {
// Finds the nearest WorldSpace at or above the node. Null means either that there is none or that
// it has no camera.
const Camera* WorldCameraOf(const Node* n) {
  for (const Node* p = n; p; p = p->parent())
    if (auto* ws = p->GetComponent<WorldSpace>()) return ws->camera;
  return nullptr;
}

// A group at 0.5 under a parent alpha of 0.5 gives 0.25, or 0.5 when it ignores parent groups.
float GroupAlpha(const Node* n, float parentAlpha) {
  if (auto* g = n->GetComponent<CanvasGroup>()) return g->ignoreParentGroups ? g->alpha : parentAlpha * g->alpha;
  return parentAlpha;
}

struct Walker {
  DrawList* list;
  Affine canvasToPixels;
  Vec2 canvas;
  Engine::TurnLayers* layers = nullptr;  // null: subtrees are drawn into the frame
  // The subtree under a TurnLayer as one kept image placed in the frame; false when it cannot
  // be (a shear or an uneven scale, or an image larger than the frame), and it is drawn as ever.
  bool AsLayer(Node* n, uint64_t id, const Affine& toCanvas, float alpha) {
    const Affine full = canvasToPixels * toCanvas;
    const float sx = std::hypot(full.a, full.b), sy = std::hypot(full.c, full.d);
    if (!(sx > 1e-4f) || std::fabs(sx - sy) > 0.01f * sx || std::fabs(full.a * full.c + full.b * full.d) > 0.01f * sx * sy)
      return false;
    // Drawn at the scale to within 2%: a card that breathes is not drawn again each frame.
    const float s = std::pow(1.02f, std::round(std::log(sx) / std::log(1.02f)));
    const Affine upright{s, 0, 0, -s, 0, 0};
    Engine::TurnLayers::Kept& k = layers->kept[id];
    DrawList content;
    content.Begin(1, 1, Color());
    Walker inner{&content, upright, canvas, nullptr};
    DrawContext ctx{&content, upright, 1};
    for (auto& c : n->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) g->Draw(ctx);
    for (size_t i = 0; i < n->childCount(); ++i) inner.Walk(n->child(i), Affine{}, 1);
    content.MeasureBoxes();
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (size_t i = 0; i < content.size(); ++i) {
      const DrawList::PixelBox b = content.Box(i);
      if (!b.known()) continue;
      x0 = std::min(x0, b.x0), y0 = std::min(y0, b.y0), x1 = std::max(x1, b.x1), y1 = std::max(y1, b.y1);
    }
    k.seen = true;
    if (x1 < x0) return true;  // nothing to draw
    const float ox = std::floor(x0) - 1, oy = std::floor(y0) - 1;
    const int w = static_cast<int>(std::ceil(x1) - ox) + 1, h = static_cast<int>(std::ceil(y1) - oy) + 1;
    if (w > 4096 || h > 4096 || static_cast<float>(w) * static_cast<float>(h) > 2 * canvas.x * canvas.y) return false;
    content.Shift(-ox, -oy);
    if (k.dirty || w != k.width || h != k.height || !(content == k.content)) {
      k.content = std::move(content);
      k.width = w, k.height = h;
      ++k.version;
      k.dirty = true;
    }
    LayerCmd l;
    l.id = id;
    l.version = k.version;
    l.toPixels = full * upright.Inverse() * Affine::Translate({ox, oy});
    l.width = w, l.height = h;
    l.alpha = alpha;
    list->Layer(l);
    return true;
  }
  // The rectangle, unturned, spans the whole canvas (not while it scales or slides in).
  bool Covers(const Affine& toCanvas, const Rect& r) const {
    if (std::fabs(toCanvas.b) > 1e-4f || std::fabs(toCanvas.c) > 1e-4f) return false;
    Vec2 a = toCanvas.Apply({r.x, r.y}), b = toCanvas.Apply({r.xMax(), r.yMax()});
    return std::min(a.x, b.x) <= 0.5f && std::min(a.y, b.y) <= 0.5f && std::max(a.x, b.x) >= canvas.x - 0.5f &&
           std::max(a.y, b.y) >= canvas.y - 0.5f;
  }
  void Walk(Node* n, Affine parentToCanvas, float alpha) {
    if (!n->activeSelf() || n->destroyed()) return;
    Affine local = n->parent() ? n->LocalToParent() : Affine::TRS(n->anchoredPosition, n->rotation, n->scale);
    Affine toCanvas = parentToCanvas * local;
    if (auto* ws = n->GetComponent<WorldSpace>(); ws && ws->camera) {
      // The board subtree: its root space is board units, mapped by the camera.
      toCanvas = ws->camera->WorldToCanvas();
    }
    alpha = GroupAlpha(n, alpha);
    if (alpha <= 0.001f) return;
    auto* layer = n->GetComponent<CachedLayer>();
    if (layer && layer->enabled() && layer->coversScreen && alpha >= 0.999f && Covers(toCanvas, n->localRect()))
      list->DropCommands();
    if (layers)
      if (auto* turn = n->GetComponent<TurnLayer>(); turn && turn->enabled() && AsLayer(n, turn->id(), toCanvas, alpha)) {
        if (layer && layer->enabled()) list->Mark(layer->id());
        return;
      }
    DrawContext ctx{list, canvasToPixels * toCanvas, alpha};
    for (auto& c : n->components())
      if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled()) g->Draw(ctx);
    for (size_t i = 0; i < n->childCount(); ++i) Walk(n->child(i), toCanvas, alpha);
    if (layer && layer->enabled()) list->Mark(layer->id());
  }
};
}  // namespace

bool Engine::Render() {
  lastDrawn_ = false;
  if (!renderer) return false;
  if (!recording_) recording_ = std::make_unique<DrawList>();
  recording_->Begin(pixelW_, pixelH_, Color::RGB(24, 28, 48));
  Affine flip{scale_, 0, 0, -scale_, 0, static_cast<float>(pixelH_)};
  // A pass that hides the whole screen (a scene change's cover) hides the scene: drawing it
  // under the cover would only cost the frame.
  bool covered = false;
  for (ImageEffect* effect : imageEffects_)
    covered = covered || (effect->imageEffect && effect->isActiveAndEnabled() && effect->imageEffect->CoversScreen());
  if (!turnLayers_) turnLayers_ = std::make_unique<TurnLayers>();
  TurnLayers& turns = *turnLayers_;
  if (turns.backend != renderer) {
    // Another backend holds none of the images.
    turns.kept.clear();
    turns.backend = renderer;
  }
  for (auto& [id, k] : turns.kept) k.seen = false;
  if (!covered) {
    Walker w{recording_.get(), flip, canvas_, renderer->KeepsLayers() ? &turns : nullptr};
    w.Walk(scene_.get(), Affine{}, 1);
    w.Walk(persistent_.get(), Affine{}, 1);
  }
  for (auto it = turns.kept.begin(); it != turns.kept.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    renderer->ForgetLayer(it->first);
    it = turns.kept.erase(it);
  }
  // Full-screen passes go into the same recording, so a frame whose pass changed is drawn.
  for (ImageEffect* effect : imageEffects_)
    if (effect->imageEffect && effect->isActiveAndEnabled()) effect->imageEffect->Render(*recording_, pixelW_, pixelH_);
  recording_->DropHidden();
  recording_->MeasureBoxes();
  const bool sameBackend = drawn_ && drawnBy_ == renderer;
  if (!redraw_ && sameBackend && *recording_ == *drawn_) {
    ++renderStats_.skipped;
    return false;
  }
  // Images of subtrees that changed are drawn before the frame that places them.
  for (auto& [id, k] : turns.kept)
    if (k.dirty) {
      renderer->BeginLayer(id, k.width, k.height);
      k.content.ReplayRange(*renderer, 0, k.content.size());
      renderer->EndLayer();
      k.dirty = false;
    }
  // The frame up to the last cached layer whose part of the frame did not change comes from
  // its kept image; the layers after it are kept anew once their part holds still.
  const size_t same = sameBackend ? recording_->FirstDifference(*drawn_) : 0;
  const auto& marks = recording_->marks();
  auto heldBefore = [&](const DrawList::LayerMark& m) {
    if (!sameBackend) return false;
    for (const auto& d : drawn_->marks())
      if (d == m) return true;
    return false;
  };
  // The deepest layer whose part of the frame is the same as last frame's: its kept image
  // stands for everything before it. One image is kept at a time (a full screen each).
  const DrawList::LayerMark* stable = nullptr;
  for (size_t i = marks.size(); i-- > 0 && !stable;)
    if (marks[i].end <= same && heldBefore(marks[i])) stable = &marks[i];
  if (!redraw_ && sameBackend && (!stable || stable->id == keptImage_) &&
      DrawRegion(stable != nullptr, stable ? stable->end : 0, stable ? stable->id : 0))
    return true;
  renderer->Begin(recording_->width(), recording_->height(), recording_->clear());
  size_t from = 0;
  uint64_t kept = 0;
  if (stable) {
    if (stable->id == keptImage_ && renderer->ReuseImage(stable->id)) {
      ++renderStats_.reused;
    } else {
      // The part held still for a frame now: keep it, it is likely to stay.
      recording_->ReplayRange(*renderer, 0, stable->end);
      renderer->KeepImage(stable->id);
    }
    from = stable->end;
    kept = stable->id;
  }
  if (keptImage_ && keptImage_ != kept) renderer->ForgetImage(keptImage_);
  keptImage_ = kept;
  recording_->ReplayRange(*renderer, from, recording_->size());
  renderer->End();
  std::swap(recording_, drawn_);
  drawnBy_ = renderer;
  redraw_ = false;
  lastDrawn_ = true;
  ++renderStats_.drawn;
  return true;
}

// Only where this frame differs from the last drawn one, on a backend that keeps its pixels
// between frames: everything else on the screen is already what this frame would draw there.
bool Engine::DrawRegion(bool fromImage, size_t imageEnd, uint64_t imageId) {
  constexpr size_t kMaxRects = 4;
  std::vector<Rect> rects;
  if (!recording_->ChangedRegion(*drawn_, &rects, kMaxRects)) return false;
  float area = 0;
  for (const Rect& r : rects) area += r.w * r.h;
  // Past half the screen a whole frame costs about the same and is simpler for the backend.
  if (area > 0.5f * static_cast<float>(recording_->width()) * static_cast<float>(recording_->height())) return false;
  if (!renderer->BeginRegion(recording_->width(), recording_->height(), recording_->clear(), rects)) return false;
  size_t from = 0;
  if (fromImage && renderer->ReuseImage(imageId)) {
    ++renderStats_.reused;
    from = imageEnd;
  }
  recording_->ReplayInside(*renderer, from, recording_->size(), rects);
  renderer->End();
  std::swap(recording_, drawn_);
  drawnBy_ = renderer;
  lastDrawn_ = true;
  ++renderStats_.drawn;
  ++renderStats_.regions;
  return true;
}

// Effects draw in the order they were added, and a repeated add is ignored so none draws twice.
// The list holds plain pointers, so an effect must be removed before it is freed.
void Engine::AddImageEffect(ImageEffect* effect) {
  if (std::find(imageEffects_.begin(), imageEffects_.end(), effect) == imageEffects_.end())
    imageEffects_.push_back(effect);
}

void Engine::RemoveImageEffect(ImageEffect* effect) {
  imageEffects_.erase(std::remove(imageEffects_.begin(), imageEffects_.end(), effect), imageEffects_.end());
}

// --- pointer

Affine Engine::NodeToCanvas(const Node* node) const {
  if (const Camera* cam = WorldCameraOf(node)) {
    // Board nodes: world matrix relative to the WorldSpace root, then the camera.
    const Node* root = node;
    while (root && !root->GetComponent<WorldSpace>()) root = root->parent();
    Affine m = Affine{};
    // Parent matrices are multiplied on the left up to, but not including, the WorldSpace root.
    // Walk likewise replaces that root's own transform with the camera's, so drawing and hit
    // testing agree.
    for (const Node* p = node; p && p != root; p = p->parent()) m = p->LocalToParent() * m;
    return cam->WorldToCanvas() * m;
  }
  return node->LocalToWorld();
}

// All four corners are mapped because the node may be turned: a 100x50 rectangle turned a quarter
// gives a 50x100 box.
Rect Engine::CanvasRect(const Node* node) const {
  Rect r = node->localRect();
  Affine m = NodeToCanvas(node);
  Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (auto& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

Node* Engine::HitTestNode(Node* n, Vec2 p, bool uiOnly, const Camera* cam) const {
  if (!n->activeSelf() || n->destroyed()) return nullptr;
  if (auto* g = n->GetComponent<CanvasGroup>(); g && !g->blocksRaycasts) return nullptr;
  if (auto* ws = n->GetComponent<WorldSpace>()) {
    if (uiOnly) return nullptr;
    cam = ws->camera;
  }
  for (size_t i = n->childCount(); i-- > 0;)
    if (Node* hit = HitTestNode(n->child(i), p, uiOnly, cam)) return hit;
  for (auto& c : n->components()) {
    if (!c->enabled() || !c->BlocksPointer()) continue;
    // The point is brought into the node's own space, so a turned node is hit by its real shape,
    // not its bounding box. One blocking component settles it, as they share the node's rectangle.
    Affine inv = NodeToCanvas(n).Inverse();
    if (n->localRect().Contains(inv.Apply(p))) return n;
    break;
  }
  return nullptr;
}

Node* Engine::HitTest(Vec2 p, bool uiOnly) const {
  if (Node* hit = HitTestNode(persistent_.get(), p, uiOnly, nullptr)) return hit;
  return HitTestNode(scene_.get(), p, uiOnly, nullptr);
}

bool Engine::IsPointerOverUI(Vec2 p) const { return HitTest(p, true) != nullptr; }

namespace {
template <class Pred>
Component* FindHandler(Node* n, Pred pred) {
  for (; n; n = n->parent())
    for (auto& c : n->components())
      if (c->isActiveAndEnabled() && pred(c.get())) return c.get();
  return nullptr;
}
// A group that ignores its parents still has its own flag checked before the climb stops.
bool GroupsInteractable(const Node* n) {
  for (; n; n = n->parent())
    if (auto* g = n->GetComponent<CanvasGroup>()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  return true;
}
}  // namespace

void Engine::Dispatch(const InputEvent& e) {
  if (e.type != InputEvent::FocusLost && e.type != InputEvent::Quit) Clock::Get().NoteInput();
  PointerEvent pe;
  pe.pointerId = e.pointerId;
  pe.button = e.button;
  pe.position = e.position;
  switch (e.type) {
    case InputEvent::PointerDown: {
      if (e.button != 0) return;
      Press p;
      p.active = true;
      p.pressPos = p.lastPos = e.position;
      Node* hit = HitTest(e.position);
      if (hit && GroupsInteractable(hit)) {
        if (Component* h = FindHandler(hit, [](Component* c) { return c->HandlesPointer(); })) {
          p.target = h->node()->ref();
          pe.pressPosition = e.position;
          h->OnPointerDown(pe);
        }
      }
      // Looked up even when the groups are not interactable, so a drag begun on a disabled button
      // can still scroll the view around it.
      if (hit)
        if (Component* d = FindHandler(hit, [](Component* c) { return c->HandlesDrag(); })) p.dragTarget = d->node()->ref();
      presses_[e.pointerId] = p;
      break;
    }
    case InputEvent::PointerMove: {
      auto it = presses_.find(e.pointerId);
      if (it == presses_.end() || !it->second.active) return;
      Press& p = it->second;
      pe.pressPosition = p.pressPos;
      pe.delta = e.position - p.lastPos;
      p.lastPos = e.position;
      Node* dn = p.dragTarget.get();
      auto dragComp = [&]() -> Component* {
        return dn ? FindHandler(dn, [](Component* c) { return c->HandlesDrag(); }) : nullptr;
      };
      // Measured from the press point, not the last move: at the default threshold exactly 12
      // units is still a press. The event that crosses it sends both OnBeginDrag and OnDrag.
      if (!p.dragging && Vec2::Distance(e.position, p.pressPos) > dragThreshold && dn) {
        p.dragging = true;
        pe.dragging = true;
        if (Component* d = dragComp()) d->OnBeginDrag(pe);
        // A drag cancels the press of a button inside the scroll view.
        if (Node* t = p.target.get())
          if (Component* h = FindHandler(t, [](Component* c) { return c->HandlesPointer(); })) h->OnPointerUp(pe);
        // With no target left, the later release cannot become a click.
        p.target = NodeRef();
      }
      if (p.dragging)
        if (Component* d = dragComp()) {
          pe.dragging = true;
          d->OnDrag(pe);
        }
      break;
    }
    case InputEvent::PointerUp: {
      auto it = presses_.find(e.pointerId);
      if (it == presses_.end()) return;
      // Copied and erased before any callback, so a handler that clears presses_ cannot pull the
      // press away.
      Press p = it->second;
      presses_.erase(it);
      pe.pressPosition = p.pressPos;
      if (p.dragging) {
        if (Node* dn = p.dragTarget.get())
          if (Component* d = FindHandler(dn, [](Component* c) { return c->HandlesDrag(); })) {
            pe.dragging = true;
            d->OnEndDrag(pe);
          }
        return;
      }
      Node* t = p.target.get();
      if (!t) return;
      Component* h = FindHandler(t, [](Component* c) { return c->HandlesPointer(); });
      if (!h) return;
      h->OnPointerUp(pe);
      Node* hit = HitTest(e.position);
      // Releasing on a child of the handler, such as a button's label, counts as a click; sliding
      // off it first does not. The handler is checked again because OnPointerUp may have disabled
      // it.
      if (hit && hit->IsDescendantOf(h->node()) && GroupsInteractable(hit) && h->isActiveAndEnabled()) h->OnPointerClick(pe);
      break;
    }
    case InputEvent::Wheel: {
      pe.wheel = e.wheel;
      Node* hit = HitTest(e.position);
      if (hit)
        if (Component* s = FindHandler(hit, [](Component* c) { return c->HandlesScroll(); })) s->OnScroll(pe);
      break;
    }
    default:
      break;
  }
}

}  // namespace mw
