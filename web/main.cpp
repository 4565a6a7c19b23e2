// The browser program: what app/main.cpp and App are on the desktop, driven by the page
// (web/mindweave.js) one animation frame per call instead of a blocking loop.
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "app/app.h"
#include "app/developer_views.h"
#include "app/level_launch.h"
#include "app/scenes.h"
#include "app/services_setup.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/storage.h"
#include "platform/web/web_backend.h"
#include "platform/web/web_imports.h"
#include "platform/web/web_storage.h"
#include "web/probe.h"

#define MW_EXPORT(name) extern "C" __attribute__((export_name(#name)))

namespace {

struct Program {
  std::unique_ptr<mw::WebBackend> backend;
  std::unique_ptr<mw::Engine> engine;
  std::optional<mw::LevelLaunch> launch;
};
Program* g_program = nullptr;
std::unique_ptr<mw::WebStorage> g_saved;  // the data folder as the page found it, until the start

mw::WebStorage& Saved() {
  if (!g_saved) g_saved = std::make_unique<mw::WebStorage>();
  return *g_saved;
}

mw::WebScreen Screen(float w, float h, float ratio, float top, float right, float bottom, float left) {
  mw::WebScreen s;
  s.cssWidth = w > 0 ? w : 1;
  s.cssHeight = h > 0 ? h : 1;
  s.pixelRatio = ratio > 0 ? ratio : 1;
  s.insetTop = top, s.insetRight = right, s.insetBottom = bottom, s.insetLeft = left;
  return s;
}

std::string_view View(const char* p, int n) { return p && n > 0 ? std::string_view(p, static_cast<size_t>(n)) : std::string_view(); }

}  // namespace

MW_EXPORT(mw_alloc) void* mw_alloc(int bytes) { return std::malloc(bytes > 0 ? static_cast<size_t>(bytes) : 1); }
MW_EXPORT(mw_free) void mw_free(void* p) { std::free(p); }

// --- before the start: the bundle's files and the saved data folder
MW_EXPORT(mw_asset_put) void mw_asset_put(const char* path, int pathLength, const char* data, int dataLength, int media) {
  mw::WebAssetSource::Get().Add(View(path, pathLength), View(data, dataLength), media != 0);
}

MW_EXPORT(mw_store_put) void mw_store_put(const char* path, int pathLength, const char* data, int dataLength) {
  Saved().Preload(View(path, pathLength), View(data, dataLength));
}

// level: a level to open once the start-up scene hands over (the page's ?level=), may be empty.
MW_EXPORT(mw_start)
int mw_start(float w, float h, float ratio, float top, float right, float bottom, float left, const char* level, int levelLength) {
  if (g_program) return 1;
  Saved();
  mw::Storage::Set(std::move(g_saved));
  mw::WallClock::SetLocalOffsetHook([](int64_t utc) { return mw_js_local_offset_minutes(static_cast<double>(utc)); });
  mw::InstallOutsideServices(mw::RunOptions{});  // the desktop's defaults: no remote document, the local store
  g_program = new Program();
  g_program->backend = std::make_unique<mw::WebBackend>(Screen(w, h, ratio, top, right, bottom, left));
  g_program->engine = std::make_unique<mw::Engine>();
  g_program->backend->Attach(*g_program->engine);
  mw::RegisterScenes(*g_program->engine);
  g_program->engine->LoadScene(mw::kLoadingScene);
  if (levelLength > 0) g_program->launch.emplace(std::string(View(level, levelLength)));
  mw::Log::Info("<color=green>Mindweave: </color>started in the browser");
  return 1;
}

// One frame of dt seconds; returns the frame rate the game asks for.
MW_EXPORT(mw_frame) int mw_frame(double dt) {
  if (!g_program) return 60;
  mw::Engine& e = *g_program->engine;
  g_program->backend->PollEvents(e);
  if (g_program->launch) g_program->launch->Poll(e);
  e.Frame(dt);
  g_program->backend->Present(e);
  return e.targetFrameRate > 0 ? e.targetFrameRate : 60;
}

// The next frame draws even when nothing changed (the page's frame timing).
MW_EXPORT(mw_invalidate) void mw_invalidate() {
  if (g_program) g_program->engine->Invalidate();
}

// --- events from the page
MW_EXPORT(mw_pointer) void mw_pointer(int phase, int id, float x, float y) {
  if (g_program) g_program->backend->Pointer(phase, id, x, y);
}
MW_EXPORT(mw_wheel) void mw_wheel(float x, float y, float dx, float dy) {
  if (g_program) g_program->backend->Wheel(x, y, dx, dy);
}
MW_EXPORT(mw_key) void mw_key(int down, const char* name, int length, int shift, int ctrl) {
  if (g_program) g_program->backend->KeyChange(down != 0, View(name, length), shift != 0, ctrl != 0);
}
MW_EXPORT(mw_text) void mw_text(const char* utf8, int length) {
  if (g_program) g_program->backend->TextTyped(View(utf8, length));
}
// The page's ?developer: the settings show the developer switch (called after mw_start).
MW_EXPORT(mw_allow_developer) void mw_allow_developer() { mw::AllowDeveloperTools(true); }
MW_EXPORT(mw_focus) void mw_focus(int visible) {
  if (g_program) g_program->backend->Focus(visible != 0);
}
MW_EXPORT(mw_screen) void mw_screen(float w, float h, float ratio, float top, float right, float bottom, float left) {
  if (g_program) g_program->backend->SetScreen(Screen(w, h, ratio, top, right, bottom, left));
}

// --- what the page shows of the game's state (document.body.dataset) and asks for tests
MW_EXPORT(mw_scene) const char* mw_scene() {
  static std::string name;
  name = g_program ? g_program->engine->activeScene() : std::string();
  return name.c_str();
}

// Frames drawn, skipped as unchanged, and kept images reused, as "drawn skipped reused".
MW_EXPORT(mw_render_stats) const char* mw_render_stats() {
  static std::string text;
  if (!g_program) return "";
  const auto& s = g_program->engine->renderStats();
  text = std::to_string(s.drawn) + " " + std::to_string(s.skipped) + " " + std::to_string(s.reused);
  return text.c_str();
}

MW_EXPORT(mw_probe) const char* mw_probe(const char* command, int length) {
  static std::string answer;
  answer = g_program ? mw::web::Probe(*g_program->engine, 1.f / g_program->backend->screen().pixelRatio, View(command, length))
                     : std::string("{\"error\":\"not started\"}");
  return answer.c_str();
}
