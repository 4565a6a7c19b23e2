// A drawn frame of every scene as a player meets it, through the real program (App, data
// folder, driver) at 540x960 offscreen: start-up, menu, level list, level details, a level
// with its keyboard open, the level-cleared panel, the shop, its payment sheet, the settings,
// the daily quiz, its prize wheel (at rest and turning) and the gift box. Each figure is one frame of logic and
// a full drawing (the frame is marked changed first); "x_floor" divides it by SDL's floor
// measured in the same run: clearing, one full-screen image copy and the present.
// The Idle figures are frames in which nothing changed, as a phone would run them.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <chrono>
#include <algorithm>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "app/app.h"
#include "bench/generated_assets.h"
#include "app/driver.h"
#include "app/driver_script.h"
#include "app/process_state.h"
#include "core/game_manager.h"
#include "core/level.h"
#include "core/ui_manager.h"
#include "core/word_object.h"
#include "economy/prefs.h"
#include "framework/utf.h"
#include "core/level_loader.h"
#include "meta/menu_operator.h"
#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/storage.h"
#include "platform/ui.h"
#include "time/time_manager.h"

namespace mw {
namespace {

using Seconds = std::chrono::duration<double>;

// Clear, one opaque full-screen image and present: what SDL needs for any frame at all, at the
// backend's size. SDL alone, with none of the game's renderer, so no change of ours moves it.
double FloorSeconds(int width = BackendOptions{}.width, int height = BackendOptions{}.height) {
  BackendOptions size;
  size.width = width, size.height = height;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Surface* image = SDL_CreateRGBSurfaceWithFormat(0, size.width, size.height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
  SDL_Texture* texture = nullptr;
  if (renderer && image) {
    SDL_FillRect(image, nullptr, SDL_MapRGBA(image->format, 77, 128, 204, 255));
    texture = SDL_CreateTextureFromSurface(renderer, image);
  }
  double s = 0;
  if (texture) {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    auto frame = [&] {
      SDL_SetRenderDrawColor(renderer, 24, 28, 48, 255);
      SDL_RenderClear(renderer);
      SDL_RenderCopy(renderer, texture, nullptr, nullptr);
      SDL_RenderPresent(renderer);
    };
    for (int i = 0; i < 3; ++i) frame();
    constexpr int kFrames = 300;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) frame();
    s = Seconds(std::chrono::steady_clock::now() - start).count() / kFrames;
  }
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(image);
  SDL_FreeSurface(target);
  return s;
}

// The screen the next sessions start with (the desktop's default unless a benchmark says).
struct ScreenSize {
  int width = 540, height = 960;
};
ScreenSize g_screen;
class ScreenFor {
 public:
  ScreenFor(int w, int h) : old_(g_screen) { g_screen = {w, h}; }
  ~ScreenFor() { g_screen = old_; }

 private:
  ScreenSize old_;
};

// The program started on a fresh data folder and played to a point by a driver script.
class Session {
 public:
  Session(const std::string& level, const std::string& script) {
    Log::SetMuted(true);
    std::error_code ec;
    dir_ = std::filesystem::temp_directory_path(ec) / ("mindweave_bench_scene_" + std::to_string(++count_));
    std::filesystem::remove_all(dir_, ec);
    ResetProcessState();
    RunOptions o;
    o.headless = true;
    o.dataDir = dir_.string();
    o.level = level;
    o.now = "2025-03-01 09:00:00";
    o.width = g_screen.width;
    o.height = g_screen.height;
    app_ = std::make_unique<App>(o);
    int code = 0;
    if (!app_->Init(&error_, &code)) return;
    if (!Play(script)) return;
    ok_ = true;
  }
  ~Session() {
    app_.reset();
    ResetProcessState();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  bool Play(const std::string& script) {
    ScriptParse parsed = ParseScript(script);
    if (!parsed.errors.empty()) {
      error_ = parsed.errors.front();
      return false;
    }
    Driver driver(*app_, parsed.commands);
    if (driver.Run() != 0) {
      error_ = driver.failure();
      return false;
    }
    return true;
  }
  bool ok() const { return ok_; }
  const std::string& error() const { return error_; }
  App& app() { return *app_; }

 private:
  static inline int count_ = 0;
  std::filesystem::path dir_;
  std::unique_ptr<App> app_;
  std::string error_;
  bool ok_ = false;
};

// A player who finished the tutorial and met its first reward (whose dialog would cover the menu).
constexpr const char* kTutorialDone =
    "write-file progress/welcome_progress.txt \"1#0#0#500\\n\"\n"
    "write-file prefs.csv \"qt_levelProg,int,1\\nstarter_reward_gained,string,1.3.2025\\n\"\n";

// The same player with today's first gift due at once (its play time long past).
constexpr const char* kGiftDue =
    "write-file progress/welcome_progress.txt \"1#0#0#500\\n\"\n"
    "write-file prefs.csv \"qt_levelProg,int,1\\nstarter_reward_gained,string,1.3.2025\\n"
    "gift_dateID,int,1462161710\\ngift_advert_timer,float,400\\n\"\n";

// The day's five quiz puzzles of a new player solved, up to the prize wheel.
constexpr const char* kQuizSolved =
    "enter-quiz Apple\nwait 2.5\ntap-node QuizContinue\nwait 1.5\n"
    "enter-quiz Cat\nwait 2.5\ntap-node QuizContinue\nwait 1.5\n"
    "enter-quiz Moon\nwait 2.5\ntap-node QuizContinue\nwait 1.5\n"
    "enter-quiz Pizza\nwait 2.5\ntap-node QuizContinue\nwait 1.5\n"
    "enter-quiz Snowman\nwait 2.5\ntap-node QuizContinue\nwait 1.5\nexpect-node Spinner\n";

std::string Quote(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The first level button of the free list after "Welcome", by its node name.
std::string FirstLevelButton(Engine& engine) {
  std::string found;
  std::function<void(Node*)> walk = [&](Node* n) {
    if (!found.empty() || !n->activeInHierarchy()) return;
    if (n->name.rfind("Level: ", 0) == 0 && n->name.find('/') == std::string::npos && n->name != "Level: Welcome") {
      found = n->name;
      return;
    }
    for (size_t i = 0; i < n->childCount(); ++i) walk(n->child(i));
  };
  walk(engine.sceneRoot());
  return found;
}

// Every answer of the level in an order a player can reach them, as driver lines.
std::string SolveScript(const std::string& level) {
  LevelLoader::LoadShippedLevels();
  auto it = LevelLoader::levels.find(level);
  if (it == LevelLoader::levels.end() || !it->second) return "";
  std::map<int32_t, const WordData*> words;
  std::deque<int32_t> queue;
  std::set<int32_t> seen;
  for (const auto& [id, w] : it->second->levelData) {
    words[w.id] = &w;
    if (w.type == WordData::Type::StartWord) {
      queue.push_back(w.id);
      seen.insert(w.id);
    }
  }
  std::string script;
  while (!queue.empty()) {
    const WordData* w = words[queue.front()];
    queue.pop_front();
    if (w->type != WordData::Type::StartWord)
      script += "enter-word " + std::to_string(w->id) + " " + Quote(ToU8(w->answer)) + "\nwait 1.5\n";
    for (int32_t n : w->neighbours)
      if (words.count(n) && seen.insert(n).second) queue.push_back(n);
  }
  ResetProcessState();
  return script;
}

std::unique_ptr<Session> Reach(const std::string& scene) {
  if (scene == "Startup") return std::make_unique<Session>("", "");
  if (scene == "Menu") return std::make_unique<Session>("", std::string(kTutorialDone) + "wait 3\nexpect-node PlayButton\n");
  if (scene == "Shop")
    return std::make_unique<Session>("", std::string(kTutorialDone) +
                                             "wait 3\ntap-node ShopButton\nwait 1.5\nexpect-node Store\n");
  if (scene == "StoreSheet")
    return std::make_unique<Session>("", std::string(kTutorialDone) +
                                             "wait 3\ntap-node ShopButton\nwait 1.5\ntap-node \"GemPack: 2\"\n"
                                             "expect-node StoreSheet\nwait 1.5\n");
  if (scene == "Settings")
    return std::make_unique<Session>("", std::string(kTutorialDone) +
                                             "wait 3\ntap-node SettingsButton\nwait 1.5\nexpect-node SettingsCloseButton\n");
  if (scene == "Quiz" || scene == "Wheel")
    return std::make_unique<Session>("", std::string(kTutorialDone) + "wait 3\ntap-node QuizButton\nwait 2\n" +
                                             (scene == "Wheel" ? kQuizSolved : "expect-node \"QuizAssociation: 0\"\n"));
  if (scene == "Advert")
    return std::make_unique<Session>("", std::string(kTutorialDone) + "wait 3\ntap-node QuizButton\nwait 2\n" + kQuizSolved +
                                             "tap-node Spin2xButton\nexpect-node AdvertPanel\nwait 1\n");
  if (scene == "GiftBox")
    return std::make_unique<Session>("", std::string(kGiftDue) + "adverts ready\nwait 3\nexpect-state GiftBox enabled\nwait 1\n");
  if (scene == "LevelList" || scene == "LevelDetails") {
    auto s = std::make_unique<Session>("", std::string(kTutorialDone) + "wait 3\ntap-node PlayButton\nwait 1.5\n");
    if (s->ok() && scene == "LevelDetails") {
      std::string button = FirstLevelButton(s->app().engine());
      if (button.empty() || !s->Play("tap-node " + Quote(button) + "\nwait 1.5\nexpect-node CloseButton\n")) return nullptr;
    }
    return s;
  }
  if (scene == "Level") {
    auto s = std::make_unique<Session>("grand_finale", "wait 3\n");
    if (!s->ok()) return s;
    for (auto& [id, wo] : GameManager::levelData)
      if (wo && WordObject::IsOpen(wo->data.state) && wo->data.type != WordData::Type::PhantomWord) {
        UIManager::ui->SelectWord(wo);
        break;
      }
    s->Play("wait 1.5\nexpect-state WordPanel open\n");
    return s;
  }
  if (scene == "LevelCleared") {
    std::string solve = SolveScript("welcome");
    return std::make_unique<Session>("welcome", "wait 2\n" + solve + "expect-node LevelClearedPanel\nwait 9\n");
  }
  return nullptr;
}

void DrawnFrame(benchmark::State& state, const std::string& scene, bool idle) {
  double floor = FloorSeconds(g_screen.width, g_screen.height);
  auto session = Reach(scene);
  if (!session || !session->ok()) {
    state.SkipWithError(("cannot reach " + scene + ": " + (session ? session->error() : "no script")).c_str());
    return;
  }
  // Left alone long enough for the decorations to come to rest.
  if (idle && !session->Play("wait 16\n")) {
    state.SkipWithError(session->error().c_str());
    return;
  }
  App& app = session->app();
  Engine& engine = app.engine();
  bool stepLogic = scene != "Startup";  // the loading scene would hand over to the menu
  uint64_t drawnBefore = engine.renderStats().drawn;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    if (!idle) engine.Invalidate();
    if (stepLogic)
      app.Step(App::kFixedStep);
    else
      app.backend().Present(engine);
  }
  double perFrame = Seconds(std::chrono::steady_clock::now() - start).count() / std::max<int64_t>(1, state.iterations());
  state.counters["floor_ms"] = floor * 1000;
  state.counters["x_floor"] = floor > 0 ? perFrame / floor : 0;
  state.counters["drawn"] = static_cast<double>(engine.renderStats().drawn - drawnBefore) / std::max<int64_t>(1, state.iterations());
}

// The prize wheel while it turns after SPIN: every frame really differs, nothing is forced.
// A spin lasts some eight seconds of frames, so the run is held to five of them.
void BM_SpinningWheel(benchmark::State& state, const char* scene) {
  double floor = FloorSeconds(g_screen.width, g_screen.height);
  auto session = Reach(scene);
  if (!session || !session->ok() || !session->Play("tap-node SpinButton\nwait 0.5\n")) {
    state.SkipWithError(("cannot spin the wheel: " + (session ? session->error() : std::string())).c_str());
    return;
  }
  App& app = session->app();
  Engine& engine = app.engine();
  uint64_t drawnBefore = engine.renderStats().drawn;
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) app.Step(App::kFixedStep);
  double perFrame = Seconds(std::chrono::steady_clock::now() - start).count() / std::max<int64_t>(1, state.iterations());
  state.counters["floor_ms"] = floor * 1000;
  state.counters["x_floor"] = floor > 0 ? perFrame / floor : 0;
  state.counters["drawn"] = static_cast<double>(engine.renderStats().drawn - drawnBefore) / std::max<int64_t>(1, state.iterations());
}

// Frames presented in each second of a screen nobody touches, over ten minutes of frames after the
// decorations came to rest (a count-down's once-a-second text is a real change and counts).
// The screen as it rests is presented once before counting (the driver that reached it draws
// nothing). The gift box that comes after five minutes of play is a real change too: its
// arrival, the bar of its 30 s and its leaving are counted in `gift_presents`, and
// `rest_presents_per_s` counts the others alone.
void BM_IdlePresentsPerSecond(benchmark::State& state, const char* scene) {
  auto session = Reach(scene);
  if (!session || !session->ok() || !session->Play("wait 16\n")) {
    state.SkipWithError(("cannot reach " + std::string(scene)).c_str());
    return;
  }
  App& app = session->app();
  Engine& engine = app.engine();
  app.Step(App::kFixedStep);
  auto giftShown = [&engine] {
    Node* box = engine.sceneRoot()->FindDeep("GiftBox");
    return box && box->activeInHierarchy();
  };
  constexpr int kSeconds = 600;
  uint64_t drawn = 0, gift = 0;
  for (auto _ : state) {
    for (int f = 0; f < kSeconds * 60; ++f) {
      const bool giftBefore = giftShown();
      const uint64_t before = engine.renderStats().drawn;
      app.Step(App::kFixedStep);
      const uint64_t n = engine.renderStats().drawn - before;
      drawn += n;
      if (giftBefore || giftShown()) gift += n;
    }
  }
  const double seconds = static_cast<double>(state.iterations()) * kSeconds;
  state.counters["presents_per_s"] = static_cast<double>(drawn) / seconds;
  state.counters["gift_presents"] = static_cast<double>(gift) / static_cast<double>(state.iterations());
  state.counters["rest_presents_per_s"] = static_cast<double>(drawn - gift) / seconds;
}

void BM_DrawnFrame(benchmark::State& state, const char* scene) { DrawnFrame(state, scene, false); }
// The same at a phone's full 1080x1920 pixels, where a turned shape's cost shows most.
void BM_DrawnFrame1080(benchmark::State& state, const char* scene) {
  ScreenFor size(1080, 1920);
  DrawnFrame(state, scene, false);
}
void BM_SpinningWheel1080(benchmark::State& state, const char* scene) {
  ScreenFor size(1080, 1920);
  BM_SpinningWheel(state, scene);
}
void BM_IdleFrame(benchmark::State& state, const char* scene) { DrawnFrame(state, scene, true); }

// The heaviest logic frame of a level: a word is selected (hint, clue line, keyboard and
// boosters built, real fonts measuring every label) and its frame runs. Nothing is drawn.
void BM_LevelFrameAfterSelection(benchmark::State& state) {
  auto session = Reach("Level");
  if (!session || !session->ok()) {
    state.SkipWithError("cannot open the level");
    return;
  }
  std::vector<WordObject*> open;
  for (auto& [id, wo] : GameManager::levelData)
    if (wo && WordObject::IsOpen(wo->data.state) && wo->data.type != WordData::Type::PhantomWord) open.push_back(wo);
  if (open.size() < 2) {
    state.SkipWithError("fewer than two open words");
    return;
  }
  Engine& engine = session->app().engine();
  size_t next = 0;
  // Each iteration reports the heaviest of the frames that follow a selection (the tap's own
  // frame, the panel opening, the keyboard arriving).
  for (auto _ : state) {
    double heaviest = 0;
    for (int f = 0; f < 30; ++f) {
      auto start = std::chrono::steady_clock::now();
      if (f == 0) UIManager::ui->SelectWord(open[next++ % open.size()]);
      engine.Frame(App::kFixedStep);
      heaviest = std::max(heaviest, Seconds(std::chrono::steady_clock::now() - start).count());
    }
    state.SetIterationTime(heaviest);
  }
  state.counters["words"] = static_cast<double>(open.size());
}
BENCHMARK(BM_LevelFrameAfterSelection)->Unit(benchmark::kMicrosecond)->UseManualTime();

BENCHMARK_CAPTURE(BM_DrawnFrame, Startup, "Startup")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, Menu, "Menu")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, LevelList, "LevelList")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, LevelDetails, "LevelDetails")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, Level, "Level")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, LevelCleared, "LevelCleared")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, Shop, "Shop")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, StoreSheet, "StoreSheet")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, Settings, "Settings")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, Quiz, "Quiz")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, Wheel, "Wheel")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, GiftBox, "GiftBox")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DrawnFrame, Advert, "Advert")->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK_CAPTURE(BM_SpinningWheel, Wheel, "Wheel")->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_DrawnFrame1080, Advert, "Advert")->Unit(benchmark::kMillisecond)->Iterations(120);
BENCHMARK_CAPTURE(BM_DrawnFrame1080, GiftBox, "GiftBox")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_SpinningWheel1080, Wheel, "Wheel")->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK_CAPTURE(BM_IdleFrame, Menu, "Menu")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFrame, LevelList, "LevelList")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFrame, Level, "Level")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdleFrame, Quiz, "Quiz")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IdlePresentsPerSecond, Menu, "Menu")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IdlePresentsPerSecond, LevelList, "LevelList")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IdlePresentsPerSecond, Level, "Level")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_IdlePresentsPerSecond, Quiz, "Quiz")->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
}  // namespace mw

// --- the level list with the shipped levels and with 1,000 generated ones
namespace mw {
namespace {


// The assets folder for one benchmark, the usual one again afterwards.
class AssetsFor {
 public:
  explicit AssetsFor(int levels) : old_(Assets::Root()) {
    if (levels > 0) Assets::SetRoot(GeneratedAssets(levels).string());
  }
  ~AssetsFor() { Assets::SetRoot(old_); }

 private:
  std::string old_;
};

enum class ListFrameKind { Drawn, Logic, Scrolling };

// The open level list (free tab, a player past the tutorial): a drawn frame, the frame's logic
// alone, or a drawn frame while the list scrolls (each frame 45 units further, back and forth).
void ListFrame(benchmark::State& state, int levels, ListFrameKind kind) {
  AssetsFor assets(levels);
  double floor = FloorSeconds();
  auto session = Reach("LevelList");
  if (!session || !session->ok()) {
    state.SkipWithError(("cannot reach the level list: " + (session ? session->error() : std::string("no script"))).c_str());
    return;
  }
  App& app = session->app();
  Engine& engine = app.engine();
  Node* viewport = engine.sceneRoot()->FindDeep("LevelViewport");
  Node* content = viewport ? viewport->Find("Content") : nullptr;
  if (!content || !viewport) {
    state.SkipWithError("no level list content");
    return;
  }
  const float limit = std::max(0.f, content->size().y - viewport->size().y);
  float direction = 1;
  size_t nodes = 0;
  std::function<void(const Node*)> count = [&](const Node* n) {
    if (!n->activeInHierarchy()) return;
    ++nodes;
    for (size_t i = 0; i < n->childCount(); ++i) count(n->child(i));
  };
  count(content);
  auto start = std::chrono::steady_clock::now();
  for (auto _ : state) {
    switch (kind) {
      case ListFrameKind::Drawn:
        engine.Invalidate();
        app.Step(App::kFixedStep);
        break;
      case ListFrameKind::Logic:
        engine.Frame(App::kFixedStep);
        break;
      case ListFrameKind::Scrolling: {
        float y = content->anchoredPosition.y + 45 * direction;
        if (y > limit || y < 0) {
          direction = -direction;
          y = std::clamp(y, 0.f, limit);
        }
        content->anchoredPosition.y = y;
        app.Step(App::kFixedStep);
        break;
      }
    }
  }
  double perFrame = Seconds(std::chrono::steady_clock::now() - start).count() / std::max<int64_t>(1, state.iterations());
  if (kind != ListFrameKind::Logic) {
    state.counters["floor_ms"] = floor * 1000;
    state.counters["x_floor"] = floor > 0 ? perFrame / floor : 0;
  }
  state.counters["levels"] = static_cast<double>(LevelLoader::levels.size());
  state.counters["list_nodes"] = static_cast<double>(nodes);
}

void BM_LevelListFrame(benchmark::State& state, int levels, ListFrameKind kind) { ListFrame(state, levels, kind); }

BENCHMARK_CAPTURE(BM_LevelListFrame, Drawn_Shipped, 0, ListFrameKind::Drawn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelListFrame, Drawn_1000, 1000, ListFrameKind::Drawn)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelListFrame, Logic_Shipped, 0, ListFrameKind::Logic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelListFrame, Logic_1000, 1000, ListFrameKind::Logic)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_LevelListFrame, Scrolling_Shipped, 0, ListFrameKind::Scrolling)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_LevelListFrame, Scrolling_1000, 1000, ListFrameKind::Scrolling)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace mw
