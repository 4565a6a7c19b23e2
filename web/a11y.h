#pragma once
// What a screen reader is told of the scene: the pressable controls and the texts a player can
// see and reach, with roles and names from their texts, as the page's DOM mirror builds them.
#include <string>

namespace mw {
class Engine;
namespace web {

// A JSON array, in reading order (top to bottom, left to right): {id, node (its name), role ("button", "switch",
// "text"), name, checked (switches), x, y, w, h, tx, ty} in CSS pixels, tx/ty where a press lands.
std::string SceneMirror(Engine& e, float cssPerPixel);

}  // namespace web
}  // namespace mw
