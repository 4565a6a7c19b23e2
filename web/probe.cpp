/*
 * Answers a text command about the running game with a JSON string. Commands that look for
 * something on screen end in a node, which is turned into a rectangle and a tap point in page
 * coordinates; the others read the game's shared objects directly. One command changes the game by
 * selecting a word, and the rest only look. Missing objects are reported in the answer, so a
 * caller can ask before the board or keyboard exists.
 */
#include "web/probe.h"

#include <optional>

#include <nlohmann/json.hpp>

#include "core/game_manager.h"
#include "core/ui_manager.h"
#include "core/word_keyboard.h"
#include "core/word_object.h"
#include "framework/camera_move.h"
#include "framework/utf.h"
#include "platform/engine.h"
#include "platform/node_query.h"
#include "platform/ui.h"

namespace mw::web {
namespace {

// Where a finger reaches the node: its centre, else the first point of a grid over it that
// no other element covers (a hint bubble may lie over part of a word box).
std::optional<Vec2> TapPoint(Engine& e, const Node* n, const Rect& r) {
  const Vec2 screen = e.canvasSize();
  auto reaches = [&](Vec2 p) {
    if (p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) return false;  // off the screen
    Node* hit = e.HitTest(p);
    // A hit on a descendant counts too, such as a label lying over its button.
    return hit && (hit == n || hit->IsDescendantOf(n));
  };
  if (reaches(r.center())) return r.center();
  // Tries the inner eighths and leaves out the edges: a node at x 100 and 80 wide is tested at
  // 110, 120 and so on to 170.
  for (int j = 1; j < 8; ++j)
    for (int i = 1; i < 8; ++i) {
      Vec2 p{r.x + r.w * i / 8, r.y + r.h * j / 8};
      if (reaches(p)) return p;
    }
  return std::nullopt;
}

nlohmann::json Place(Engine& e, const Node* n, float cssPerPixel) {
  if (!n) return {{"found", false}};
  Rect r = e.CanvasRect(n);
  float k = e.canvasScale() * cssPerPixel;  // canvas units to CSS pixels
  // Canvas y grows upwards but the page's grows downwards. On a canvas 1000 high, a node from y
  // 100 to 150 has its top at 850.
  float top = e.canvasSize().y - r.yMax();
  // Stays true for a node without a Button of its own.
  bool pressable = true;
  if (auto* b = n->GetComponent<Button>()) pressable = b->IsInteractable();
  nlohmann::json out = {{"found", true}, {"x", r.x * k}, {"y", top * k}, {"w", r.w * k}, {"h", r.h * k}, {"pressable", pressable}};
  if (auto p = TapPoint(e, n, r)) out["tap"] = {p->x * k, (e.canvasSize().y - p->y) * k};
  return out;
}

}  // namespace

std::string Probe(Engine& e, float cssPerPixel, std::string_view command) {
  // Only the first space splits, so "find Play Button" looks for "Play Button". With no space the
  // whole command is the verb and the argument is empty.
  std::string_view verb = command.substr(0, command.find(' '));
  std::string_view arg = verb.size() < command.size() ? command.substr(verb.size() + 1) : std::string_view();
  nlohmann::json out;
  if (verb == "find") {
    Node* n = FindShown(e, e.sceneRoot(), arg, true);
    // The persistent root is searched second, so a scene node wins when both have the name.
    if (!n) n = FindShown(e, e.persistentRoot(), arg, true);
    out = Place(e, n, cssPerPixel);
  } else if (verb == "text") {
    Node* n = FindShown(e, e.sceneRoot(), arg, true);
    if (!n) n = FindShown(e, e.persistentRoot(), arg, true);
    Label* l = n ? n->GetComponent<Label>() : nullptr;
    if (n && !l) l = n->GetComponentInChildren<Label>();
    out = {{"found", l != nullptr}, {"text", l ? l->text() : std::string()}};
  } else if (verb == "key") {
    const std::u16string wanted = ToUpper(ToU16(std::string(arg)));
    Node* found = nullptr;
    if (WordKeyboard* kb = WordKeyboard::wk)
      for (Letter* k : kb->keyboardLtrs) {
        // Passes over empty slots, keys that already have a partner, hidden keys and the SPLIT
        // key, since none of them can answer for a free letter.
        if (!k || k->partner() || !k->node()->activeInHierarchy() || k->node()->name == "SPLIT") continue;
        if (ToUpper(k->letter()) != wanted || (k->button && !k->button->IsInteractable())) continue;
        found = k->node();
        break;
      }
    out = Place(e, found, cssPerPixel);
  } else if (verb == "state") {
    UIManager* ui = UIManager::ui;
    // Without a UIManager only the camera counts, so "settled" can be true while "panelReady" is
    // false.
    bool moving = (ui && ui->keyboardTransition.IsRunning()) || CameraMove::specAnim.IsRunning();
    out = {{"scene", e.activeScene()},
           {"panelReady", ui && ui->panelReady()},
           {"settled", !moving},
           {"activeWord", WordObject::activeWord ? WordObject::activeWord->data.id : -1}};
  } else if (verb == "select-word") {
    bool done = false;
    for (auto& [id, wo] : GameManager::levelData)
      if (UIManager::ui && wo && WordObject::IsOpen(wo->data.state) && wo->data.type != WordData::Type::PhantomWord) {
        UIManager::ui->SelectWord(wo);
        done = true;
        break;
      }
    out = {{"selected", done}, {"words", GameManager::levelData.size()}};
  } else {
    out = {{"error", "unknown probe '" + std::string(verb) + "'"}};
  }
  return out.dump();
}

}  // namespace mw::web
