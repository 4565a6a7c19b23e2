/*
 * Keeps one shared hook set, created on first use, and reads the selected word through the active
 * box.
 */
#include "core/keyboard_hooks.h"

#include "core/word_object.h"

namespace mw {

KeyboardHooks& KeyboardHooks::Get() {
  static KeyboardHooks hooks;
  return hooks;
}

void KeyboardHooks::Reset() { Get() = KeyboardHooks{}; }

WordData* KeyboardHooks::Selected() { return WordObject::activeWord ? &WordObject::activeWord->data : nullptr; }

}  // namespace mw
