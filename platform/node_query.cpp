/*
 * Decides whether a node would be seen, from its active state, the canvas groups above it, its
 * scale and its rectangle on the canvas. The search walks a tree depth first and returns the first
 * node that passes both the name test and that visibility test.
 */
#include "platform/node_query.h"

#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace mw {

bool HiddenByGroup(const Node* n) {
  for (; n; n = n->parent())
    if (auto* g = n->GetComponent<CanvasGroup>()) {
      if (g->alpha <= 0.001f) return true;
      if (g->ignoreParentGroups) break;
    }
  return false;
}

bool NodeShows(Engine& engine, const Node* n, bool onScreen) {
  if (!n->activeInHierarchy() || n->destroyed() || HiddenByGroup(n)) return false;
  if (engine.NodeToCanvas(n).ScaleFactor() <= 1e-3f) return false;
  if (!onScreen) return true;
  // Something with an area shows only where it overlaps the screen (a closed panel slid away).
  const Rect r = engine.CanvasRect(n);
  if (r.w <= 0.5f || r.h <= 0.5f) return true;
  const Vec2 c = engine.canvasSize();
  return r.Overlaps({0, 0, c.x, c.y});
}

bool NameMatches(const Node* n, std::string_view name) {
  if (name.find('/') == std::string_view::npos) return n->name == name;
  const std::string path = n->Path();
  // The matched tail must begin at a path segment: "Panel/Title" matches "Root/Panel/Title" but
  // not "Root/SidePanel/Title".
  return path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0 &&
         (path.size() == name.size() || path[path.size() - name.size() - 1] == '/');
}

Node* FindShown(Engine& engine, Node* n, std::string_view name, bool onScreen) {
  // An inactive or destroyed node ends the search of its whole subtree. One that merely fails
  // NodeShows is still descended into.
  if (!n || !n->activeSelf() || n->destroyed()) return nullptr;
  if (NameMatches(n, name) && NodeShows(engine, n, onScreen)) return n;
  for (const auto& c : n->children())
    if (Node* hit = FindShown(engine, c.get(), name, onScreen)) return hit;
  return nullptr;
}

}  // namespace mw
