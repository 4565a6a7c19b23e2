#pragma once
// What the page's tests and its frame timing ask the running game, answered as one line of JSON:
//   find NAME       the first visible node of that name (or path end): its rectangle in CSS pixels
//                   and a point where a tap reaches it ("tap", none when it is covered)
//   text NAME       the text its label (or the first label below it) shows
//   key LETTER      the letter keyboard's first free key showing that letter
//   state           the scene, whether the word panel is open and settled, the selected word
//   select-word     selects the first open word of the board that is typed on letter keys
#include <string>
#include <string_view>

namespace mw {
class Engine;
namespace web {
std::string Probe(Engine& engine, float cssPerPixel, std::string_view command);
}
}  // namespace mw
