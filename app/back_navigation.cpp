#include "app/back_navigation.h"

#include <array>
#include <string_view>

#include "app/developer_views.h"
#include "app/menu_extras.h"
#include "app/menu_views.h"
#include "app/message_layer.h"
#include "app/quiz_view.h"
#include "app/store_sheet.h"
#include "app/store_view.h"
#include "platform/input.h"
#include "platform/node_query.h"
#include "platform/ui.h"

namespace mw {
namespace {

// Every panel's way out, by its control's name. Which one is pressed is decided by where the
// panels stand (the topmost one whose control a touch reaches), not by this order.
constexpr std::array<std::string_view, 10> kWaysOut{
    sheet::kCancel,       kDialogCloseButton,      shop::kPopupClose, "LevelGiftClose", menu::kSettingsClose,
    "DeveloperClose",     quiz::kExit,             shop::kClose,      menu::kCloseButton, menu::kBackButton};

bool IsWayOut(const std::string& name) {
  for (std::string_view w : kWaysOut)
    if (name == w) return true;
  return false;
}

bool Pressable(Engine& e, Node* n, Button* b) {
  if (!b->IsInteractable() || !NodeShows(e, n, true)) return false;
  for (const Node* p = n; p; p = p->parent())
    if (auto* g = p->GetComponent<CanvasGroup>()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  // Nothing drawn over it takes a touch on its middle: it belongs to the topmost panel.
  Node* hit = e.HitTest(e.CanvasRect(n).center());
  while (hit && hit != n) hit = hit->parent();
  return hit == n;
}

// Walks in drawing order, so the last way out found stands on top.
void Find(Engine& e, Node* n, Button** best) {
  if (!n || !n->activeSelf() || n->destroyed()) return;
  if (IsWayOut(n->name))
    if (auto* b = n->GetComponent<Button>(); b && Pressable(e, n, b)) *best = b;
  for (size_t i = 0; i < n->childCount(); ++i) Find(e, n->child(i), best);
}

}  // namespace

bool CloseTopPanel(Engine& engine) {
  Button* best = nullptr;
  Find(engine, engine.sceneRoot(), &best);
  Find(engine, engine.persistentRoot(), &best);
  if (!best) return false;
  best->Click();
  return true;
}

void BackKey::Update() {
  Engine* e = Engine::Get();
  if (!e) return;
  for (const KeyEvent& k : Input::Get().keyEvents())
    if (k.down && k.key == Key::Escape) CloseTopPanel(*e);
}

}  // namespace mw
