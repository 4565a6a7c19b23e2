#pragma once
// The headless driver: plays a script of taps, keys, waits and clock jumps against the real
// scenes, in simulated time (each frame 1/60 s of game time and of wall-clock time), and
// checks what a player would see. Also the start-up options that the window shares with it:
// a fixed wall-clock start (--now) and opening one level directly (--level).
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/driver_script.h"
#include "app/level_launch.h"
#include "platform/clock.h"
#include "platform/math.h"

namespace mw {

class App;
class Engine;
class Node;
class WordKeyboard;

class Driver {
 public:
  Driver(App& app, std::vector<ScriptCommand> commands);
  // Runs every command; 0 when the script ran to its end, 1 when a command failed.
  int Run();
  const std::string& failure() const { return failure_; }

  // --- what the commands look at, public for tests
  // The first node of that exact name that is active in the hierarchy, under no fully
  // transparent group, not scaled to nothing and, when it has an area, overlapping the
  // screen (scene first, then persistent nodes).
  static Node* FindVisible(Engine& engine, const std::string& name, bool onScreen = false);
  // Canvas rectangle with the origin at the top left, as scripts give positions.
  static Rect TopLeftRect(Engine& engine, const Node* node);
  // The node tree as JSON: name, path, active, rect, text, state, interactable, children.
  static nlohmann::json Dump(Engine& engine);
  // The rich text a node shows: its own label, else the first label below it.
  static std::optional<std::string> TextOf(const Node* node);
  // Whether a tap on the node would reach a pressable control that takes it.
  static bool Interactable(const Node* node);
  // Seconds → frames of 1/60 s, at least 0.
  static int FramesFor(double seconds);

  // A driver command: the parser's view of it (name, argument counts, usage) and what it does.
  struct Command {
    ScriptCommandSpec form;
    bool (*run)(Driver& driver, const ScriptCommand& c);
  };
  // The one table of commands; ScriptCommands() is its parser's view.
  static const std::vector<Command>& Commands();

 private:
  bool Exec(const ScriptCommand& c);
  // Argument i as a number; fails the command when it is not one.
  bool Number(const ScriptCommand& c, size_t i, double* out);
  bool Fail(const ScriptCommand& c, const std::string& why);
  void Frames(int n);
  void Step();
  void Tap(Vec2 topLeft);
  bool TapNode(const ScriptCommand& c, const std::string& name);
  bool Key(const ScriptCommand& c, const std::string& name);
  bool EnterWord(const ScriptCommand& c, const std::string& id, const std::string& text);
  // Taps the daily quiz's keys for each character of text (driver_quiz.cpp).
  bool EnterQuiz(const ScriptCommand& c, const std::string& text);
  bool SolveQuiz(const ScriptCommand& c);
  bool TypeOnKeyboard(const ScriptCommand& c, WordKeyboard& kb, const std::u16string& letters, const std::string& what);
  bool WaitFor(const std::function<bool()>& ready, double seconds);
  void Restart();
  bool Screenshot(const ScriptCommand& c, const std::string& file);
  Vec2 ToEngine(Vec2 topLeft) const;

  App& app_;
  std::vector<ScriptCommand> commands_;
  std::string failure_;
  std::optional<LevelLaunch> launch_;
  TimePoint wallStart_{};
  int64_t frames_ = 0;
  uint64_t tracedUpTo_ = 0;  // the writes of the lines already told
  double advanced_ = 0;  // seconds added by advance-clock
  void SyncWallClock();
  // MW_DRIVER_TRACE: completed lines waiting for their saves to reach the disk, with the count
  // of writes made by then.
  bool trace_ = false;
  std::deque<std::pair<int, uint64_t>> traced_;
  void TellSaved();
};

// The options the driver reads from the command line, applied to a freshly initialised App:
// the wall clock, the level to open and the script. Returns the process exit code.
int RunWithDriver(App& app);

}  // namespace mw
