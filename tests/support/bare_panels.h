#pragma once
// The shop and the message manager of a scene with nothing but what a test reads: the shop
// opens, closes and says at which section; the dialog shows its texts and its apply button
// runs the dialog's action.
#include <string>

#include "economy/store.h"
#include "meta/message_manager.h"
#include "platform/node.h"
#include "platform/ui.h"

namespace mw {

// A shop without a panel: the node is the panel. Closed unless open.
inline Store* MakeBareShop(Node* parent, bool open = false) {
  Node* n = parent->CreateChild("Shop");
  Store* shop = n->AddComponent<Store>();
  if (!open) n->SetActive(false);
  return shop;
}

// Where the shop was opened: "<section>" plus "+anim" when it scrolled with animation; empty
// while it has not been opened.
inline std::string OpenedAt(const Store& shop) {
  if (shop.openedAt == ItemType::None) return "";
  return ItemTypeName(shop.openedAt) + (shop.openedAnimated ? "+anim" : "");
}

inline MessageManager* MakeBareMessages(Node* parent) {
  Node* n = parent->CreateChild("Messages");
  auto* mm = n->AddComponent<MessageManager>();
  mm->titleTxt = n->CreateChild("Title")->AddComponent<Label>();
  mm->contentTxt = n->CreateChild("Content")->AddComponent<Label>();
  Node* apply = n->CreateChild("Apply");
  mm->apply0 = apply->AddComponent<Button>();
  mm->applyTxt_0 = apply->CreateChild("Text")->AddComponent<Label>();
  return mm;
}

// "title|content|apply text" of the dialog shown last.
inline std::string DialogLine(const MessageManager& mm) {
  return mm.titleTxt->text() + "|" + mm.contentTxt->text() + "|" + mm.applyTxt_0->text();
}

}  // namespace mw
