#include "draw.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "app/gameworld_scene.h"
#include "app/ui_kit.h"
#include "core/board_factory.h"
#include "core/connection_object.h"
#include "core/game_manager.h"
#include "core/word_object.h"
#include "framework/camera_move.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/ui.h"

namespace mw::levels {

namespace {

// Air around the outermost boxes, in board units (a level unit is 100).
constexpr float kFrameMargin = 70;
constexpr int kMinSide = 64, kMaxSide = 8192;
// Long enough for the pop-in of the opened words (0.83 s) to settle.
constexpr int kSettleFrames = 90;

bool ParseInt(std::string_view s, int* out) {
  int v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size() || s.empty()) return false;
  *out = v;
  return true;
}

bool ParseSize(const std::string& s, int* w, int* h) {
  const size_t x = s.find_first_of("xX");
  if (x == std::string::npos) return false;
  return ParseInt(std::string_view(s).substr(0, x), w) && ParseInt(std::string_view(s).substr(x + 1), h) &&
         *w >= kMinSide && *w <= kMaxSide && *h >= kMinSide && *h <= kMaxSide;
}

// The box's rectangle in board units.
Rect BoardRect(const WordObject& wo) {
  const Node* box = wo.Box();
  const Rect r = box->localRect();
  const Affine m = BoardTransform(box);
  const Vec2 p[4] = {m.Apply({r.x, r.y}), m.Apply({r.xMax(), r.y}), m.Apply({r.x, r.yMax()}),
                     m.Apply({r.xMax(), r.yMax()})};
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec2& q : p) x0 = std::min(x0, q.x), x1 = std::max(x1, q.x), y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Keeps the process-wide pieces of the running level as they were before the drawing.
struct RestoreCurrent {
  std::shared_ptr<LevelData> level = LevelData::current;
  ~RestoreCurrent() { LevelData::current = level; }
};

}  // namespace

bool ParseDrawArgs(const std::vector<std::string>& args, std::string* file, DrawOptions* o, std::string* error) {
  file->clear();
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool takesValue = a == "--out" || a == "--size" || a == "--state";
    if (takesValue && i + 1 >= args.size()) {
      *error = a + " wants a value";
      return false;
    }
    if (a == "--out") {
      o->out = args[++i];
    } else if (a == "--size") {
      const std::string& v = args[++i];
      if (!ParseSize(v, &o->width, &o->height)) {
        *error = "--size wants WIDTHxHEIGHT in pixels, each " + std::to_string(kMinSide) + " to " +
                 std::to_string(kMaxSide) + ", not '" + v + "'";
        return false;
      }
    } else if (a == "--state") {
      const std::string& v = args[++i];
      if (v != "solved" && v != "start") {
        *error = "--state wants solved or start, not '" + v + "'";
        return false;
      }
      o->solved = v == "solved";
    } else if (a.rfind("--", 0) == 0) {
      *error = "unknown option " + a;
      return false;
    } else if (file->empty()) {
      *file = a;
    } else {
      *error = "draw takes one level file, not also '" + a + "'";
      return false;
    }
  }
  if (file->empty()) {
    *error = "draw wants a level file";
    return false;
  }
  if (o->out.empty()) {
    *error = "draw wants --out PNG";
    return false;
  }
  return true;
}

bool DrawBoard(const LevelData& level, const DrawOptions& o, DrawnBoard* drawn, std::string* error) {
  *drawn = {};
  BackendOptions bo;
  bo.width = o.width;
  bo.height = o.height;
  bo.headless = true;
  bo.audio = false;
  std::string why;
  std::unique_ptr<Backend> backend = Backend::Create(bo, &why);
  if (!backend) {
    *error = "no offscreen surface: " + why;
    return false;
  }
  // Every word solved, and the level as a new player opens it.
  auto solved = std::make_shared<LevelData>(level);
  for (auto& [id, w] : solved->levelData) {
    w.state = WordState::Solved;
    w.current = w.answer;
  }
  auto opening = std::make_shared<LevelData>(level);
  RestoreCurrent restore;
  LevelData::current = solved;

  bool written = false;
  {
    Engine engine;
    backend->Attach(engine);
    Node* root = engine.sceneRoot();
    Node* sky = root->CreateChild("Sky");
    sky->Stretch();
    sky->AddComponent<kit::VerticalGradient>(gameworld::kSkyTop, gameworld::kSkyBottom);
    BoardFactory::Board board = BoardFactory::Build(root);
    board.gameManager->loadLevel = solved;
    board.cameraMove->SetEnabled(false);  // the picture sets the camera itself

    // The frame holds the whole board as solved, every box fitted to its answer; both
    // states of a level share it. The running level starts on the first frame.
    Bounds2D frame = Bounds2D::min;
    auto grow = [&frame] {
      for (auto& [id, wo] : GameManager::levelData) {
        if (!wo || !wo->shown()) continue;
        const Rect r = BoardRect(*wo);
        frame.EditBoundsToSurroundPosition({r.x, r.y});
        frame.EditBoundsToSurroundPosition({r.xMax(), r.yMax()});
      }
    };
    engine.Frame(1.0 / 60);
    grow();
    if (!o.solved) {
      LevelData::current = opening;
      board.gameManager->loadLevel = opening;
      board.gameManager->LoadActiveLevel();
    }
    // Opened words pop in; the labels of an earlier load leave at a frame's end.
    for (int i = 0; i < kSettleFrames; ++i) engine.Frame(1.0 / 60);
    if (!o.solved) grow();  // an open box's label ("____ (4)") can be wider than its answer

    if (frame.HasWidth() && frame.HasHeight()) {
      const Vec2 canvas = engine.canvasSize();
      const float halfW = (frame.right - frame.left) / 2 + kFrameMargin;
      const float halfH = (frame.top - frame.bottom) / 2 + kFrameMargin;
      board.camera->position = {(frame.left + frame.right) / 2, (frame.bottom + frame.top) / 2};
      // No closer than the level scene lets a player zoom in.
      board.camera->orthographicSize = std::max({halfH, halfW * canvas.y / canvas.x, gameworld::kClosestZoom});
    }

    for (auto& [id, wo] : GameManager::levelData) {
      if (!wo || !wo->shown()) continue;
      const Rect c = engine.CanvasRect(wo->Box());
      const float s = engine.canvasScale();
      drawn->boxes.push_back({id, {c.x * s, (engine.canvasSize().y - c.yMax()) * s, c.w * s, c.h * s}});
    }
    for (auto& [key, line] : GameManager::connections)
      if (line && line->width() > 0) ++drawn->lines;

    backend->Present(engine);
    written = backend->Screenshot(o.out);
    engine.UnloadAll();
  }
  if (!written) *error = "cannot write " + o.out;
  return written;
}

}  // namespace mw::levels
