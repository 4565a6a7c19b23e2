/*
 * Connects the page to the engine: calls from the page become input events in a queue, and
 * PollEvents passes them on in order of arrival. Positions are converted to canvas units on
 * arrival, using the scale last read from the engine. A new screen size only raises a flag, and
 * the next PollEvents tells the engine. Attach hands out raw pointers to the renderer, text engine
 * and audio owned here, so this object must outlive the engine's use of them.
 */
#include "platform/web/web_backend.h"

#include <algorithm>
#include <cmath>

#include "platform/richtext.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_imports.h"
#include "platform/web/web_render.h"
#include "platform/web/web_text.h"

namespace mw {
namespace {
WebBackend* g_current = nullptr;
}

// Rounds to the nearest pixel and never goes below 1: 390.4 CSS pixels at ratio 1.5 are 585.6, so
// 586.
int WebScreen::pixelWidth() const { return std::max(1, static_cast<int>(std::lround(cssWidth * pixelRatio))); }
int WebScreen::pixelHeight() const { return std::max(1, static_cast<int>(std::lround(cssHeight * pixelRatio))); }

WebBackend::WebBackend(const WebScreen& screen) : screen_(screen) {
  // Made first because the renderer is given its raw pointer. The member order in the class also
  // destroys the renderer before the text engine.
  text_ = std::make_unique<WebTextEngine>();
  render_ = std::make_unique<WebRenderBackend>(text_.get());
  audio_ = std::make_unique<WebAudio>();
  g_current = this;
}

WebBackend::~WebBackend() {
  // A backend made later may have taken the pointer over, so it is cleared only if it is still
  // this one.
  if (g_current == this) g_current = nullptr;
}

WebBackend* WebBackend::Current() { return g_current; }

RenderBackend& WebBackend::renderer() { return *render_; }
TextEngine& WebBackend::text() { return *text_; }
Audio& WebBackend::audio() { return *audio_; }

void WebBackend::ApplyScreen(Engine& engine) {
  engine.SetScreenSize(pixelWidth(), pixelHeight());
  // The scale is a divisor here and in ToCanvas, so zero or less is replaced by 1.
  canvasScale_ = engine.canvasScale() > 0 ? engine.canvasScale() : 1;
  // At ratio 3 and scale 1.5, k is 2, so an inset of 40 CSS pixels becomes 80 canvas units.
  float k = screen_.pixelRatio / canvasScale_;  // CSS pixels to canvas units
  engine.safeInsets = SafeInsets{screen_.insetTop * k, screen_.insetRight * k, screen_.insetBottom * k, screen_.insetLeft * k};
  // A CSS pixel is about a 160th of an inch on phones.
  engine.dpi = 160 * screen_.pixelRatio;
}

void WebBackend::Attach(Engine& engine) {
  engine.renderer = render_.get();
  engine.text = text_.get();
  engine.audio = audio_.get();
  ApplyScreen(engine);
}

void WebBackend::PollEvents(Engine& engine) {
  if (screenChanged_) {
    // Queued ahead of the page's waiting events, so the engine's queue gets the new size before
    // them.
    screenChanged_ = false;
    InputEvent ev(InputEvent::Resize);
    ev.width = pixelWidth();
    ev.height = pixelHeight();
    engine.QueueInput(ev);
    ApplyScreen(engine);
  }
  canvasScale_ = engine.canvasScale() > 0 ? engine.canvasScale() : 1;
  for (const auto& ev : queue_) engine.QueueInput(ev);
  queue_.clear();
}

bool WebBackend::Screenshot(const std::string& path) { return render_->SavePNG(path); }

void WebBackend::Resize(Engine& engine, int width, int height) {
  // The page owns the canvas size; a request from the game is taken as a new CSS size.
  screen_.cssWidth = std::max(1, width) / screen_.pixelRatio;
  screen_.cssHeight = std::max(1, height) / screen_.pixelRatio;
  // The engine learns of it in the next PollEvents; several requests before then leave just the
  // last size.
  screenChanged_ = true;
}

double WebBackend::Now() const { return mw_js_now_ms() / 1000.0; }

Vec2 WebBackend::ToCanvas(float cssX, float cssY) const {
  float px = cssX * screen_.pixelRatio, py = cssY * screen_.pixelRatio;
  // The y axis flips, as canvas units count up from the bottom. With ratio 2, scale 2 and a height
  // of 800 pixels, CSS point (10, 20) is pixel (20, 40) and becomes (10, 380).
  return {px / canvasScale_, (pixelHeight() - py) / canvasScale_};
}

int WebBackend::TouchSlot(int id, bool create) {
  for (auto& [page, slot] : touches_)
    if (page == id) return slot;
  if (!create) return -1;
  // The lowest free id, so a second finger is 2 while the first is held (as on the desktop).
  int slot = 1;
  while (std::any_of(touches_.begin(), touches_.end(), [&](auto& t) { return t.second == slot; })) ++slot;
  touches_.emplace_back(id, slot);
  return slot;
}

void WebBackend::Pointer(int phase, int id, float cssX, float cssY) {
  Vec2 p = ToCanvas(cssX, cssY);
  int pointer = 0;
  if (id != 0) {
    // Only Down may claim a slot, so a Move, Up or Cancel for a touch that is not held is dropped.
    pointer = TouchSlot(id, phase == Down);
    if (pointer < 0) return;
  } else {
    mouse_ = p;
  }
  // Cancel is reported as PointerUp, so the engine is not left with a pointer held down.
  InputEvent::Type t = phase == Down ? InputEvent::PointerDown : phase == Move ? InputEvent::PointerMove : InputEvent::PointerUp;
  InputEvent ev(t, p);
  ev.pointerId = pointer;
  queue_.push_back(ev);
  // The slot is freed only after the event has taken its number; from then on a new finger can get
  // that number.
  if (id != 0 && (phase == Up || phase == Cancel))
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(), [&](auto& t) { return t.first == id; }), touches_.end());
}

void WebBackend::Wheel(float cssX, float cssY, float dx, float dy) {
  InputEvent ev(InputEvent::Wheel, ToCanvas(cssX, cssY));
  ev.wheel = {dx, dy};
  queue_.push_back(ev);
}

Key WebBackend::KeyOf(std::string_view name, char32_t* ch) {
  *ch = 0;
  std::u32string text = Utf8Decode(name);
  if (text.size() == 1) {
    char32_t c = text[0];
    // Both "a" and "A" give Letter with ch 'A'. Shift is passed separately, and typed characters
    // come through TextTyped.
    if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
    if (c >= U'A' && c <= U'Z') {
      *ch = c;
      return Key::Letter;
    }
    if (c == U' ') {
      *ch = c;
      return Key::Space;
    }
    if (c > 32 && c < 127) *ch = c;  // digits and punctuation
    return Key::Other;
  }
  static const std::pair<std::string_view, Key> named[] = {
      {"Backspace", Key::Backspace}, {"Delete", Key::Delete}, {"Enter", Key::Return},     {"Escape", Key::Escape},
      {"ArrowLeft", Key::Left},      {"ArrowRight", Key::Right}, {"ArrowUp", Key::Up},   {"ArrowDown", Key::Down},
      {"Home", Key::Home},           {"End", Key::End},       {"Tab", Key::Tab},         {"Shift", Key::Shift},
      {"Control", Key::Control},     {"GoBack", Key::Escape},
  };
  // A name missing from the table gives Other with ch left at 0.
  for (auto& [n, k] : named)
    if (n == name) return k;
  return Key::Other;
}

void WebBackend::KeyChange(bool down, std::string_view name, bool shift, bool ctrl) {
  InputEvent ev(down ? InputEvent::KeyDown : InputEvent::KeyUp);
  ev.key.key = KeyOf(name, &ev.key.ch);
  ev.key.down = down;
  ev.key.shift = shift;
  ev.key.ctrl = ctrl;
  queue_.push_back(ev);
}

void WebBackend::TextTyped(std::string_view utf8) {
  InputEvent ev(InputEvent::Text);
  ev.text = Utf8Decode(utf8);
  if (!ev.text.empty()) queue_.push_back(ev);
}

void WebBackend::Focus(bool visible) { queue_.push_back(InputEvent(visible ? InputEvent::FocusGained : InputEvent::FocusLost)); }

void WebBackend::SetScreen(const WebScreen& screen) {
  // Pixel sizes and pointer conversion use the new ratio at once, before PollEvents informs the
  // engine.
  screen_ = screen;
  screenChanged_ = true;
}

std::unique_ptr<Backend> Backend::Create(const BackendOptions& options, std::string* error) {
  // Ratio and insets keep their defaults until the page calls SetScreen.
  WebScreen screen;
  screen.cssWidth = static_cast<float>(std::max(1, options.width));
  screen.cssHeight = static_cast<float>(std::max(1, options.height));
  return std::make_unique<WebBackend>(screen);
}

}  // namespace mw
