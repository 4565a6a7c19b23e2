#include "app/message_layer.h"

#include <algorithm>

#include "app/ui_kit.h"
#include "meta/message_manager.h"
#include "platform/engine.h"

namespace mw {
namespace {

Button* DialogButton(Node* parent, const std::string& name, Vec2 anchor, Vec2 offset, Vec2 size, Color color,
                     Label** label) {
  Node* b = kit::Place(parent, name, anchor, offset, size);
  Image* face = kit::AddImage(b, color, size.y / 2);
  Node* shine = kit::Place(b, "Shine", {0.5f, 1}, {0, -size.y * 0.22f}, {size.x - 40, size.y * 0.3f});
  kit::AddImage(shine, Color(1, 1, 1, 0.16f), size.y * 0.15f);
  Node* text = kit::Fill(b, "Label", 8);
  *label = kit::AddLabel(text, "", 48, Color(1, 1, 1), kit::kDisplayFont);
  (*label)->autoSize = true;
  (*label)->fontSizeMin = 26;
  (*label)->wrap = false;
  Button* button = b->AddComponent<Button>();
  button->targetGraphic = face;
  return button;
}

// One button in the middle, or two side by side, whichever the dialog shows.
class DialogButtons : public Component {
 public:
  void Bind(Node* row, Button* a, Button* b) {
    row_ = row;
    a_ = a;
    b_ = b;
  }
  void LateUpdate() override {
    if (!row_ || !a_ || !b_) return;
    const float w = row_->size().x;
    const bool two = b_->node()->activeSelf();
    if (two) {
      const float each = std::min(440.f, (w - 40) / 2);
      a_->node()->sizeDelta.x = b_->node()->sizeDelta.x = each;
      a_->node()->anchoredPosition.x = -(each / 2 + 20);
      b_->node()->anchoredPosition.x = each / 2 + 20;
    } else {
      a_->node()->sizeDelta.x = std::min(520.f, w);
      a_->node()->anchoredPosition.x = 0;
    }
  }

 private:
  Node* row_ = nullptr;
  Button *a_ = nullptr, *b_ = nullptr;
};

// The sliding notification's height on the screen. A landscape screen is too short to keep it
// under the top bar without running into a panel's header (the level-cleared ribbon), so there
// it passes over the top bar for its few seconds; the slide itself only moves it sideways.
class NotificationPlace : public Component {
 public:
  Node* note = nullptr;
  void LateUpdate() override {
    Engine* e = Engine::Get();
    if (!note || !e) return;
    const bool portrait = e->portrait();
    note->anchoredPosition.y = portrait ? -250.f : -86.f;
    note->sizeDelta.y = portrait ? 150.f : 132.f;
  }
};

}  // namespace

MessageManager* BuildMessageLayer(Node& parent) {
  auto layer = std::make_unique<Node>("MessageLayer");
  layer->Stretch();
  Node* root = layer.get();

  Node* shadeNode = kit::Fill(root, "Shade");
  Image* shade = kit::AddImage(shadeNode, Color(0, 0, 0, 0));

  Node* dialog = kit::Fill(root, kDialogName);
  Node* around = kit::Fill(dialog, kDialogAround);
  around->AddComponent<CachedLayer>();  // what the dialog covers stands still under it
  kit::AddImage(around, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* closePanel = around->AddComponent<Button>();
  closePanel->pressScale = 1;

  // A frame of at most 980 units keeps the dialog readable on wide screens; the panel is
  // 50 units narrower than its frame.
  Node* frame = kit::Place(dialog, "Frame", {0.5f, 0.5f}, {0, 40}, {980, 10});
  Node* panel = frame->CreateChild("Panel");
  panel->anchorMin = {0, 0.5f};
  panel->anchorMax = {1, 0.5f};
  panel->sizeDelta = {-50, 600};
  // Soft shadow and the card.
  // The card reaches 30 units past the panel's rectangle on every side, so the texts get
  // room around them within the panel's fitted height.
  Node* shadow = kit::Fill(panel, "Shadow", -36);
  shadow->anchoredPosition = {0, -16};
  kit::AddImage(shadow, kit::colors::kShadow, 64);
  Node* card = kit::Fill(panel, "Card", -30);
  // The card takes its own taps, so they never reach the area around it.
  kit::AddImage(card, kit::colors::kCard, 58)->raycastTarget = true;

  Node* titleNode = card->CreateChild("Title");
  titleNode->anchorMin = {0, 1};
  titleNode->anchorMax = {1, 1};
  titleNode->pivot = {0.5f, 1};
  titleNode->anchoredPosition = {0, -40};
  titleNode->sizeDelta = {-120, 80};
  Label* title = kit::AddLabel(titleNode, "", 64, kit::colors::kInk, kit::kDisplayFont);

  Node* contentNode = card->CreateChild("Content");
  contentNode->anchorMin = {0, 1};
  contentNode->anchorMax = {1, 1};
  contentNode->pivot = {0.5f, 1};
  contentNode->anchoredPosition = {0, -130};
  contentNode->sizeDelta = {-120, 100};
  Label* content = kit::AddLabel(contentNode, "", 44, kit::colors::kMuted);
  content->lineSpacing = 1.1f;

  Node* buttons = card->CreateChild("Buttons");
  buttons->anchorMin = {0, 0};
  buttons->anchorMax = {1, 0};
  buttons->pivot = {0.5f, 0};
  buttons->anchoredPosition = {0, 44};
  buttons->sizeDelta = {-80, 110};
  Label *label0 = nullptr, *label1 = nullptr;
  // Two buttons side by side; with one, the first sits in the middle (set by the manager's
  // hide of the second, laid out by DialogButtons below).
  Button* apply0 = DialogButton(buttons, "DialogButton: OK", {0.5f, 0.5f}, {0, 0}, {420, 110}, kit::colors::kAccent,
                                &label0);
  Button* apply1 = DialogButton(buttons, "DialogButton: Cancel", {0.5f, 0.5f}, {0, 0}, {420, 110},
                                kit::colors::kViolet, &label1);

  Node* x = kit::Place(card, kDialogCloseButton, {1, 1}, {-34, -34}, {104, 104});
  Image* xFace = kit::AddImage(x, kit::colors::kViolet, 52);
  kit::AddSprite(kit::Fill(x, "Icon", 26), "close");
  Button* close = x->AddComponent<Button>();
  close->targetGraphic = xFace;

  // The notification: a pill under the top of the screen that slides in from the right.
  Node* note = kit::Place(root, kNotificationName, {0.5f, 1}, {0, -250}, {860, 150});
  Node* noteShadow = kit::Fill(note, "Shadow", -4);
  noteShadow->anchoredPosition = {0, -10};
  kit::AddImage(noteShadow, kit::colors::kShadow, 75);
  kit::AddImage(kit::Fill(note, "Face"), kit::colors::kCard, 75);
  Node* bell = kit::Place(note, "Icon", {0, 0.5f}, {86, 0}, {104, 104});
  kit::AddImage(bell, kit::colors::kGold, 52);
  kit::AddSprite(kit::Fill(bell, "Glyph", 18), "unlock");
  Node* noteTextNode = kit::Fill(note, "Text");
  noteTextNode->anchorMin = {0, 0};
  noteTextNode->anchorMax = {1, 1};
  noteTextNode->sizeDelta = {-210, -24};
  noteTextNode->anchoredPosition = {70, 0};
  Label* noteText = kit::AddLabel(noteTextNode, "", 42, kit::colors::kInk, kit::kBodyFont, TextAlign::Left);
  noteText->bold = true;
  noteText->autoSize = true;
  noteText->fontSizeMin = 24;
  kit::AddImage(note, Color(0, 0, 0, 0))->raycastTarget = true;
  Button* noteClick = note->AddComponent<Button>();
  root->AddComponent<NotificationPlace>()->note = note;

  auto* mm = root->AddComponent<MessageManager>();
  mm->panel = panel;
  mm->dialogRoot = dialog;
  mm->sizeCurve = AnimationCurve({{0, 0, 0, 3}, {0.7f, 1.06f, 0.4f, 0.4f}, {1, 1, 0, 0}});
  mm->shade = shade;
  mm->titleTxt = title;
  mm->contentTxt = content;
  mm->apply0 = apply0;
  mm->applyTxt_0 = label0;
  mm->apply1 = apply1;
  mm->applyTxt_1 = label1;
  mm->close = close;
  mm->closePanel = closePanel;
  mm->notificationPanel = note;
  mm->notificationContent = noteText;
  mm->notificationClick = noteClick;
  mm->notificationXPos = AnimationCurve({{0, 1400, 0, 0}, {0.1f, 0, 0, 0}, {0.86f, 0, 0, 0}, {1, -1400, 0, 0}});
  mm->notificationTime = 3.5f;
  mm->contentMargin = 60;
  mm->titleTop = 50;
  mm->titleGap = 16;
  root->AddComponent<DialogButtons>()->Bind(buttons, apply0, apply1);
  return static_cast<MessageManager*>(parent.AddChild(std::move(layer))->GetComponent<MessageManager>());
}

}  // namespace mw
