#pragma once
// SDL events to the engine's input events, in canvas units with the origin at the lower left.
#include <SDL2/SDL.h>

#include <map>
#include <vector>

#include "platform/input.h"

namespace mw {

// How window coordinates relate to pixels and canvas units.
struct InputMapping {
  int windowWidth = 1, windowHeight = 1;  // the units of mouse events
  int pixelWidth = 1, pixelHeight = 1;    // the drawing area
  float canvasScale = 1;                  // pixels per canvas unit
  Vec2 ToCanvas(float windowX, float windowY) const;
};

class SdlInputTranslator {
 public:
  // Appends what the event means to the game; nothing for events it does not use.
  void Translate(const SDL_Event& e, const InputMapping& map, std::vector<InputEvent>* out);
  static Key KeyOf(SDL_Keycode k, char32_t* ch);

 private:
  int FingerSlot(SDL_FingerID id, bool create);
  std::map<SDL_FingerID, int> fingers_;  // finger -> pointer id (1, 2, ...)
  Vec2 mouse_;
};

}  // namespace mw
