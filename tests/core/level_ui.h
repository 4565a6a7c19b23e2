#pragma once
// A bare in-level interface for board and keyboard tests: a hint label and a word panel
// that slides between "open" and "closed", so tests see what the board asks of it.
#include <vector>

#include "core/ui_manager.h"
#include "framework/uanim_object.h"
#include "platform/node.h"
#include "platform/ui.h"

namespace mw {

inline UIManager* MakeLevelUI(Node* parent) {
  Node* n = parent->CreateChild("UIManager");
  Node* hint = n->CreateChild("HintPanel");
  hint->sizeDelta = {900, 100};
  Node* text = hint->CreateChild("HintText");
  text->Stretch();
  auto* label = text->AddComponent<Label>();
  Node* panel = n->CreateChild("WordPanel");
  auto* anim = panel->AddComponent<UAnimObject>(
      std::vector<UAnimState>{UAnimState::Make("open").Pos({0, 0}), UAnimState::Make("closed").Pos({0, -900})});
  auto* ui = n->AddComponent<UIManager>();
  ui->hintPanel = hint;
  ui->hintText = label;
  ui->wordPanel = anim;
  return ui;
}

}  // namespace mw
