#pragma once
// The mindweave program without its main(): the command line, and the App that owns the
// engine, the backend and the data folder and runs frames in real or simulated time.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mw {

class Engine;
class Backend;

struct RunOptions {
  std::string dataDir;            // empty = FileStorage::DefaultRoot()
  int width = 540, height = 960;  // pixels of the screen
  bool headless = false;          // offscreen, no display needed
  int frames = -1;                // < 0: until the window closes (one frame when headless)
  std::string screenshot;         // PNG written after the frames
  std::string script;             // headless driver script (app/driver.h)
  std::string now;                // wall-clock start "YYYY-MM-DD HH:MM:SS" (local), hand-driven
  std::string level;              // open this level in "GameWorld" after start-up
  std::string adverts = "ready";  // the desktop advert: ready | none | fail
  std::string quitOnScene;        // quit after this scene's first drawn frame
  std::string remoteSettings;     // remote-settings document: path, file:// or http(s):// URL
  std::string store = "local";    // purchasing: "local" (the desktop store) or "none"
  std::string progressDir;        // where Settings saves and finds progress files; empty = DATA/exports
  std::optional<uint32_t> seed;   // the run's random seed; nothing = the device's chance
  bool watchAssets = false;       // the window builds a screen again when its looks file changes
  bool developer = false;         // the settings' developer switch (always there in a developer build)
  std::vector<float> safeArea;    // insets in pixels (top, right, bottom, left) a notch keeps clear; empty: none
  bool help = false, version = false;
};

// One command-line option; the table is where new options go.
struct OptionSpec {
  std::string name;      // "--size"
  std::string argument;  // "WxH"; empty for a flag
  std::string help;
  std::function<bool(RunOptions&, const std::string& value, std::string* error)> apply;
};
const std::vector<OptionSpec>& RunOptionSpecs();

struct ParsedOptions {
  RunOptions options;
  std::string error;  // one line for stderr; the program then exits 2
  bool ok() const { return error.empty(); }
};
// Reads "--name value" and "--name=value".
ParsedOptions ParseRunOptions(int argc, const char* const* argv);
ParsedOptions ParseRunOptions(const std::vector<std::string>& args);
std::string UsageText();
std::string VersionText();

class App {
 public:
  explicit App(RunOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // Data folder, backend and scenes. False with one line for the user and the exit code.
  bool Init(std::string* error, int* exitCode);
  // One frame: events in, frame of dt seconds, drawing.
  void Step(double dt);
  // The --safe-area insets in canvas units at the screen's current size (before every frame).
  void ApplySafeArea();
  // The whole run the options ask for; the process exit code.
  int Run();

  Engine& engine() { return *engine_; }
  Backend& backend() { return *backend_; }
  const RunOptions& options() const { return options_; }
  int frame() const { return frame_; }
  // Runs before every frame's update (a script driver feeds its input here).
  std::function<void(App&)> beforeFrame;
  static constexpr double kFixedStep = 1.0 / 60;
  static constexpr int kIdleFrames = 30;      // unchanged frames before a window slows down
  static constexpr double kIdleStep = 0.1;   // seconds a frame of a still window

 private:
  RunOptions options_;
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<Backend> backend_;
  int frame_ = 0;
};

}  // namespace mw
