#pragma once
// What a front end supplies for one run: a window or an offscreen surface, fonts, sound and
// events. No library type shows here; the SDL implementation lives in platform/sdl/.
#include <memory>
#include <string>

namespace mw {

class Engine;
class RenderBackend;
class TextEngine;
class Audio;

struct BackendOptions {
  int width = 540, height = 960;  // pixels of the drawing area
  bool headless = false;          // offscreen surface: no window, no display needed
  bool resizable = true;
  bool vsync = true;
  bool audio = true;  // headless runs are always silent
  std::string title = "Mindweave";
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Implemented by the platform's backend library; null with a one-line reason on failure.
  static std::unique_ptr<Backend> Create(const BackendOptions& options, std::string* error);

  virtual bool headless() const = 0;
  virtual int pixelWidth() const = 0;
  virtual int pixelHeight() const = 0;
  virtual RenderBackend& renderer() = 0;
  virtual TextEngine& text() = 0;
  virtual Audio& audio() = 0;

  // Hands renderer, fonts and sound to the engine and sizes its canvas to the pixels.
  virtual void Attach(Engine& engine) = 0;
  // Moves pending window and input events into the engine's queue (none offscreen).
  virtual void PollEvents(Engine& engine) = 0;
  // Draws the engine's current frame; a window shows it, offscreen keeps it for Screenshot.
  virtual void Present(Engine& engine) = 0;
  // The last presented frame as a PNG file.
  virtual bool Screenshot(const std::string& path) = 0;
  // Offscreen: a new surface size; the engine hears of it as a Resize event.
  virtual void Resize(Engine& engine, int width, int height) = 0;

  virtual double Now() const = 0;  // monotonic seconds, for the real-time loop
  virtual void Sleep(double seconds) = 0;
  // Sleeps at most that long, waking early when input arrives (an idle window waits here).
  virtual void WaitForInput(double seconds) { Sleep(seconds); }
};

}  // namespace mw
