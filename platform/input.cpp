/*
 * Folds a stream of input events into one shared state that the rest of the program polls.
 * BeginFrame has to run before a frame's events are applied, since it clears what lasts a single
 * frame: button edges, wheel, keys and text. Held buttons, the mouse position and unfinished
 * touches carry over.
 */
#include "platform/input.h"

#include <algorithm>

namespace mw {

Input& Input::Get() {
  static Input input;
  return input;
}

bool Input::GetKeyDown(Key k) const {
  return std::any_of(keys_.begin(), keys_.end(), [&](const KeyEvent& e) { return e.down && e.key == k; });
}

void Input::BeginFrame() {
  // Ended touches are reported for one frame, then dropped.
  touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
                 touches_.end());
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  wheel_ = {};
  for (int i = 0; i < 3; ++i) down_[i] = up_[i] = false;
  keys_.clear();
  text_.clear();
}

void Input::Apply(const InputEvent& e) {
  auto find = [&](int id) -> Touch* {
    for (auto& t : touches_)
      if (t.id == id) return &t;
    return nullptr;
  };
  switch (e.type) {
    case InputEvent::PointerDown: {
      if (e.pointerId == 0 && e.button >= 0 && e.button < 3) {
        held_[e.button] = true;
        down_[e.button] = true;
        mouse_ = e.position;
      }
      // Touches start with button 0 alone, and pointer 0 makes one just when mouseAsTouch is set.
      if (e.button == 0 && (e.pointerId != 0 || mouseAsTouch)) {
        Touch* t = find(e.pointerId);
        if (!t) {
          touches_.push_back({});
          t = &touches_.back();
        }
        *t = Touch{e.pointerId, e.position, {}, TouchPhase::Began};
      }
      break;
    }
    case InputEvent::PointerMove: {
      if (e.pointerId == 0) mouse_ = e.position;
      if (Touch* t = find(e.pointerId)) {
        // Moves within a frame add up: x going 10, 13, 18 gives a delta of 8.
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        // A touch that began this frame stays Began even if it moves, so its start is not lost.
        if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
      }
      break;
    }
    case InputEvent::PointerUp: {
      if (e.pointerId == 0 && e.button >= 0 && e.button < 3) {
        held_[e.button] = false;
        up_[e.button] = true;
        mouse_ = e.position;
      }
      if (Touch* t = find(e.pointerId)) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
        t->phase = TouchPhase::Ended;
      }
      break;
    }
    case InputEvent::Wheel:
      wheel_ += e.wheel;
      break;
    case InputEvent::KeyDown:
    case InputEvent::KeyUp:
      // Releases are queued too; GetKeyDown tells them apart by the event's down flag.
      keys_.push_back(e.key);
      break;
    case InputEvent::Text:
      text_ += e.text;
      break;
    default:
      break;
  }
}

}  // namespace mw
