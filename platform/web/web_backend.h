#pragma once
// The browser front end: the page's canvas, its fonts and Web Audio, and the events the page
// passes on (touch, mouse, keys, visibility, size). Positions arrive in CSS pixels of the canvas.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/engine.h"
#include "platform/input.h"

namespace mw {

class WebRenderBackend;
class WebTextEngine;
class WebAudio;

// The page's view: CSS size, device pixel ratio and the safe-area insets (CSS pixels).
struct WebScreen {
  float cssWidth = 390, cssHeight = 844, pixelRatio = 1;
  float insetTop = 0, insetRight = 0, insetBottom = 0, insetLeft = 0;
  int pixelWidth() const;
  int pixelHeight() const;
};

class WebBackend : public Backend {
 public:
  explicit WebBackend(const WebScreen& screen);
  ~WebBackend() override;
  static WebBackend* Current();  // the one Backend::Create made, for the page's calls

  bool headless() const override { return false; }
  int pixelWidth() const override { return screen_.pixelWidth(); }
  int pixelHeight() const override { return screen_.pixelHeight(); }
  const WebScreen& screen() const { return screen_; }
  RenderBackend& renderer() override;
  TextEngine& text() override;
  Audio& audio() override;
  void Attach(Engine& engine) override;
  void PollEvents(Engine& engine) override;
  void Present(Engine& engine) override { engine.Render(); }
  bool Screenshot(const std::string& path) override;
  void Resize(Engine& engine, int width, int height) override;
  double Now() const override;
  void Sleep(double) override {}  // the page calls once per animation frame; nothing waits

  // --- from the page
  enum PointerPhase { Down = 0, Move = 1, Up = 2, Cancel = 3 };
  // id: 0 the mouse, else the touch's identifier (mapped to 1, 2, ... while held).
  void Pointer(int phase, int id, float cssX, float cssY);
  void Wheel(float cssX, float cssY, float dx, float dy);
  // name: the DOM key name ("a", "Backspace", "Enter", ...).
  void KeyChange(bool down, std::string_view name, bool shift, bool ctrl);
  void TextTyped(std::string_view utf8);
  void Focus(bool visible);
  void SetScreen(const WebScreen& screen);
  static Key KeyOf(std::string_view name, char32_t* ch);

 private:
  Vec2 ToCanvas(float cssX, float cssY) const;
  int TouchSlot(int id, bool create);
  void ApplyScreen(Engine& engine);

  WebScreen screen_;
  bool screenChanged_ = false;
  float canvasScale_ = 1;
  std::unique_ptr<WebTextEngine> text_;
  std::unique_ptr<WebRenderBackend> render_;
  std::unique_ptr<WebAudio> audio_;
  std::vector<InputEvent> queue_;
  std::vector<std::pair<int, int>> touches_;  // page identifier -> pointer id
  Vec2 mouse_;
};

}  // namespace mw
