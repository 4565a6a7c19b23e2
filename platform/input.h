#pragma once
// Input for one frame: touches, mouse, wheel and keys, as both a polled state (camera
// gestures) and a queue of events the engine dispatches to interface elements.
#include <string>
#include <vector>

#include "platform/math.h"

namespace mw {

enum class Key { None, Letter, Space, Backspace, Delete, Return, Escape, Left, Right, Up, Down, Home, End, Tab, Shift, Control, Other };

struct KeyEvent {
  Key key = Key::None;
  char32_t ch = 0;  // the character for Letter (and digits/punctuation), upper case as typed
  bool down = true;
  bool shift = false, ctrl = false;
};

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int id = 0;
  Vec2 position;       // canvas units, origin lower left
  Vec2 deltaPosition;
  TouchPhase phase = TouchPhase::Began;
};

// What the frame loop feeds the engine; positions in canvas units, origin lower left.
struct InputEvent {
  enum Type { PointerDown, PointerMove, PointerUp, Wheel, KeyDown, KeyUp, Text, FocusLost, FocusGained, Quit, Resize };
  InputEvent() = default;
  explicit InputEvent(Type t) : type(t) {}
  InputEvent(Type t, Vec2 p) : type(t), position(p) {}
  Type type = PointerMove;
  int pointerId = 0;  // 0 = mouse / first finger
  int button = 0;     // mouse button 0 left, 1 right, 2 middle
  Vec2 position;
  Vec2 wheel;
  KeyEvent key;
  std::u32string text;
  int width = 0, height = 0;  // Resize, in pixels
};

class Input {
 public:
  static Input& Get();

  // --- polled state for this frame
  int touchCount() const { return static_cast<int>(touches_.size()); }
  const Touch& GetTouch(int i) const { return touches_[i]; }
  const std::vector<Touch>& touches() const { return touches_; }
  Vec2 mousePosition() const { return mouse_; }
  Vec2 mouseScrollDelta() const { return wheel_; }
  bool GetMouseButton(int b) const { return b >= 0 && b < 3 && held_[b]; }
  bool GetMouseButtonDown(int b) const { return b >= 0 && b < 3 && down_[b]; }
  bool GetMouseButtonUp(int b) const { return b >= 0 && b < 3 && up_[b]; }
  const std::vector<KeyEvent>& keyEvents() const { return keys_; }
  bool GetKeyDown(Key k) const;
  const std::u32string& textInput() const { return text_; }

  // --- fed by the frame loop
  void BeginFrame();
  void Apply(const InputEvent& e);
  // Touches emulate from the mouse so phone gestures can be tried on a desktop.
  bool mouseAsTouch = true;

 private:
  std::vector<Touch> touches_;
  Vec2 mouse_, wheel_;
  bool held_[3] = {}, down_[3] = {}, up_[3] = {};
  std::vector<KeyEvent> keys_;
  std::u32string text_;
};

struct PointerEvent {
  int pointerId = 0;
  int button = 0;
  Vec2 position;       // canvas units
  Vec2 pressPosition;
  Vec2 delta;
  Vec2 wheel;
  bool dragging = false;
};

}  // namespace mw
