/*
 * Turns SDL events into InputEvent values, at most one for each event, appended to the caller's
 * vector. Translate sorts events by type; pointer positions go through InputMapping::ToCanvas and
 * key codes through KeyOf. Two things last from one event to the next: mouse_, the last mouse
 * position, used to place wheel events, and fingers_, which gives a held finger the same pointer
 * id from its press to its release. Events therefore have to be passed in the order SDL delivers
 * them.
 */
#include "platform/sdl/sdl_input.h"

#include <algorithm>
#include <cmath>

#include "platform/richtext.h"

namespace mw {

// With a window 600 high, 1200 pixels and a scale of 2, a wy of 150 is pixel 300 from the top and
// (1200 - 300) / 2 = 450 canvas units from the bottom.
Vec2 InputMapping::ToCanvas(float wx, float wy) const {
  float px = wx * pixelWidth / std::max(1, windowWidth);
  float py = wy * pixelHeight / std::max(1, windowHeight);
  // A scale of zero or less counts as 1, so the divisions below stay finite.
  float s = canvasScale > 0 ? canvasScale : 1;
  return {px / s, (pixelHeight - py) / s};
}

// Returns -1 for a finger whose press was not seen, which makes Translate drop its motion and
// release.
int SdlInputTranslator::FingerSlot(SDL_FingerID id, bool create) {
  if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
  if (!create) return -1;
  // The lowest free id, so a second finger is 2 while the first is held.
  auto taken = [&](int slot) {
    for (auto& [f, s] : fingers_)
      if (s == slot) return true;
    return false;
  };
  int slot = 1;
  while (taken(slot)) ++slot;
  fingers_[id] = slot;
  return slot;
}

// Letters come back in upper case whatever Shift does, and *ch is 0 for a key that has no
// character here.
Key SdlInputTranslator::KeyOf(SDL_Keycode k, char32_t* ch) {
  *ch = 0;
  if (k >= SDLK_a && k <= SDLK_z) {
    *ch = U'A' + (k - SDLK_a);
    return Key::Letter;
  }
  switch (k) {
    case SDLK_SPACE: *ch = U' '; return Key::Space;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_TAB: return Key::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return Key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return Key::Control;
    default: break;
  }
  if (k > 32 && k < 127) *ch = static_cast<char32_t>(k);  // digits and punctuation
  return Key::Other;
}

void SdlInputTranslator::Translate(const SDL_Event& e, const InputMapping& map, std::vector<InputEvent>* out) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) return;  // the finger events carry touches
      int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (button < 0) return;
      mouse_ = map.ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      InputEvent ev(e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::PointerDown : InputEvent::PointerUp, mouse_);
      ev.button = button;
      out->push_back(ev);
      return;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return;
      mouse_ = map.ToCanvas(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      out->push_back(InputEvent(InputEvent::PointerMove, mouse_));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // The position is the one the last button or motion event left behind.
      InputEvent ev(InputEvent::Wheel, mouse_);
      // Flipped scrolling reports both axes with the opposite sign; multiplying by -1 undoes that.
      float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
      ev.wheel = Vec2{e.wheel.preciseX, e.wheel.preciseY} * dir;
      out->push_back(ev);
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      int slot = FingerSlot(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (slot < 0) return;
      // Finger positions are fractions of the window.
      Vec2 p = map.ToCanvas(e.tfinger.x * map.windowWidth, e.tfinger.y * map.windowHeight);
      InputEvent::Type t = e.type == SDL_FINGERDOWN ? InputEvent::PointerDown : e.type == SDL_FINGERUP ? InputEvent::PointerUp : InputEvent::PointerMove;
      InputEvent ev(t, p);
      ev.pointerId = slot;
      out->push_back(ev);
      // Forgotten only after the release was sent under its id; the next finger to land can then
      // take the number.
      if (e.type == SDL_FINGERUP) fingers_.erase(e.tfinger.fingerId);
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      InputEvent ev(e.type == SDL_KEYDOWN ? InputEvent::KeyDown : InputEvent::KeyUp);
      ev.key.key = KeyOf(e.key.keysym.sym, &ev.key.ch);
      ev.key.down = e.type == SDL_KEYDOWN;
      ev.key.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      ev.key.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      out->push_back(ev);
      return;
    }
    case SDL_TEXTINPUT: {
      InputEvent ev(InputEvent::Text);
      ev.text = Utf8Decode(e.text.text);
      if (!ev.text.empty()) out->push_back(ev);
      return;
    }
    case SDL_WINDOWEVENT: {
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED: out->push_back(InputEvent(InputEvent::FocusGained)); return;
        case SDL_WINDOWEVENT_FOCUS_LOST: out->push_back(InputEvent(InputEvent::FocusLost)); return;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          InputEvent ev(InputEvent::Resize);
          // Window points to drawing pixels (high-density screens have more pixels than points).
          float rx = static_cast<float>(map.pixelWidth) / std::max(1, map.windowWidth);
          float ry = static_cast<float>(map.pixelHeight) / std::max(1, map.windowHeight);
          // Only the ratio comes from the map, the new size from the event: 800 points at 1600 /
          // 800 pixels give 1600.
          ev.width = static_cast<int>(std::lround(e.window.data1 * rx));
          ev.height = static_cast<int>(std::lround(e.window.data2 * ry));
          out->push_back(ev);
          return;
        }
        default: return;
      }
    }
    case SDL_QUIT: out->push_back(InputEvent(InputEvent::Quit)); return;
    default: return;
  }
}

}  // namespace mw
