/*
 * Joins SDL text, rendering, audio and input into one Backend for the engine. Create runs Init,
 * which makes the text engine before the renderer that borrows it; Attach then lends raw pointers
 * to the engine, so the backend must outlive their use. In a window, PollEvents translates SDL
 * events and queues them as engine input. A headless run draws offscreen, polls nothing and gets
 * the null audio.
 */
#include <SDL2/SDL.h>

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/null_audio.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_render.h"
#include "platform/sdl/sdl_text.h"

namespace mw {
namespace {

class SdlBackend : public Backend {
 public:
  bool Init(const BackendOptions& o, std::string* error) {
    headless_ = o.headless;
    // Touches arrive as finger events; SDL's mouse copies of them would double every tap.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    if (SDL_Init(0) != 0) {
      if (error) *error = std::string("SDL failed to start: ") + SDL_GetError();
      return false;
    }
    text_ = std::make_unique<SdlTextEngine>();
    if (!text_->ok()) {
      if (error) *error = "fonts could not be initialised";
      return false;
    }
    render_ = o.headless ? SdlRenderBackend::Offscreen(o.width, o.height, text_.get(), error)
                         : SdlRenderBackend::Window(o.width, o.height, o.title, o.resizable, o.vsync, text_.get(), error);
    if (!render_) return false;
    if (!o.headless) {
      SDL_InitSubSystem(SDL_INIT_EVENTS);
      SDL_StartTextInput();
    }
    if (o.audio && !o.headless) {
      audio_ = std::make_unique<SdlAudio>();  // silent until a sound can be heard
    }
    // After a successful Init audio_ is not null, which audio() relies on when it dereferences it.
    if (!audio_) audio_ = std::make_unique<NullAudio>();
    return true;
  }

  // The renderer goes before the text engine whose pointer it was given, and both go, with the
  // audio, before SDL_Quit shuts the library down.
  ~SdlBackend() override {
    audio_.reset();
    render_.reset();
    text_.reset();
    SDL_Quit();
  }

  bool headless() const override { return headless_; }
  int pixelWidth() const override {
    int w, h;
    render_->OutputSize(&w, &h);
    return w;
  }
  int pixelHeight() const override {
    int w, h;
    render_->OutputSize(&w, &h);
    return h;
  }
  RenderBackend& renderer() override { return *render_; }
  TextEngine& text() override { return *text_; }
  Audio& audio() override { return *audio_; }

  void Attach(Engine& engine) override {
    engine.renderer = render_.get();
    engine.text = text_.get();
    engine.audio = audio_.get();
    engine.SetScreenSize(pixelWidth(), pixelHeight());
  }

  void PollEvents(Engine& engine) override {
    if (headless_) return;
    InputMapping map;
    SDL_GetWindowSize(render_->window(), &map.windowWidth, &map.windowHeight);
    render_->OutputSize(&map.pixelWidth, &map.pixelHeight);
    map.canvasScale = engine.canvasScale();
    SDL_Event e;
    std::vector<InputEvent> events;
    while (SDL_PollEvent(&e)) {
      // A reset of the targets or the device loses texture contents, so cached images are dropped
      // before a redraw is asked for.
      bool lost = e.type == SDL_RENDER_TARGETS_RESET || e.type == SDL_RENDER_DEVICE_RESET;
      if (lost) render_->ForgetImages();
      if (lost || (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED)) engine.Invalidate();
      // Marks where this event's translations begin, so the resize check below looks at these and
      // not at earlier ones.
      size_t before = events.size();
      input_.Translate(e, map, &events);
      for (size_t i = before; i < events.size(); ++i)
        if (events[i].type == InputEvent::Resize) {
          // The drawing area's own size, and later events map with it.
          render_->OutputSize(&events[i].width, &events[i].height);
          SDL_GetWindowSize(render_->window(), &map.windowWidth, &map.windowHeight);
          map.pixelWidth = events[i].width;
          map.pixelHeight = events[i].height;
          // The new size is set before canvasScale is read back, so a touch polled after the
          // resize maps with the scale that goes with it.
          engine.SetScreenSize(map.pixelWidth, map.pixelHeight);
          map.canvasScale = engine.canvasScale();
        }
    }
    for (const auto& ev : events) engine.QueueInput(ev);
  }

  void Present(Engine& engine) override { engine.Render(); }

  bool Screenshot(const std::string& path) override { return render_->SavePNG(path); }

  void Resize(Engine& engine, int width, int height) override {
    InputEvent ev(InputEvent::Resize);
    ev.width = std::max(1, width);
    ev.height = std::max(1, height);
    if (!headless_) SDL_SetWindowSize(render_->window(), ev.width, ev.height);
    engine.QueueInput(ev);
  }

  // The cast comes before the division to keep the fraction: 1500 ticks at 1000 per second give
  // 1.5.
  double Now() const override { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }
  void Sleep(double seconds) override {
    // Fractions of a millisecond are cut off: 0.0169 s waits 16 ms.
    if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000));
  }
  void WaitForInput(double seconds) override {
    if (headless_) return Sleep(seconds);
    // Given a null event, SDL leaves what arrived in its queue, so the next PollEvents still
    // receives it.
    if (seconds > 0) SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
  }

 private:
  bool headless_ = false;
  std::unique_ptr<SdlTextEngine> text_;
  std::unique_ptr<SdlRenderBackend> render_;
  std::unique_ptr<Audio> audio_;
  SdlInputTranslator input_;
};

}  // namespace

std::unique_ptr<Backend> Backend::Create(const BackendOptions& options, std::string* error) {
  auto b = std::make_unique<SdlBackend>();
  // On failure b is destroyed on return, and its destructor releases whatever Init had already
  // made.
  if (!b->Init(options, error)) return nullptr;
  return b;
}

}  // namespace mw
